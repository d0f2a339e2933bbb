#pragma once
// What the access gateway's replies mean and what the hotspot login does
// next, for both routes: the blocking one on the Wi-Fi device's worker and
// the login window's. No network and no clock here: a route sends the
// request named, waits the delay named, and hands the reply back, with what
// is left of the request's wait. Kept from one reply to the next: the login
// address, the results address of a login the gateway is still deciding
// (WISPr 1.0's poll reply names none: the address given before stands), the
// redirects taken and whether the pair was registered.
//
// The IMSI and the MAC go only to https addresses under the partner's host
// suffixes, and a redirect is followed only there, except on the landing
// page's way, which is plain by nature and only serves to find the portal.
// The body of a redirect is read before the redirect is taken: there WISPr
// 1.0 puts the landing page's block, and gateways the answer to a login
// whose browser they send on.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"

namespace pn::hotspots {

class WisprBlock;

enum class WisprStage {
    Landing,       // GET the landing page: its block names the login address
    Login,         // POST the login form
    Results,       // GET the results of a login the gateway is still deciding
    Registration,  // POST the registration form
    Logoff,        // POST the login form to the log-off address
};

struct WisprRequest {
    WisprStage stage = WisprStage::Landing;
    QUrl url;
    // The stage's form goes with it (the login's or the registration's);
    // a GET otherwise.
    bool postsForm = false;
    // Waited before it is sent: the Delay of a login the gateway is deciding.
    std::chrono::seconds delay{0};
    // A fresh wait starts with it; a redirect or a poll goes on in the wait
    // of the request it comes from.
    bool startsWait = true;

    bool plainHttpAllowed() const { return stage == WisprStage::Landing; }
};

// A request's reply as the route received it.
struct WisprReply {
    enum class Kind {
        Answered,     // `status` and `body`, whatever the status
        Redirected,   // `status`, `location` and the redirect's own `body`
        NotAnswered,  // failed, timed out, over its bound or stopped: `error`
    };
    Kind kind = Kind::NotAnswered;
    int status = 0;
    QByteArray body;
    QUrl location;  // relative to the request's address, or absolute
    QString error;
};

struct WisprStep {
    enum class Kind {
        Send,                    // send `request`
        LoggedIn,                // the gateway accepted the login
        NoLoginNeeded,           // the landing page asks for none
        PartnersPartner,         // a partner's partner location: no login here
        NotPartner,              // an address outside the partner's https hosts: nothing sent there
        Failed,                  // the login cannot go on
        RegistrationRefused,     // the registration service answered other than "00"
        RegistrationUnanswered,  // it did not answer; `redirect` when it pointed at a page
        LoggedOff,               // the log-off was answered
    };
    Kind kind = Kind::Failed;
    WisprRequest request;
    // What happened, for the log and the developer's steps: addresses
    // without their queries, never the IMSI.
    QString note;
    QUrl redirect;
    // The LogoffURL of a login's answer, whatever its code: kept for the
    // log-off of this SIM when another one logs in.
    std::optional<QUrl> logoffUrl;
};

// The form `request` posts, made of the IMSI and the MAC: the registration's
// for a registration, the login's otherwise (the log-off's too); no fields
// for a GET.
FormFields formOf(const WisprRequest& request, const QString& imsi, const QString& mac);

// A gateway still deciding after this many polls is not going to.
inline constexpr int kMaxResultPolls = 10;

class WisprLoginRules {
  public:
    // `fallbackRegistrationUrl`: where a refused pair registers when the
    // refusal names no address; none: such a login fails.
    WisprLoginRules(QStringList partnerHostSuffixes, std::optional<QUrl> fallbackRegistrationUrl);

    // The first request of a login, and of a log-off.
    WisprStep landing(const QUrl& page);
    WisprStep logoff(const QUrl& url);
    // The reply to the request last named; `timeLeft` is what remains of
    // its wait (a poll's delay must end within it).
    WisprStep next(const WisprReply& reply, std::chrono::milliseconds timeLeft);

    // The LoginURL as the gateway wrote it; empty before the landing page.
    const QString& loginUrlText() const { return loginUrlText_; }
    // The pair was registered during this login.
    bool registered() const { return registered_; }

  private:
    WisprStep send(WisprRequest request, QString note);
    WisprStep redirected(const WisprReply& reply, std::chrono::milliseconds timeLeft);
    WisprStep answered(const WisprReply& reply, std::chrono::milliseconds timeLeft);
    WisprStep landingAnswer(const QByteArray& body);
    WisprStep loginAnswer(const QByteArray& body, std::chrono::milliseconds timeLeft);
    WisprStep pendingLogin(const WisprBlock& block, std::chrono::milliseconds timeLeft);
    WisprStep registrationAnswer(const QByteArray& body);
    WisprStep logIn(QString note);
    WisprStep notPartner(const QUrl& url) const;
    bool isPartner(const QUrl& url) const;
    static WisprStep ended(WisprStep::Kind kind, QString note);

    QStringList partnerHostSuffixes_;
    std::optional<QUrl> fallbackRegistrationUrl_;
    WisprRequest sent_;
    int redirects_ = 0;
    QString loginUrlText_;
    QUrl loginUrl_;
    std::optional<QUrl> resultsUrl_;
    int polls_ = 0;
    bool registered_ = false;
};

}  // namespace pn::hotspots

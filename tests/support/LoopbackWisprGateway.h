#pragma once
// A hotspot's access gateway on the loopback server, for tests of the hotspot
// login: the landing page with its WISPr 1.0 block, the login, the operator's
// registration service and the log-off, as the partner operator serves them.
//
// By default it behaves like the real thing: a login is accepted (code 50,
// with a LogoffURL) for a registered IMSI/MAC pair and refused (code 100,
// the registration address as ReplyMessage) otherwise; a registration whose
// "hi" challenge is right answers "00" and registers the pair. Each step can
// be told to misbehave; for anything else (garbage, a huge body, a redirect
// loop) a test routes that path itself with server().route(), which
// replaces the gateway's step. Addresses after the landing page point at the
// HTTPS port unless setSecure(false). Everything received is in
// server().requests().

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>

#include "support/LoopbackHttpServer.h"

namespace pn::testing {

class LoopbackWisprGateway {
  public:
    enum class Landing {
        Block,                 // the block with LoginURL and AccessLocation
        BlockWithoutLoginUrl,  // the block, its LoginURL left out
        NoBlock,               // a plain page: nothing to log into
        BlockInRedirect,       // 302 to a plain portal page, the block in the 302's own body
        RawAmpersand,          // the block with a raw "&" in its LoginURL's query (not well-formed XML)
    };
    enum class Login {
        AcceptRegistered,      // 50 for a registered pair, else 100 with ReplyMessage
        AcceptAll,             // 50 whatever was sent
        RefuseAll,             // 100 with ReplyMessage, even after a registration
        RefuseWithoutMessage,  // 100 without ReplyMessage
        Pending,               // 201 with LoginResultsURL and Delay; the results answer as AcceptRegistered
        Moved307,              // 307 to kMovedLoginPath, which answers as AcceptRegistered
        // As AcceptRegistered, but an accepted login is a 302 with the
        // AuthenticationReply in its body, to the user's plain-http start page
        // or to the partner's https welcome page.
        AcceptInRedirectToStartPage,
        AcceptInRedirectToWelcomePage,
        // As Pending, but accepted results come as a 302 to the welcome page
        // with the poll reply in its body.
        PendingAcceptInRedirect,
        // A 302 without a block to a page on another host name (localhost),
        // which holds an accepted reply: a host that is not the partner's.
        SentOffPartner,
    };
    enum class Registration {
        CheckChallenge,  // "00" and the pair registered when "hi" is right, else an error text
        OtherText,       // "01 refused" whatever was sent
        Redirect,        // 302 to registrationRedirectTarget()
        Held,            // answers "00" only at server().releaseHeld()
        ServerError,     // 500 with a page
    };

    static constexpr const char* kLandingPath = "/";
    static constexpr const char* kLoginPath = "/wispr/login";
    static constexpr const char* kMovedLoginPath = "/wispr/login-moved";
    static constexpr const char* kResultsPath = "/wispr/results";
    static constexpr const char* kPortalPath = "/portal";
    static constexpr const char* kStartPagePath = "/start";            // the user's own page, plain http
    static constexpr const char* kWelcomePath = "/wispr/welcome.html";  // the partner's page after a login
    static constexpr const char* kElsewherePath = "/elsewhere/accepted";  // Login::SentOffPartner's target
    static constexpr const char* kRegistrationPath = "/kyraSmartClientRegistration/register.php";
    static constexpr const char* kLogoffPath = "/wispr/logoff";         // the LogoffURL the login hands out
    static constexpr const char* kDefaultLogoffPath = "/wbacClose";     // the client's built-in log-off
    static constexpr const char* kRedirectTargetPath = "/register/welcome.html";
    static constexpr const char* kRegistrationSalt = "Vr3kQpL8wmZt2hXy";

    LoopbackWisprGateway();

    LoopbackHttpServer& server() { return server_; }

    void setSecure(bool secure) { secure_ = secure; }
    void setLanding(Landing landing) { landing_ = landing; }
    void setAccessLocation(const QString& location) { accessLocation_ = location; }
    void setLogin(Login login) { login_ = login; }
    void setRegistration(Registration registration) { registration_ = registration; }
    // The Delay a pending login names, in seconds.
    void setPendingDelay(int seconds) { pendingDelay_ = seconds; }
    // The results of a pending login answer this many times that the gateway
    // is still deciding, as WISPr 1.0's poll reply does (MessageType 140,
    // ResponseCode 201 and Delay, no results address), before they decide.
    void setPollsPending(int polls) { pollsPending_ = polls; }
    // The host name the LoginURL, or the registration address, names instead
    // of 127.0.0.1 (same server, another name).
    void setLoginHost(const QString& host) { loginHost_ = host; }
    void setRegistrationHost(const QString& host) { registrationHost_ = host; }
    void registerPair(const QString& imsi, const QString& mac) { registered_.insert(imsi + '|' + mac); }
    bool isRegistered(const QString& imsi, const QString& mac) const { return registered_.contains(imsi + '|' + mac); }

    // The landing page is plain HTTP, as the partner's is.
    QUrl landingUrl() const { return server_.url(QString::fromLatin1(kLandingPath)); }
    QUrl loginUrl() const { return onHost(address(kLoginPath), loginHost_); }
    QUrl registrationUrl() const { return onHost(address(kRegistrationPath), registrationHost_); }
    QUrl logoffUrl() const { return address(kLogoffPath); }
    QUrl defaultLogoffUrl() const { return address(kDefaultLogoffPath); }
    QUrl registrationRedirectTarget() const { return address(kRedirectTargetPath); }

    // The challenge the registration expects: MD5 hex of IMSI|MAC|salt.
    static QByteArray challenge(const QString& imsi, const QString& mac);
    // The fields of a form body ("a=1&b=2"), percent-decoded.
    static QMap<QString, QString> formFields(const QByteArray& body);

  private:
    QUrl address(const char* path) const;
    static QUrl onHost(QUrl url, const QString& host);
    Route landing() const;
    QByteArray redirectBlock() const;
    Route login(const RecordedRequest& request);
    Route authenticationReply(bool accepted) const;
    QByteArray authenticationReplyPage(bool accepted) const;
    Route results();
    Route registration(const RecordedRequest& request);

    LoopbackHttpServer server_;
    bool secure_ = true;
    Landing landing_ = Landing::Block;
    QString accessLocation_ = QStringLiteral("hz-loopback-01");
    Login login_ = Login::AcceptRegistered;
    Registration registration_ = Registration::CheckChallenge;
    QSet<QString> registered_;
    int pendingDelay_ = 0;
    int pollsPending_ = 0;
    QString pendingPair_;  // the pair whose login is pending
    QString loginHost_;
    QString registrationHost_;
};

}  // namespace pn::testing

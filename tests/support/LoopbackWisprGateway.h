#pragma once
// A hotspot's access gateway on the loopback server, for tests of the hotspot
// login: the landing page with its WISPr 1.0 block, the login, the operator's
// registration service and the log-off, as the partner operator serves them.
//
// By default it behaves like the real thing: a login is accepted (code 50,
// with a LogoffURL) for a registered IMSI/MAC pair and refused (code 100,
// the registration address as ReplyMessage) otherwise; a registration whose
// "hi" challenge is right answers "00" and registers the pair. Each step can
// be told to misbehave. Addresses after the landing page point at the HTTPS
// port unless setSecure(false). Everything received is in server().requests().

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
    };
    enum class Login {
        AcceptRegistered,      // 50 for a registered pair, else 100 with ReplyMessage
        AcceptAll,             // 50 whatever was sent
        RefuseAll,             // 100 with ReplyMessage, even after a registration
        RefuseWithoutMessage,  // 100 without ReplyMessage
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
    void registerPair(const QString& imsi, const QString& mac) { registered_.insert(imsi + '|' + mac); }
    bool isRegistered(const QString& imsi, const QString& mac) const { return registered_.contains(imsi + '|' + mac); }

    // The landing page is plain HTTP, as the partner's is.
    QUrl landingUrl() const { return server_.url(QString::fromLatin1(kLandingPath)); }
    QUrl loginUrl() const { return address(kLoginPath); }
    QUrl registrationUrl() const { return address(kRegistrationPath); }
    QUrl logoffUrl() const { return address(kLogoffPath); }
    QUrl defaultLogoffUrl() const { return address(kDefaultLogoffPath); }
    QUrl registrationRedirectTarget() const { return address(kRedirectTargetPath); }

    // The challenge the registration expects: MD5 hex of IMSI|MAC|salt.
    static QByteArray challenge(const QString& imsi, const QString& mac);
    // The fields of a form body ("a=1&b=2"), percent-decoded.
    static QMap<QString, QString> formFields(const QByteArray& body);

  private:
    QUrl address(const char* path) const;
    Route landing() const;
    Route login(const RecordedRequest& request) const;
    Route registration(const RecordedRequest& request);

    LoopbackHttpServer server_;
    bool secure_ = true;
    Landing landing_ = Landing::Block;
    QString accessLocation_ = QStringLiteral("hz-loopback-01");
    Login login_ = Login::AcceptRegistered;
    Registration registration_ = Registration::CheckChallenge;
    QSet<QString> registered_;
};

}  // namespace pn::testing

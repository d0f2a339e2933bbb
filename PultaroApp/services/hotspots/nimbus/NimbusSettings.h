#pragma once
// Where the hotspot login client sends its requests, and the names it keeps
// in the user defaults. The application uses the constants; tests point the
// addresses at a loopback gateway.

#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

namespace pn::hotspots {

// The partner network the client serves (case-sensitive).
inline const QString kHarbourzoneSSID = QStringLiteral("Harbourzone");
inline const QByteArray kNimbusUserAgent = QByteArrayLiteral("Kyra-CM-Phase2");

// User defaults: the IMSI last logged in, and the log-off address the gateway gave.
inline const QString kHarbourzoneLastDeviceImsiKey = QStringLiteral("harbourzone.last.device.imsi");
inline const QString kHarbourzoneLastLogoffUrlKey = QStringLiteral("harbourzone.last.logoff.url");

inline const QString kDefaultLandingPage = QStringLiteral("http://portal.harbourzone.kyra.co.uk/");
inline const QString kDefaultLogoffUrl =
    QStringLiteral("https://logoff.harbourzone.kyra.co.uk:8443/wbacClose");
inline const QString kDefaultRegistrationUrl =
    QStringLiteral("https://register.harbourzone.kyra.co.uk/kyraSmartClientRegistration/register.php");

struct NimbusSettings {
    // Fetched through the hotspot: the gateway answers it with its block.
    QUrl landingPage{kDefaultLandingPage};
    // Used when the gateway never named a log-off address.
    QUrl defaultLogoffUrl{kDefaultLogoffUrl};
    // Used when a refused login names no registration address.
    QUrl registrationUrl{kDefaultRegistrationUrl};
    // Every request is verified against these authorities (unset: the
    // system's, read at the first request; tests add their throw-away CA).
    std::optional<QSslConfiguration> ssl = std::nullopt;
    // The wait for each request of the landing page, login and log-off,
    // the redirects it is sent on included.
    std::chrono::milliseconds requestTimeout{40000};
    // The registration's wait.
    std::chrono::milliseconds registrationTimeout{10000};
    // Replies are a small page; anything longer is refused while it arrives.
    qint64 maxReplyBytes = 1024 * 1024;
    // The partner's portal hosts: the login, registration, results and
    // log-off addresses must be https under one of these (the host itself
    // or a name ending in "." and the suffix). None: no hotspot is the
    // partner's. The regional document's list, handed in once it is read.
    QStringList partnerHostSuffixes;
};

}  // namespace pn::hotspots

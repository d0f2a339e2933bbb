#pragma once
// The bodies and requests of the hotspot login: the login and registration
// forms, the registration challenge and the request every step sends.

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"

namespace pn::hotspots {

using FormFields = std::vector<std::pair<QString, QString>>;

// A redirect chain longer than this is a loop, not a portal.
inline constexpr int kMaxNimbusRedirects = 8;

// 307 and 308 send the same request again; the other redirects fetch the target.
inline bool redirectKeepsForm(int status) { return status == 307 || status == 308; }

// Appended to "IMSI|MAC|" before the digest.
inline const QString kRegistrationSalt = QStringLiteral("Vr3kQpL8wmZt2hXy");

// "00:11:22:aa:bb:cc" -> "001122AABBCC".
QString passwordFromMac(const QString& mac);
// The registration's "hi": MD5 hex of IMSI, "|", MAC, "|" and the salt.
QString registrationChallenge(const QString& imsi, const QString& mac);

// "key=value&key=value" in the given order; none for no fields, or when a
// field has an empty key or value (a login without IMSI or password).
// Values are percent-encoded (IMSI, MAC and challenge are letters and digits,
// which stay as they are).
std::optional<QByteArray> encodePostParameters(const FormFields& fields);
FormFields loginForm(const QString& imsi, const QString& mac);
FormFields registrationForm(const QString& imsi, const QString& mac);

// A request with the client's user agent that ignores caches and verifies
// certificates with `settings.ssl`. Its redirects are not followed: the
// login's rules weigh each one. With a body it is a form POST.
QNetworkRequest nimbusRequest(const QUrl& url, const NimbusSettings& settings,
                              const std::optional<QByteArray>& formBody = std::nullopt);

// An http or https address with a host; none otherwise.
std::optional<QUrl> webAddress(const QString& text);

// Whether the login's credentials may go to `url`: https, and a host that
// is one of the partner's `suffixes` or ends in "." and one of them.
bool isPartnerAddress(const QUrl& url, const QStringList& suffixes);

// An address for the log: no query, fragment or user name.
QString urlForLog(const QUrl& url);
// An IMSI for the log: the network's prefix and the last two digits only.
QString imsiForLog(const QString& imsi);

}  // namespace pn::hotspots

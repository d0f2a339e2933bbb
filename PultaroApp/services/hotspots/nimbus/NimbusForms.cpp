/*
 * Builds what the hotspot login sends and checks the addresses it uses, in functions that keep no
 * state. A step's fields come from loginForm or registrationForm, encodePostParameters turns them
 * into a body, and nimbusRequest joins address, settings and body into a request.
 */
#include "PultaroApp/services/hotspots/nimbus/NimbusForms.h"

#include <QSslSocket>

#include "PultaroApp/foundation/codecs/Md5.h"
#include "PultaroApp/foundation/system/WebAddress.h"

namespace pn::hotspots {

QString passwordFromMac(const QString& mac) {
    QString password = mac.toUpper();
    password.remove(QLatin1Char(':'));
    return password;
}

// The MAC is hashed just as given, so it must be written as in the "mac" field; registrationForm
// passes the same string to both.
QString registrationChallenge(const QString& imsi, const QString& mac) {
    const QByteArray text = (imsi + QLatin1Char('|') + mac + QLatin1Char('|') + kRegistrationSalt).toUtf8();
    return QString::fromStdString(
        pn::MD5(std::string_view(text.constData(), static_cast<size_t>(text.size()))));
}

std::optional<QByteArray> encodePostParameters(const FormFields& fields) {
    if (fields.empty()) return std::nullopt;
    QByteArray body;
    for (const auto& [key, value] : fields) {
        // One empty field rejects the whole form, so NimbusManager::send gives up before it starts
        // a wait.
        if (key.isEmpty() || value.isEmpty()) return std::nullopt;
        if (!body.isEmpty()) body += '&';
        // Escaping both sides keeps a "&" or "=" in a value from splitting the pair: "a&b" becomes
        // "a%26b".
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Empty values are not caught here but when the form is encoded.
FormFields loginForm(const QString& imsi, const QString& mac) {
    return {{QStringLiteral("UserName"), imsi}, {QStringLiteral("Password"), mac}};
}

FormFields registrationForm(const QString& imsi, const QString& mac) {
    return {{QStringLiteral("mac"), mac},
            {QStringLiteral("imsi"), imsi},
            {QStringLiteral("hi"), registrationChallenge(imsi, mac)}};
}

QNetworkRequest nimbusRequest(const QUrl& url, const NimbusSettings& settings,
                              const std::optional<QByteArray>& formBody) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Manual keeps the manager's cookie jar out of the login: nothing is loaded from it or saved
    // to it.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (QSslSocket::supportsSsl()) {
        // Works on a copy, so the shared settings keep their own verify mode while this request is
        // set to verify the peer.
        QSslConfiguration ssl = settings.ssl ? *settings.ssl : QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    request.setHeader(QNetworkRequest::UserAgentHeader, kNimbusUserAgent);
    if (formBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, formBody->size());
    }
    return request;
}

std::optional<QUrl> webAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!pn::isWebAddress(url)) return std::nullopt;
    return url;
}

bool isPartnerAddress(const QUrl& url, const QStringList& suffixes) {
    if (!url.isValid() || url.scheme() != QLatin1String("https")) return false;
    const QString host = url.host().toLower();
    if (host.isEmpty()) return false;
    for (const QString& written : suffixes) {
        const QString suffix = written.trimmed().toLower();
        // An empty entry would leave just "." to compare with and match a host written with a
        // final dot.
        if (suffix.isEmpty()) continue;
        // The added dot makes the match stop at a label border: for the suffix "b.c", "a.b.c"
        // passes and "xb.c" does not.
        if (host == suffix || host.endsWith(QLatin1Char('.') + suffix)) return true;
    }
    return false;
}

QString urlForLog(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QString imsiForLog(const QString& imsi) {
    // Five leading and two final characters would show a text of seven in full; "123456789012345"
    // becomes "12345…45".
    if (imsi.size() <= 7) return QStringLiteral("…");
    return imsi.left(5) + QStringLiteral("…") + imsi.right(2);
}

}  // namespace pn::hotspots

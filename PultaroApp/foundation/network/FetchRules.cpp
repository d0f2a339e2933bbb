/*
 * Decides whether an address or a redirect may be fetched, and builds the QNetworkRequest that
 * carries the same rules. A refusal is a readable reason, and an empty string means permission.
 * refusalOf judges one address; redirectRefusalOf applies it to the target of a hop and adds the
 * checks that need both ends. The loopback switch is shared by the whole process and read at each
 * check, so a change counts from the next check on.
 */
#include "PultaroApp/foundation/network/FetchRules.h"

#include <QHostAddress>
#include <QSslSocket>
#include <atomic>

namespace pn::net {

namespace {

// Atomic, so one thread may set it while another checks an address.
std::atomic<bool> loopbackHttpAllowed{false};

constexpr int kMaxRedirects = 5;

// QUrl keeps schemes in lower case, so an exact comparison is enough.
bool isHttps(const QUrl& url) { return url.scheme() == QLatin1String("https"); }
bool isHttp(const QUrl& url) { return url.scheme() == QLatin1String("http"); }

}  // namespace

void setLoopbackHttpAllowed(bool allowed) { loopbackHttpAllowed = allowed; }

bool isLoopbackHttpAllowed() { return loopbackHttpAllowed; }

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString refusalOf(const QUrl& url, const FetchRules& rules) {
    if (!url.isValid() || url.host().isEmpty()) return QStringLiteral("not a web address");
    if (isHttps(url)) return {};
    if (!isHttp(url)) return QStringLiteral("not a web address");
    if (rules.plainHttp) return {};
    if (isLoopbackHttpAllowed() && isLoopbackHost(url.host())) return {};
    return QStringLiteral("plain http is not accepted here");
}

QString redirectRefusalOf(const QUrl& from, const QUrl& to, const FetchRules& rules) {
    if (rules.redirects == RedirectRule::Report) return QStringLiteral("redirects are not followed");
    if (const QString refusal = refusalOf(to, rules); !refusal.isEmpty()) return refusal;
    // refusalOf alone would let this through when plainHttp is set or the target is an allowed
    // loopback host.
    if (isHttps(from) && !isHttps(to)) return QStringLiteral("a redirect from a secure page to a plain one");
    // An omitted port counts as the scheme's default: under https, no port and 443 are the same
    // origin, 8443 is another.
    if (rules.redirects == RedirectRule::FollowSameOrigin &&
        (from.scheme() != to.scheme() || from.host().compare(to.host(), Qt::CaseInsensitive) != 0 ||
         from.port(isHttps(from) ? 443 : 80) != to.port(isHttps(to) ? 443 : 80)))
        return QStringLiteral("a redirect to another site");
    return {};
}

QNetworkRequest networkRequest(const FetchRequest& fetch, const FetchRules& rules) {
    QNetworkRequest request(fetch.url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Every hop is checked by the fetch before it is taken.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         rules.redirects == RedirectRule::Report ? QNetworkRequest::ManualRedirectPolicy
                                                                 : QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    for (const auto& [name, value] : fetch.headers) request.setRawHeader(name, value);
    // Must come after the caller's headers are set, so that a Content-Type given there wins over
    // this default.
    if (!fetch.body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (QSslSocket::supportsSsl()) {
        QSslConfiguration ssl = fetch.ssl ? *fetch.ssl : QSslConfiguration::defaultConfiguration();
        // Set on the copy after the caller's configuration is taken, so a weaker verify mode in it
        // does not survive.
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    return request;
}

// ContentReSendError lies inside the first range below, so it has to be ruled out first. A 404
// falls in the first range and a 503 in the second; a refused connection falls in neither.
bool isStatusOnlyError(QNetworkReply::NetworkError error) {
    // A request that had to be sent again and could not was never answered.
    if (error == QNetworkReply::ContentReSendError) return false;
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

QString loggableAddress(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QString loggableError(const QNetworkReply& reply) {
    // Qt names the whole address; a query may carry what logs must not.
    QString error = reply.errorString();
    // After a redirect the requested and the final address differ, and the message may name
    // either.
    for (const QUrl& named : {reply.request().url(), reply.url()}) {
        // Replacing an empty string would insert text between all characters of the message.
        if (named.isEmpty()) continue;
        error.replace(named.toString(), loggableAddress(named));
        error.replace(named.toDisplayString(), loggableAddress(named));
    }
    return error;
}

}  // namespace pn::net

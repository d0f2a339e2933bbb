#pragma once
// What every outside HTTP exchange of the application obeys, whichever
// client sends it: https only (plain http for a page that is plain by
// nature, or for a loopback test server when the developer setting allows
// it), the peer's certificate always verified, one redirect rule, the body
// bounded while it arrives, a time-out for silence and one for the whole
// exchange, and addresses logged without their query.

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <utility>

namespace pn::net {

enum class RedirectRule {
    Report,            // not followed: the answer is the redirect, with its body
    Follow,            // followed, never from https to plain http
    FollowSameOrigin,  // followed only on the same scheme, host and port
};

struct FetchRules {
    std::chrono::milliseconds silence{10000};  // nothing received for this long ends it
    std::chrono::milliseconds total{60000};    // the whole exchange, redirects included
    qint64 maxBytes = 1024 * 1024;             // the body; past it the transfer is aborted
    RedirectRule redirects = RedirectRule::Follow;
    // Plain http to any host: only for a page that is plain by nature
    // (a hotspot's landing page). Never for what is installed or sent.
    bool plainHttp = false;
    // An error status (4xx, 5xx) is the server's answer, its body data;
    // otherwise it is a failure.
    bool errorStatusIsAnswer = false;
};

struct FetchRequest {
    QUrl url;
    QByteArray method = "GET";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The authorities trusted (unset: the system's, read when the request is
    // made); the peer is verified whatever this says.
    std::optional<QSslConfiguration> ssl = std::nullopt;
};

struct FetchResult {
    enum class Kind {
        Data,      // answered: `status` and `body`
        Failed,    // refused, connection, certificate, status, bound, cut short, stopped: `error`
        Redirect,  // RedirectRule::Report and the server redirected: `redirect`, `status`, `body`
        TimedOut,  // silence or the whole exchange ran past its time-out: `error`
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QByteArray body;
    QString error;
    QUrl redirect;

    bool isData() const { return kind == Kind::Data; }
};

// The developer setting: plain http to a loopback address (127.0.0.0/8,
// ::1, localhost) for test servers. Off unless turned on; the application
// reads it from this user default at launch.
inline constexpr const char* kAllowLoopbackHttpKey = "debug.allow.loopback.http";
void setLoopbackHttpAllowed(bool allowed);
bool isLoopbackHttpAllowed();
bool isLoopbackHost(const QString& host);

// Why `url` may not be fetched under `rules`; empty when it may.
QString refusalOf(const QUrl& url, const FetchRules& rules);
// Why a redirect from `from` to `to` may not be followed; empty when it may.
QString redirectRefusalOf(const QUrl& from, const QUrl& to, const FetchRules& rules);

// The request as it is sent: no cache read or written, no cookies or stored
// credentials, the redirects left to the fetch's own check, the peer
// verified.
QNetworkRequest networkRequest(const FetchRequest& request, const FetchRules& rules);

// Whether a reply's error only restates its 4xx or 5xx status, so that its
// body is still the server's answer.
bool isStatusOnlyError(QNetworkReply::NetworkError error);

// The address as logs may show it: no query, user or fragment.
QString loggableAddress(const QUrl& url);
// A failed reply's reason with its addresses in that form.
QString loggableError(const QNetworkReply& reply);

}  // namespace pn::net

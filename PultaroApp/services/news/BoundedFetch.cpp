/*
 * Runs one bounded GET at a time and reports its end through a single callback. Chunks go from the
 * reply to memory or to the sink, and each one restarts the silence timer. A time-out, an
 * oversized body or a failed write records a reason and aborts, so these ends reach finished()
 * like a normal one. `reply_` marks the current transfer: handlers given another reply do nothing,
 * which is how a cancelled fetch stays silent.
 */
#include "PultaroApp/services/news/BoundedFetch.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace pn::news {

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, platform::Scheduler& scheduler,
                           QSslConfiguration ssl)
    : network_(network), scheduler_(scheduler), ssl_(std::move(ssl)) {
    // Whatever configuration is handed in, the peer is always verified.
    ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

// The timer's callback captures `this`, so it must not outlive the object.
BoundedFetch::~BoundedFetch() { cancel(); }

QString BoundedFetch::loggable(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QString BoundedFetch::loggableError(const QNetworkReply& reply) {
    // Qt names the whole address; a query may carry what logs must not.
    QString error = reply.errorString();
    // After redirects the final address can differ from the requested one, so both are replaced.
    // An empty one is skipped, since replacing an empty string would insert text throughout the
    // message.
    for (const QUrl& named : {reply.request().url(), reply.url()}) {
        if (!named.isEmpty()) error.replace(named.toString(), loggable(named));
    }
    return error;
}

void BoundedFetch::start(const QUrl& url, Limits limits, QIODevice* sink, Done done) {
    cancel();
    limits_ = limits;
    sink_ = sink;
    body_.clear();
    received_ = 0;
    failure_.clear();
    done_ = std::move(done);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    if (url.scheme() == QLatin1String("https")) request.setSslConfiguration(ssl_);
    QNetworkReply* reply = network_.get(request);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { received(reply); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { finished(reply); });
    armTimeout(reply);
}

// The time-out measures silence: a slow transfer that keeps sending goes on.
void BoundedFetch::armTimeout(QNetworkReply* reply) {
    if (timeout_ != 0) scheduler_.cancel(timeout_);
    timeout_ = scheduler_.after(limits_.timeout, [this, reply] {
        // Cleared first: the timer has fired, and finished(), reached through fail(), must not
        // cancel its old id.
        timeout_ = 0;
        if (reply_ == reply)
            fail(reply, QStringLiteral("nothing received for %1 s").arg(limits_.timeout.count() / 1000.0));
    });
}

void BoundedFetch::cancel() {
    if (timeout_ != 0) scheduler_.cancel(timeout_);
    timeout_ = 0;
    done_ = nullptr;
    if (QNetworkReply* reply = reply_) {
        // Cleared before abort(), which emits finished() synchronously; finished() then sees a
        // reply that is not current and returns.
        reply_ = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void BoundedFetch::received(QNetworkReply* reply) {
    if (reply_ != reply || !failure_.isEmpty()) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    armTimeout(reply);
    received_ += chunk.size();
    // A body of exactly maxBytes passes. With a limit of 100 and 90 bytes kept, a chunk of 20
    // makes 110: the fetch fails and the chunk is not stored.
    if (received_ > limits_.maxBytes) {
        fail(reply, QStringLiteral("the answer is larger than %1 bytes").arg(limits_.maxBytes));
        return;
    }
    if (!sink_) {
        body_.append(chunk);
    } else if (sink_->write(chunk) != chunk.size()) {
        fail(reply, QStringLiteral("cannot write the download: %1").arg(sink_->errorString()));
    }
}

// Ends the transfer at once; finished() then tells this reason.
void BoundedFetch::fail(QNetworkReply* reply, const QString& error) {
    // Set before abort(), because finished() runs inside that call and would otherwise report Qt's
    // own cancellation error.
    failure_ = error;
    reply->abort();
}

void BoundedFetch::finished(QNetworkReply* reply) {
    if (reply_ != reply) return;
    if (failure_.isEmpty()) received(reply);  // what arrived with the end
    reply_ = nullptr;
    reply->deleteLater();
    // Cancelled after the last read, which may have armed the timer again.
    if (timeout_ != 0) scheduler_.cancel(timeout_);
    timeout_ = 0;
    // Taken after the last read, which can still fail on size or on the sink. The recorded reason
    // wins, then the HTTP status, then Qt's error: a 404 reads "HTTP status 404".
    QString error = failure_;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (error.isEmpty() && status != 0 && (status < 200 || status > 299)) {
        error = QStringLiteral("HTTP status %1").arg(status);
    } else if (error.isEmpty() && reply->error() != QNetworkReply::NoError) {
        error = loggableError(*reply);
    } else if (error.isEmpty() && status == 0) {
        // A reply without a status code, such as one from a scheme other than HTTP, gives 0 and is
        // no success even when Qt reports no error.
        error = QStringLiteral("no HTTP answer");
    }
    // Moved out first and called last, with the fetch already idle, so the callback may call
    // start() again.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(error);
}

}  // namespace pn::news

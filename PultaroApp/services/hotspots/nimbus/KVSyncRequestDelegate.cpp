#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <memory>

#include "logcore/LCLogMacros.h"

namespace {

// Addresses reach the log without their query, which may carry personal data.
QByteArray loggable(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toUtf8();
}

QNetworkRequest unredirectedVerifiedRequest(QNetworkRequest request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (QSslSocket::supportsSsl()) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    return request;
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// How often a waiting request looks at its stop flag.
constexpr std::chrono::milliseconds kStopPollInterval{50};

// A body shorter than the length the server declared was cut off on the way.
// A compressed body is measured after unpacking, so its length can't tell.
bool isCutShort(const QNetworkReply& reply, qint64 received) {
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!declared.isValid() || reply.hasRawHeader("Content-Encoding")) return false;
    return received < declared.toLongLong();
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        delete reply;
    }
};

}  // namespace

bool KVSyncRequestDelegate::isStatusOnlyError(QNetworkReply::NetworkError error) {
    // A request that had to be sent again and could not was never answered.
    if (error == QNetworkReply::ContentReSendError) return false;
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

KVSyncRequestDelegate::KVSyncRequestDelegate(QNetworkAccessManager& network, std::chrono::milliseconds cap,
                                             qint64 maxBodyBytes, const std::atomic<bool>* stop)
    : network_(network), cap_(cap), maxBodyBytes_(maxBodyBytes), stop_(stop) {}

KVSyncRequestDelegate::Outcome KVSyncRequestDelegate::sendSynchronousRequest(const QNetworkRequest& request,
                                                                             const QByteArray& method,
                                                                             const QByteArray& body) {
    Outcome outcome;
    if (used_) {
        outcome.error = QStringLiteral("this helper already served a request");
        return outcome;
    }
    used_ = true;
    if (stop_ && *stop_) {
        outcome.error = QStringLiteral("stopped before it was sent");
        return outcome;
    }
    if (network_.thread() != QThread::currentThread()) {
        outcome.error = QStringLiteral("the network manager belongs to another thread");
        LC_LOG_ERROR("Synchronous request refused: %s", qUtf8Printable(outcome.error));
        return outcome;
    }
    outcome = run(unredirectedVerifiedRequest(request), method, body);
    if (outcome.kind == Outcome::Kind::Error) connectionError_ = outcome.error;
    if (outcome.kind == Outcome::Kind::Redirect) redirectRequest_ = outcome.redirect;
    // A connection that broke off can leave the manager's kept connection to
    // that host unusable, failing the next request there unsent.
    if (outcome.kind == Outcome::Kind::Error || outcome.kind == Outcome::Kind::TimedOut)
        network_.clearConnectionCache();
    return outcome;
}

KVSyncRequestDelegate::Outcome KVSyncRequestDelegate::run(const QNetworkRequest& request, const QByteArray& method,
                                                          const QByteArray& body) {
    const QByteArray address = loggable(request.url());
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        method == "GET" && body.isEmpty() ? network_.get(request) : network_.sendCustomRequest(request, method, body));
    // Small read slices keep what a huge answer can pile up near the bound.
    reply->setReadBufferSize(64 * 1024);

    QByteArray received;
    bool overBound = false;
    bool timedOut = false;
    bool stopped = false;
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        received += reply->read(maxBodyBytes_ + 1 - received.size());
        if (received.size() > maxBodyBytes_) {
            overBound = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    cap.start(cap_);
    // The flag is set on another thread, which can't reach this loop safely.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (!*stop_) return;
        stopped = true;
        reply->abort();
    });
    if (stop_) stopPoll.start(kStopPollInterval);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    cap.stop();
    stopPoll.stop();
    if (!timedOut && !overBound && !stopped) {
        received += reply->read(maxBodyBytes_ + 1 - received.size());
        overBound = received.size() > maxBodyBytes_;
    }

    Outcome outcome;
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        outcome.kind = Outcome::Kind::TimedOut;
        LC_LOG_WARN("No answer from %s within %lld ms", address.constData(), static_cast<long long>(cap_.count()));
        return outcome;
    }
    if (stopped) {
        outcome.error = QStringLiteral("stopped while waiting for the answer");
        LC_LOG_INFO("Request to %s stopped", address.constData());
        return outcome;
    }
    if (overBound) {
        outcome.error = QStringLiteral("the answer is longer than %1 bytes").arg(maxBodyBytes_);
        LC_LOG_WARN("Answer from %s dropped: %s", address.constData(), qUtf8Printable(outcome.error));
        return outcome;
    }
    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (isRedirectStatus(outcome.status) && target.isValid()) {
        outcome.kind = Outcome::Kind::Redirect;
        outcome.redirect = request.url().resolved(target.toUrl());
        LC_LOG_INFO("Redirecting: %s points to %s", address.constData(), loggable(outcome.redirect).constData());
        return outcome;
    }
    // An error status still carries a body, which callers read as the answer;
    // anything else (connection, certificate, a body cut short) is a failure.
    if (reply->error() != QNetworkReply::NoError && !isStatusOnlyError(reply->error())) {
        outcome.error = reply->errorString();
        LC_LOG_WARN("Request to %s failed: %s", address.constData(), qUtf8Printable(outcome.error));
        return outcome;
    }
    if (isCutShort(*reply, received.size())) {
        outcome.error = QStringLiteral("the answer was cut off after %1 bytes").arg(received.size());
        LC_LOG_WARN("Request to %s failed: %s", address.constData(), qUtf8Printable(outcome.error));
        return outcome;
    }
    outcome.kind = Outcome::Kind::Data;
    outcome.data = received;
    return outcome;
}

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

// The errors that only restate an HTTP status (4xx and 5xx).
bool isStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        delete reply;
    }
};

}  // namespace

KVSyncRequestDelegate::KVSyncRequestDelegate(QNetworkAccessManager& network, std::chrono::milliseconds cap,
                                             qint64 maxBodyBytes)
    : network_(network), cap_(cap), maxBodyBytes_(maxBodyBytes) {}

KVSyncRequestDelegate::Outcome KVSyncRequestDelegate::sendSynchronousRequest(const QNetworkRequest& request,
                                                                             const QByteArray& method,
                                                                             const QByteArray& body) {
    Outcome outcome;
    if (used_) {
        outcome.error = QStringLiteral("this helper already served a request");
        return outcome;
    }
    used_ = true;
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
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    cap.stop();

    Outcome outcome;
    outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        outcome.kind = Outcome::Kind::TimedOut;
        LC_LOG_WARN("No answer from %s within %lld ms", address.constData(), static_cast<long long>(cap_.count()));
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
    if (reply->error() != QNetworkReply::NoError && !isStatusError(reply->error())) {
        outcome.error = reply->errorString();
        LC_LOG_WARN("Request to %s failed: %s", address.constData(), qUtf8Printable(outcome.error));
        return outcome;
    }
    received += reply->read(maxBodyBytes_ + 1 - received.size());
    if (received.size() > maxBodyBytes_) {
        outcome.error = QStringLiteral("the answer is longer than %1 bytes").arg(maxBodyBytes_);
        return outcome;
    }
    outcome.kind = Outcome::Kind::Data;
    outcome.data = received;
    return outcome;
}

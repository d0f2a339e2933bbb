/*
 * Runs one GET or POST to its end by spinning a local event loop, which is quit by the reply's
 * finished signal or by a scheduler timer. Body bytes are gathered while the loop runs; afterwards
 * one chain of cases turns what happened into a BlockingReply. The loop pointer and the time-out
 * flag are the state shared with the timer's task, both guarded by one mutex.
 */
#include "PultaroApp/services/hotspots/nimbus/BlockingHttp.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>
#include <memory>
#include <mutex>

namespace pn::hotspots {

namespace {

constexpr qint64 kReplyReadAhead = 64 * 1024;

// Shared with the time-out's task on the main thread, which may run while or
// after the request ends.
struct WaitingLoop {
    std::mutex mutex;
    // Null once the request has ended, which tells a late task to leave the loop alone.
    QEventLoop* loop = nullptr;
    bool timedOut = false;
};

}  // namespace

BlockingReply sendBlocking(platform::Scheduler& scheduler, const QNetworkRequest& request,
                           const std::optional<QByteArray>& body, const BlockingLimits& limits) {
    // A manager of this thread: one made elsewhere cannot be used here.
    QNetworkAccessManager network;
    QEventLoop loop;
    // The timer's task holds its own reference, so this outlives the stack frame when the task
    // runs after the return.
    auto waiting = std::make_shared<WaitingLoop>();
    waiting->loop = &loop;

    BlockingReply answer;
    bool tooLarge = false;
    QNetworkReply* reply = body ? network.post(request, *body) : network.get(request);
    // Qt reads no further ahead than this, so a huge body never piles up in
    // memory before the bound below sees it.
    reply->setReadBufferSize(kReplyReadAhead);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        // Checked before reading, so the body never passes the bound: with maxBytes 1048576 and
        // 1000000 bytes held, 48576 more are kept and 48577 abort.
        if (answer.body.size() + reply->bytesAvailable() > limits.maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        answer.body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    const platform::TimerId timer = scheduler.after(limits.timeout, [waiting] {
        std::lock_guard lock(waiting->mutex);
        if (!waiting->loop) return;
        waiting->timedOut = true;
        // Queued because the loop belongs to another thread. The lock keeps the loop alive until
        // the event is posted, as the waiting side must take it too before it returns.
        QMetaObject::invokeMethod(waiting->loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A quit before exec() has no effect, so a reply that has already finished must not enter the
    // loop.
    if (!reply->isFinished()) loop.exec();
    bool timedOut = false;
    {
        std::lock_guard lock(waiting->mutex);
        waiting->loop = nullptr;
        // A reply that finished before this check wins over a timer that fired at about the same
        // moment.
        timedOut = waiting->timedOut && !reply->isFinished();
    }
    scheduler.cancel(timer);

    if (timedOut) {
        reply->abort();
        answer.kind = BlockingReply::Kind::TimedOut;
        answer.reason = QStringLiteral("no answer within %1 s").arg(limits.timeout.count() / 1000.0);
    } else if (tooLarge) {
        answer.kind = BlockingReply::Kind::TooLarge;
        answer.reason = QStringLiteral("reply larger than %1 bytes").arg(limits.maxBytes);
        answer.body.clear();
    } else if (reply->error() != QNetworkReply::NoError &&
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
        // Without an HTTP status no server answered; an error with one, such as 404, goes on to
        // Answered with its page.
        answer.kind = BlockingReply::Kind::Failed;
        answer.reason = reply->errorString();
        answer.body.clear();
    } else if (reply->error() == QNetworkReply::TooManyRedirectsError ||
               reply->error() == QNetworkReply::InsecureRedirectError) {
        answer.kind = BlockingReply::Kind::Failed;
        answer.reason = reply->errorString();
        answer.body.clear();
    } else {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body += reply->read(std::max<qint64>(0, limits.maxBytes - answer.body.size()));
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (answer.status >= 300 && answer.status < 400 && target.isValid() && !target.isEmpty()) {
            answer.kind = BlockingReply::Kind::Redirected;
            answer.redirect = reply->url().resolved(target);
            answer.body.clear();
        } else {
            answer.kind = BlockingReply::Kind::Answered;
        }
    }
    // Deleted while the locals its slots capture by reference still exist.
    delete reply;
    return answer;
}

}  // namespace pn::hotspots

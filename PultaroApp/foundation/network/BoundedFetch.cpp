/*
 * Runs one HTTP exchange on Qt's network classes and turns its end into a single FetchResult.
 * start() checks the address, sends the request and arms two timers; from then on the reply's
 * signals drive received(), redirected() and finished(). Time-outs, oversized bodies, refused
 * redirects and stop() go through fail(), which records the reason and aborts the reply, so that
 * finished() reports them like any other end. reply_ marks the exchange under way, and handlers of
 * a dropped reply compare themselves with it and do nothing. fetchAndWait() drives the same class
 * from a local event loop.
 */
#include "PultaroApp/foundation/network/BoundedFetch.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <map>
#include <vector>

#include "platform/scheduler/Scheduler.h"

namespace pn::net {

namespace {

// Qt reads no further ahead than this, so a huge body never piles up in
// memory before the bound sees it.
constexpr qint64 kReadAhead = 64 * 1024;
// How often a blocking fetch looks at its stop flag.
constexpr std::chrono::milliseconds kStopPollInterval{50};

class SchedulerTimers final : public FetchTimers {
  public:
    explicit SchedulerTimers(platform::Scheduler& scheduler) : scheduler_(scheduler) {}
    Id after(std::chrono::milliseconds delay, std::function<void()> task) override {
        return scheduler_.after(delay, std::move(task));
    }
    void cancel(Id id) override { scheduler_.cancel(id); }

  private:
    platform::Scheduler& scheduler_;
};

// Timers of the calling thread, for a fetch waited for there.
class ThreadTimers final : public FetchTimers {
  public:
    // A timer is either pending in timers_ or spent in fired_, never in both, so each is deleted
    // once.
    ~ThreadTimers() override {
        for (auto& [id, timer] : timers_) delete timer.first;
        for (QTimer* timer : fired_) delete timer;
    }
    Id after(std::chrono::milliseconds delay, std::function<void()> task) override {
        const Id id = ++last_;
        auto* timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id] { fire(id); });
        timers_[id] = {timer, std::move(task)};
        timer->start(delay);
        return id;
    }
    void cancel(Id id) override {
        const auto found = timers_.find(id);
        if (found == timers_.end()) return;
        delete found->second.first;
        timers_.erase(found);
    }

  private:
    void fire(Id id) {
        const auto found = timers_.find(id);
        if (found == timers_.end()) return;
        // The timer is still emitting: it goes with the others at the end
        // (a worker may run no event loop that would take a deleteLater).
        fired_.push_back(found->second.first);
        // The task is moved out and its entry erased before it runs, because it may call after()
        // or cancel() on these same timers.
        std::function<void()> task = std::move(found->second.second);
        timers_.erase(found);
        task();
    }

    Id last_ = 0;
    std::map<Id, std::pair<QTimer*, std::function<void()>>> timers_;
    std::vector<QTimer*> fired_;
};

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A body shorter than the length the server declared was cut off on the way.
// A compressed body is measured after unpacking, so its length can't tell.
bool isCutShort(const QNetworkReply& reply, qint64 received) {
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    if (!declared.isValid() || reply.hasRawHeader("Content-Encoding")) return false;
    return received < declared.toLongLong();
}

// Keeps fractions: 1500 ms gives "1.5".
QString seconds(std::chrono::milliseconds duration) {
    return QString::number(duration.count() / 1000.0);
}

}  // namespace

// ownTimers_ is declared before timers_, so the adapter already exists when the reference is bound
// to it.
BoundedFetch::BoundedFetch(QNetworkAccessManager& network, platform::Scheduler& scheduler)
    : network_(network), ownTimers_(std::make_unique<SchedulerTimers>(scheduler)), timers_(*ownTimers_) {}

BoundedFetch::BoundedFetch(QNetworkAccessManager& network, FetchTimers& timers)
    : network_(network), timers_(timers) {}

// The timer tasks and reply handlers capture this, so none may stay armed once the object is gone.
BoundedFetch::~BoundedFetch() { cancel(); }

void BoundedFetch::start(const FetchRequest& request, const FetchRules& rules, QIODevice* sink, Done done) {
    cancel();
    rules_ = rules;
    sink_ = sink;
    body_.clear();
    received_ = 0;
    failure_.clear();
    failureKind_ = FetchResult::Kind::Failed;
    current_ = request.url;
    // A refused request calls done before start() returns, while done_ and reply_ are still empty.
    // Callers must be ready for that early call, as fetchAndWait() is.
    if (const QString refusal = refusalOf(request.url, rules); !refusal.isEmpty()) {
        FetchResult refused;
        refused.error = refusal;
        if (done) done(refused);
        return;
    }
    done_ = std::move(done);
    const QNetworkRequest sent = networkRequest(request, rules);
    // Only a GET without a body takes the plain path; a GET with one goes out as a custom request
    // so that its body is sent.
    QNetworkReply* reply = request.method == "GET" && request.body.isEmpty()
                               ? network_.get(sent)
                               : network_.sendCustomRequest(sent, request.method, request.body);
    reply->setReadBufferSize(kReadAhead);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
        if (reply_ == reply) received();
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
        if (reply_ == reply) redirected(target);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        if (reply_ == reply) finished();
    });
    armSilence();
    // Unlike the silence timer, this one is never rearmed, so redirects and steady chunks can't
    // stretch the exchange beyond rules_.total. The id is zeroed first because a timer that has
    // fired needs no cancelling.
    total_ = timers_.after(rules_.total, [this] {
        total_ = 0;
        fail(FetchResult::Kind::TimedOut, QStringLiteral("no whole answer within %1 s").arg(seconds(rules_.total)));
    });
}

// The silence time-out: a slow transfer that keeps sending goes on.
void BoundedFetch::armSilence() {
    if (silence_ != 0) timers_.cancel(silence_);
    silence_ = timers_.after(rules_.silence, [this] {
        silence_ = 0;
        fail(FetchResult::Kind::TimedOut, QStringLiteral("nothing received for %1 s").arg(seconds(rules_.silence)));
    });
}

void BoundedFetch::cancelTimers() {
    if (silence_ != 0) timers_.cancel(silence_);
    if (total_ != 0) timers_.cancel(total_);
    silence_ = total_ = 0;
}

void BoundedFetch::cancel() {
    cancelTimers();
    done_ = nullptr;
    if (QNetworkReply* reply = reply_) {
        // Cleared before the abort so that nothing set off by it can take this reply for the
        // current one; with done_ also empty, the caller hears nothing.
        reply_ = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

void BoundedFetch::stop(const QString& reason) { fail(FetchResult::Kind::Failed, reason); }

void BoundedFetch::received() {
    QNetworkReply* reply = reply_;
    if (!reply || !failure_.isEmpty() || !reply->isOpen()) return;
    // Asks for one byte more than the limit allows, to tell a full body from one too large. With a
    // limit of 1000 and 900 received it reads up to 101 bytes; a total of 1001 fails, while
    // exactly 1000 passes.
    const QByteArray chunk = reply->read(rules_.maxBytes + 1 - received_);
    if (chunk.isEmpty()) return;
    armSilence();
    received_ += chunk.size();
    if (received_ > rules_.maxBytes) {
        fail(FetchResult::Kind::Failed, QStringLiteral("the answer is larger than %1 bytes").arg(rules_.maxBytes));
        return;
    }
    if (!sink_) {
        body_.append(chunk);
    } else if (sink_->write(chunk) != chunk.size()) {
        fail(FetchResult::Kind::Failed, QStringLiteral("cannot write the download: %1").arg(sink_->errorString()));
    }
}

void BoundedFetch::redirected(const QUrl& target) {
    // A relative target is resolved against the current hop, not against the address first
    // requested.
    const QUrl next = current_.resolved(target);
    if (const QString refusal = redirectRefusalOf(current_, next, rules_); !refusal.isEmpty()) {
        fail(FetchResult::Kind::Failed, refusal + QStringLiteral(": ") + loggableAddress(next));
        return;
    }
    current_ = next;
    // Bytes that came with the redirect answer are not part of the final body, nor do they count
    // towards its limit.
    body_.clear();
    received_ = 0;
    // Under Qt's user-verified redirect policy the reply follows the redirect only after this
    // signal.
    emit reply_->redirectAllowed();
}

// Ends the transfer at once; finished() then tells this reason.
void BoundedFetch::fail(FetchResult::Kind kind, const QString& error) {
    // The first reason wins; later ones, including those raised while the abort runs, are ignored.
    if (!reply_ || !failure_.isEmpty()) return;
    failure_ = error;
    failureKind_ = kind;
    // The abort can emit finished() before it returns, and done may then start another exchange or
    // destroy this object. Callers therefore touch no member after fail().
    reply_->abort();
}

void BoundedFetch::finished() {
    QNetworkReply* reply = reply_;
    // This may still fail on the size limit or a sink error, and it rearms the silence timer, so
    // it has to come before cancelTimers() and result().
    if (failure_.isEmpty()) received();  // what arrived with the end
    reply_ = nullptr;
    reply->disconnect();
    reply->deleteLater();
    cancelTimers();
    FetchResult outcome = result(*reply);
    // Moved to a local because done may call start() on this object, which replaces done_, or may
    // delete the object. Nothing here uses a member after the call.
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(outcome);
}

FetchResult BoundedFetch::result(QNetworkReply& reply) {
    FetchResult outcome;
    outcome.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Comes first because an aborted reply carries Qt's own cancellation error, which would hide
    // the real reason.
    if (!failure_.isEmpty()) {
        outcome.kind = failureKind_;
        outcome.error = failure_;
        return outcome;
    }
    const QVariant target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (rules_.redirects == RedirectRule::Report && isRedirectStatus(outcome.status) && target.isValid()) {
        outcome.kind = FetchResult::Kind::Redirect;
        outcome.redirect = current_.resolved(target.toUrl());
        outcome.body = std::move(body_);
        return outcome;
    }
    // Status 0 means that no HTTP answer came and has its own branch below. A 404 becomes Data
    // with its body when errorStatusIsAnswer is set, otherwise the error "HTTP status 404".
    const bool errorStatus = outcome.status != 0 && (outcome.status < 200 || outcome.status > 299);
    if (reply.error() != QNetworkReply::NoError && !isStatusOnlyError(reply.error())) {
        outcome.error = loggableError(reply);
    } else if (outcome.status == 0) {
        outcome.error = QStringLiteral("no HTTP answer");
    } else if (isCutShort(reply, received_)) {
        outcome.error = QStringLiteral("the answer was cut off after %1 bytes").arg(received_);
    } else if (errorStatus && !rules_.errorStatusIsAnswer) {
        // Rather than the network's wording of it, which quotes the whole address.
        outcome.error = QStringLiteral("HTTP status %1").arg(outcome.status);
    } else {
        outcome.kind = FetchResult::Kind::Data;
        outcome.body = std::move(body_);
    }
    return outcome;
}

FetchResult fetchAndWait(QNetworkAccessManager& network, const FetchRequest& request, const FetchRules& rules,
                         const std::atomic<bool>* stop) {
    FetchResult outcome;
    // A QNetworkAccessManager may only be used from the thread it belongs to.
    if (network.thread() != QThread::currentThread()) {
        outcome.error = QStringLiteral("the network manager belongs to another thread");
        return outcome;
    }
    if (stop && *stop) {
        outcome.error = QStringLiteral("stopped before it was sent");
        return outcome;
    }
    // Declared before the fetch and so destroyed after it: the fetch's destructor still cancels
    // its timers here.
    ThreadTimers timers;
    BoundedFetch fetch(network, timers);
    bool ended = false;
    QEventLoop loop;
    fetch.start(request, rules, nullptr, [&](const FetchResult& result) {
        outcome = result;
        ended = true;
        loop.quit();
    });
    // The flag is set on another thread, which can't reach this loop safely.
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (*stop) fetch.stop(QStringLiteral("stopped while waiting for the answer"));
    });
    // The poll starts only when a flag was given, so its handler never dereferences a null stop.
    if (stop) stopPoll.start(kStopPollInterval);
    // A refused request has already ended inside start(). Its quit() came before the loop ran and
    // has no effect on it, so exec() would then wait for an end that never comes.
    if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
    stopPoll.stop();
    // A connection that broke off can leave the manager's kept connection to
    // that host unusable, failing the next request there unsent.
    if (outcome.kind == FetchResult::Kind::Failed || outcome.kind == FetchResult::Kind::TimedOut)
        network.clearConnectionCache();
    return outcome;
}

}  // namespace pn::net

#pragma once
// One HTTP exchange under the fetch rules (FetchRules.h): the request is
// checked before it is sent and each redirect before it is taken; a timer
// measures silence (every chunk received starts it again) and another the
// whole exchange; the body is bounded while it arrives and goes to memory
// or to a file the caller opened. Its end is told once, as a FetchResult.
//
// Timers come from the application's scheduler, or from the calling
// thread's own timers for the blocking form (fetchAndWait), which a worker
// thread without an event loop of its own uses.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "PultaroApp/foundation/network/FetchRules.h"

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
class Scheduler;
}

namespace pn::net {

// The timers a fetch runs on; tasks run on the thread that owns the fetch.
class FetchTimers {
  public:
    using Id = std::uint64_t;  // 0 is never a timer's
    virtual ~FetchTimers() = default;
    virtual Id after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
    virtual void cancel(Id id) = 0;
};

class BoundedFetch {
  public:
    using Done = std::function<void(const FetchResult& result)>;

    // On the application's scheduler (main thread).
    BoundedFetch(QNetworkAccessManager& network, platform::Scheduler& scheduler);
    // On timers the caller provides, which must outlive the fetch.
    BoundedFetch(QNetworkAccessManager& network, FetchTimers& timers);
    ~BoundedFetch();
    BoundedFetch(const BoundedFetch&) = delete;
    BoundedFetch& operator=(const BoundedFetch&) = delete;

    // Starts an exchange; one under way is dropped untold. With a `sink` the
    // body is written there (it must stay open until the end), else kept in
    // the result. A request the rules refuse is told at once, unsent.
    void start(const FetchRequest& request, const FetchRules& rules, QIODevice* sink, Done done);
    // Drops the exchange under way untold.
    void cancel();
    // Ends the exchange under way now; it is told as failed with `reason`.
    void stop(const QString& reason);
    bool isRunning() const { return reply_ != nullptr; }

  private:
    void armSilence();
    void received();
    void redirected(const QUrl& target);
    void finished();
    void fail(FetchResult::Kind kind, const QString& error);
    void cancelTimers();
    FetchResult result(QNetworkReply& reply);

    QNetworkAccessManager& network_;
    std::unique_ptr<FetchTimers> ownTimers_;
    FetchTimers& timers_;
    FetchRules rules_;
    QPointer<QNetworkReply> reply_;
    QUrl current_;  // the address of the hop under way
    QIODevice* sink_ = nullptr;
    QByteArray body_;
    qint64 received_ = 0;
    FetchResult::Kind failureKind_ = FetchResult::Kind::Failed;
    QString failure_;  // why the transfer was aborted, when it was
    Done done_;
    FetchTimers::Id silence_ = 0;
    FetchTimers::Id total_ = 0;
};

// The same exchange on the calling thread, which need not run an event loop:
// it waits in a local one until the end. The network manager must belong
// to the calling thread. A stop flag, when given, ends the wait promptly
// once it turns true (it is looked at a few times a second).
FetchResult fetchAndWait(QNetworkAccessManager& network, const FetchRequest& request, const FetchRules& rules,
                         const std::atomic<bool>* stop = nullptr);

}  // namespace pn::net

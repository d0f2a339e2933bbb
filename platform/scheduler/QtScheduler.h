#pragma once
// The scheduler of the running application: timers are QTimers on the main
// thread's event loop, soon() is a queued call to it. Tasks queued with soon()
// also run while a modal dialog spins its own event loop. A timer started or
// cancelled on another thread is started or stopped on the main thread by a
// queued call.

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/scheduler/Scheduler.h"

class QObject;
class QTimer;

namespace platform {

class QtScheduler final : public Scheduler {
  public:
    // The main thread is the application's thread, or the creating thread
    // when no application object exists yet.
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    const Clock& clock() const override;
    TimerId after(Duration delay, Task task) override;
    TimerId every(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    void soon(Task task) override;
    void pause(Duration duration) override;
    bool isMainThread() const override;

  private:
    TimerId start(Duration interval, bool repeating, Task task);
    void startOnMainThread(TimerId id, Duration interval, bool repeating, Task task);
    void forget(TimerId id);
    bool wasCancelledElsewhere(TimerId id);

    std::unique_ptr<QObject> context_;             // lives on the main thread and owns the timers
    std::unordered_map<TimerId, QTimer*> timers_;  // main thread only
    std::atomic<TimerId> nextId_{1};
    std::mutex pendingMutex_;
    std::unordered_set<TimerId> pending_;             // started off the main thread, not yet on it
    std::unordered_set<TimerId> cancelledElsewhere_;  // cancelled off the main thread, not yet stopped
};

// The process-wide scheduler of the running application; it lives as long as
// the process. Create it (call this once) on the main thread or after the
// application object exists.
Scheduler& defaultScheduler();

}  // namespace platform

#pragma once
// A scheduler on virtual time for tests. Nothing runs until the test calls
// advance() or runPending(); then the due tasks run on the calling thread in
// time order (equal times in the order they were scheduled), each with the
// clock set to its due time. Tasks that a running task schedules run in the
// same call when they fall due before its end. pause() never sleeps: on the
// main thread it advances virtual time (running what falls due); on another
// thread it waits until the main thread's advance() has moved virtual time
// past its end, so that tasks still run on the main thread only. The "main
// thread" is the thread that created it.

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/scheduler/FakeClock.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

class FakeScheduler final : public Scheduler {
  public:
    FakeScheduler();

    const Clock& clock() const override { return clock_; }
    FakeClock& fakeClock() { return clock_; }

    TimerId after(Duration delay, Task task) override;
    TimerId every(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    void soon(Task task) override;
    void pause(Duration duration) override;
    bool isMainThread() const override { return std::this_thread::get_id() == mainThread_; }

    // Moves virtual time forward by `step`, running every task that falls due.
    void advance(Duration step);
    // Runs what is due now, including soon() tasks, without moving time.
    void runPending() { advance(Duration::zero()); }
    // Timers and soon() tasks not yet run.
    std::size_t pendingCount() const;

  private:
    using Due = std::chrono::steady_clock::time_point;
    struct Entry {
        TimerId id;
        Duration interval;  // zero for a task that runs once
        std::shared_ptr<Task> task;
    };
    using Key = std::pair<Due, std::uint64_t>;  // due time, then order of scheduling

    TimerId add(Duration delay, Duration interval, Task task);

    FakeClock clock_;
    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable timeMoved_;  // wakes workers in pause()
    std::map<Key, Entry> queue_;
    std::uint64_t nextSequence_ = 0;
    TimerId nextId_ = 1;
};

}  // namespace platform

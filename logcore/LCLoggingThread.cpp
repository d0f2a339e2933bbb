/*
 * Runs queued tasks and due timers on a single thread of its own. Callers append entries under the
 * mutex; main() takes the whole queue in one swap and runs it unlocked, then fires due timers and
 * calls the work-done hook. A waiting caller blocks on a semaphore that its entry points to. The
 * timer map has no lock, so just the logging thread may touch it. Time is the system clock plus an
 * atomic offset.
 */
#include "logcore/LCLoggingThread.h"

#include <pthread.h>

#include <utility>

namespace {

class WorkTask final : public LCLoggingThread::Task {
  public:
    explicit WorkTask(std::function<void()> work) : work_(std::move(work)) {}
    void run() override { work_(); }

  private:
    std::function<void()> work_;
};

}  // namespace

// thread_ is the last member declared, so the mutex, queue and timers exist before main() starts
// using them.
LCLoggingThread::LCLoggingThread(std::function<void()> workDone)
    : workDone_(std::move(workDone)), thread_([this] { main(); }) {}

LCLoggingThread::~LCLoggingThread() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that main() cannot find it false and then miss the notification
        // on its way to sleep. Queued tasks still run before main() returns; timers not yet due
        // are dropped.
        stopping_ = true;
    }
    wakeUp_.notify_one();
    thread_.join();
}

bool LCLoggingThread::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void LCLoggingThread::perform(std::unique_ptr<Task> task) { enqueue(std::move(task), nullptr); }

void LCLoggingThread::perform(std::function<void()> work) {
    perform(std::make_unique<WorkTask>(std::move(work)));
}

void LCLoggingThread::performAndWait(std::unique_ptr<Task> task) {
    if (isCurrent()) {
        task->run();
        task.release()->dispose();
        return;
    }
    std::binary_semaphore done(0);
    enqueue(std::move(task), &done);
    done.acquire();
}

void LCLoggingThread::performAndWait(std::function<void()> work) {
    performAndWait(std::make_unique<WorkTask>(std::move(work)));
}

LCLoggingThread::TimerID LCLoggingThread::scheduleTimer(Clock::duration delay, std::function<void()> work) {
    const TimerID id = nextTimerID_++;
    // Keyed by due time, so begin() is the next to fire; a multimap because two timers may fall
    // due at the same instant.
    timers_.emplace(now() + delay, Timer{id, std::move(work)});
    return id;
}

void LCLoggingThread::cancelTimer(TimerID timer) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.id == timer) {
            timers_.erase(it);
            return;
        }
    }
}

LCLoggingThread::Clock::duration LCLoggingThread::advanced() const {
    return Clock::duration(advance_.load(std::memory_order_relaxed));
}

LCLoggingThread::Clock::time_point LCLoggingThread::now() const { return Clock::now() + advanced(); }

std::chrono::system_clock::time_point LCLoggingThread::wallNow() const {
    return std::chrono::system_clock::now() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(advanced());
}

void LCLoggingThread::advanceClock(Clock::duration step) {
    advance_.fetch_add(step.count(), std::memory_order_relaxed);
    // A sleeping thread chose its wake-up time with the old offset; queueing a task wakes it, and
    // the timers then run on the thread that owns them.
    performAndWait([this] { runDueTimers(); });
}

void LCLoggingThread::resetClock() { advance_.store(0, std::memory_order_relaxed); }

void LCLoggingThread::enqueue(std::unique_ptr<Task> task, std::binary_semaphore* done) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        // The queue holds a bare pointer because dispose(), not a smart pointer, decides whether
        // the task is deleted or reused.
        queue_.push_back({task.release(), done});
        wake = idle_;
        // Cleared here rather than by the woken thread, so a burst of producers notifies once.
        idle_ = false;
    }
    // Producers only pay for a wake-up when the thread is actually waiting.
    if (wake) wakeUp_.notify_one();
}

void LCLoggingThread::main() {
    pthread_setname_np(pthread_self(), "logcore");
    std::deque<Entry> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            while (queue_.empty() && !stopping_) {
                if (!timers_.empty() && timers_.begin()->first <= now()) break;
                idle_ = true;
                if (timers_.empty()) {
                    wakeUp_.wait(lock);
                } else {
                    // The system's time at which the first timer falls due.
                    wakeUp_.wait_until(lock, timers_.begin()->first - advanced());
                }
                idle_ = false;
            }
            if (queue_.empty() && stopping_) return;
            // Tasks run without the lock, so they can queue more work themselves; that work lands
            // in the next batch.
            batch.swap(queue_);
        }
        for (const auto& entry : batch) {
            entry.task->run();
            entry.task->dispose();
            // The hook runs before the caller is let go. With A, B and C in one batch and a caller
            // waiting for B, it runs after B and again after C and the due timers.
            if (entry.done != nullptr) {
                if (workDone_) workDone_();
                entry.done->release();
            }
        }
        batch.clear();
        runDueTimers();
        if (workDone_) workDone_();
    }
}

void LCLoggingThread::runDueTimers() {
    // Read once, so a timer that work() schedules a second ahead waits for a later round, however
    // long work() takes.
    const auto due = now();
    while (!timers_.empty() && timers_.begin()->first <= due) {
        auto work = std::move(timers_.begin()->second.work);
        // Removed before it runs, since work() may itself schedule or cancel timers and change the
        // map.
        timers_.erase(timers_.begin());
        work();
    }
}

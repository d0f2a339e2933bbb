#pragma once
// The one thread that does all logger work: it runs queued tasks in the order
// they were queued and fires one-shot timers in between. Whenever it has done
// a run of work, before it lets a waiting caller go and before it goes idle,
// it calls the work-done hook (the core writes out what loggers hold back).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

class LCLoggingThread {
  public:
    class Task {
      public:
        virtual ~Task() = default;
        virtual void run() = 0;
        // Called once the task has run; tasks that are reused override it.
        virtual void dispose() { delete this; }
    };
    using Clock = std::chrono::steady_clock;
    using TimerID = std::uint64_t;

    explicit LCLoggingThread(std::function<void()> workDone = {});
    ~LCLoggingThread();  // runs what is queued, then stops
    LCLoggingThread(const LCLoggingThread&) = delete;
    LCLoggingThread& operator=(const LCLoggingThread&) = delete;

    bool isCurrent() const;

    void perform(std::unique_ptr<Task> task);
    void perform(std::function<void()> work);
    // Waits until the task has run. On the logging thread itself the task runs at
    // once, since waiting there would never end.
    void performAndWait(std::unique_ptr<Task> task);
    void performAndWait(std::function<void()> work);

    // Timers belong to the logging thread: schedule and cancel only from there.
    TimerID scheduleTimer(Clock::duration delay, std::function<void()> work);
    void cancelTimer(TimerID timer);

    // The time the timers and the age of log files go by: the system's, moved
    // forward by advanceClock.
    Clock::time_point now() const;
    std::chrono::system_clock::time_point wallNow() const;
    // Virtual time for tests: moves both clocks forward by `step`, then runs
    // every timer that has fallen due and returns once they have run.
    void advanceClock(Clock::duration step);
    // Back to the system's time.
    void resetClock();

  private:
    struct Entry {
        Task* task;  // owned until disposed
        std::binary_semaphore* done;
    };
    struct Timer {
        TimerID id;
        std::function<void()> work;
    };

    void enqueue(std::unique_ptr<Task> task, std::binary_semaphore* done);
    void main();
    void runDueTimers();
    Clock::duration advanced() const;

    const std::function<void()> workDone_;
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::deque<Entry> queue_;
    bool idle_ = false;
    bool stopping_ = false;
    std::multimap<Clock::time_point, Timer> timers_;  // logging thread only
    TimerID nextTimerID_ = 1;                         // logging thread only
    std::atomic<Clock::rep> advance_{0};              // how far advanceClock moved time
    std::thread thread_;
};

#pragma once
// A small event loop on a thread of its own: poll over an eventfd (wake-ups
// and posted work), a timerfd (the earliest timer on the library clock) and
// the descriptors its users watch. Timers follow the library clock; with a
// virtual clock the loop wakes whenever the clock is moved.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Sorvik/Clock.h"

namespace sorvik {

class EventLoop {
  public:
    using TimerId = int;

    explicit EventLoop(Clock& clock = libraryClock());
    ~EventLoop();  // quits and joins (never call it on the loop's own thread)
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Starts the thread; false when it could not be started.
    bool start();
    // Asks the loop to end after the current callback; safe on any thread.
    void quit();
    // Waits for the thread to end (not on the loop's thread).
    void join();
    bool onLoopThread() const { return std::this_thread::get_id() == threadId_.load(); }
    bool running() const { return running_.load(); }

    // A timer that first fires `first` from now, then every `period` (zero:
    // once). The callback runs on the loop's thread.
    TimerId addTimer(Duration first, Duration period, std::function<void()> callback);
    void cancelTimer(TimerId id);

    // Calls `onReadable` on the loop's thread while `fd` has input (or an
    // error or hang-up: the callback reads and sees it).
    void watch(int fd, std::function<void()> onReadable);
    void unwatch(int fd);

    void post(std::function<void()> work);
    // Waits until the loop has handled everything due now, posted work
    // included (false when the loop is not running).
    bool sync();

  private:
    struct Timer {
        TimePoint due;
        Duration period;
        std::function<void()> callback;
    };

    void run();
    void wake();
    void armTimerFd(const std::unique_lock<std::mutex>&);
    void runDueTimers(std::unique_lock<std::mutex>& lock);

    Clock& clock_;
    int wakeFd_ = -1;
    int timerFd_ = -1;
    int clockListener_ = 0;
    std::thread thread_;
    std::atomic<std::thread::id> threadId_{};
    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::mutex mutex_;
    std::condition_variable synced_;
    std::map<TimerId, Timer> timers_;
    TimerId nextTimer_ = 1;
    std::map<int, std::function<void()>> watches_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace sorvik

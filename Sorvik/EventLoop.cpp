/*
 * Runs timers, file descriptor callbacks and posted work on one thread that sleeps in poll. Other
 * threads change the tables under mutex_ and then write to an eventfd, which makes the loop look
 * at them again. Each round runs due timers first, then posted work, and then waits for the next
 * event. Callbacks are called with the mutex released, so they may themselves add, cancel or post.
 */
#include "Sorvik/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace sorvik {

EventLoop::EventLoop(Clock& clock) : clock_(clock) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    // On a virtual clock no system timer is armed, so the clock's moves have to wake the loop.
    if (clock_.isVirtual()) clockListener_ = clock_.addListener([this] { wake(); });
}

EventLoop::~EventLoop() {
    // The thread must have ended before the listener and the descriptors go, as it polls them
    // until then.
    quit();
    join();
    if (clockListener_ != 0) clock_.removeListener(clockListener_);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (timerFd_ >= 0) ::close(timerFd_);
}

bool EventLoop::start() {
    // A thread that has finished but was not joined is still joinable, so a restart needs join()
    // first.
    if (wakeFd_ < 0 || timerFd_ < 0 || thread_.joinable()) return false;
    quit_ = false;
    // Set before the thread exists, so that a sync() right after start() waits for the loop
    // instead of returning false.
    running_ = true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        running_ = false;
        return false;
    }
    return true;
}

void EventLoop::quit() {
    quit_ = true;
    wake();
}

void EventLoop::join() {
    if (thread_.joinable() && !onLoopThread()) thread_.join();
}

void EventLoop::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // An interrupted write is repeated. Several wakes before the loop reads merge into one
    // counter, and a single read clears them all.
    while (::write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

EventLoop::TimerId EventLoop::addTimer(Duration first, Duration period, std::function<void()> callback) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimer_++;
        timers_[id] = Timer{clock_.now() + first, period, std::move(callback)};
    }
    // The loop may be asleep with a later deadline, so it has to wake and arm the new one.
    wake();
    return id;
}

void EventLoop::cancelTimer(TimerId id) {
    {
        std::lock_guard lock(mutex_);
        // A callback already taken out by runDueTimers can still run once after this returns.
        timers_.erase(id);
    }
    wake();
}

void EventLoop::watch(int fd, std::function<void()> onReadable) {
    {
        std::lock_guard lock(mutex_);
        watches_[fd] = std::move(onReadable);
    }
    wake();
}

void EventLoop::unwatch(int fd) {
    {
        std::lock_guard lock(mutex_);
        watches_.erase(fd);
    }
    wake();
}

void EventLoop::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    wake();
}

// Waits until work posted before this call has run. On the loop's own thread that would wait for
// itself, so it returns false there.
bool EventLoop::sync() {
    if (!running_ || onLoopThread()) return false;
    bool done = false;
    std::unique_lock lock(mutex_);
    // The reference to the local `done` holds because the wait ends only once this item has run or
    // the loop has ended and dropped it.
    posted_.push_back([this, &done] {
        std::lock_guard inner(mutex_);
        done = true;
        synced_.notify_all();
    });
    wake();
    synced_.wait(lock, [&] { return done || !running_; });
    return done;
}

void EventLoop::armTimerFd(const std::unique_lock<std::mutex>&) {
    // Left at zero, this setting disarms the timer: that is the case without timers and on a
    // virtual clock.
    itimerspec setting{};
    if (!clock_.isVirtual() && !timers_.empty()) {
        TimePoint earliest = TimePoint::max();
        for (const auto& entry : timers_) earliest = std::min(earliest, entry.second.due);
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(earliest.time_since_epoch());
        // steady_clock is CLOCK_MONOTONIC here; a zero value would disarm.
        const long long ns = std::max<long long>(sinceEpoch.count(), 1);
        // A due time of 1500000000 ns is split into 1 s and 500000000 ns.
        setting.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        setting.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &setting, nullptr);
}

void EventLoop::runDueTimers(std::unique_lock<std::mutex>& lock) {
    // One timer at a time, re-reading the table after each callback: a
    // callback may cancel timers or add new ones.
    for (;;) {
        const TimePoint now = clock_.now();
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due)) due = it;
        }
        if (due == timers_.end() || quit_) return;
        // Copied, because the entry may be erased below or by another thread while the callback
        // runs.
        std::function<void()> callback = due->second.callback;
        if (due->second.period.count() > 0) {
            // The next due time counts from the last one and not from now, so missed periods are
            // made up: a 200 ms timer that last ran at 0 runs five times after the clock jumps to
            // 1000 ms.
            due->second.due += due->second.period;
        } else {
            timers_.erase(due);
        }
        lock.unlock();
        callback();
        lock.lock();
    }
}

void EventLoop::run() {
    threadId_ = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    while (!quit_) {
        runDueTimers(lock);
        std::vector<std::function<void()>> work;
        work.swap(posted_);
        if (!work.empty()) {
            lock.unlock();
            for (auto& item : work) item();
            lock.lock();
            // The work may have added timers or posted more, so both are looked at again before
            // sleeping.
            continue;
        }
        if (quit_) break;
        armTimerFd(lock);
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {timerFd_, POLLIN, 0}};
        std::vector<int> watched;
        for (const auto& entry : watches_) {
            fds.push_back({entry.first, POLLIN, 0});
            watched.push_back(entry.first);
        }
        // A wake that arrives between this unlock and poll is not lost: the eventfd stays readable
        // and poll returns at once.
        lock.unlock();
        int ready = ::poll(fds.data(), fds.size(), -1);
        std::uint64_t drained = 0;
        if (ready > 0 && (fds[0].revents & POLLIN)) (void)!::read(wakeFd_, &drained, sizeof drained);
        if (ready > 0 && (fds[1].revents & POLLIN)) (void)!::read(timerFd_, &drained, sizeof drained);
        for (std::size_t i = 2; ready > 0 && i < fds.size(); ++i) {
            // Any event counts, so an error or hang-up on a descriptor also reaches its callback.
            if (fds[i].revents == 0 || quit_) continue;
            std::function<void()> callback;
            {
                std::lock_guard relock(mutex_);
                // Looked up again, since an earlier callback of this round may have removed or
                // replaced the watch.
                auto it = watches_.find(fds[i].fd);
                if (it != watches_.end()) callback = it->second;
            }
            if (callback) callback();
        }
        lock.lock();
    }
    // Leftover items are dropped under the lock before running_ turns false, so a released sync()
    // waiter cannot have its item run later.
    posted_.clear();
    running_ = false;
    // Work posted but never run still holds a sync() waiter: release it.
    synced_.notify_all();
    lock.unlock();
    threadId_ = std::thread::id{};
}

}  // namespace sorvik

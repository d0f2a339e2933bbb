/*
 * Keeps a wall time and a monotonic time that move only on request, with one mutex guarding both
 * so that other threads may read them during a change.
 */
#include "platform/scheduler/FakeClock.h"

namespace platform {

FakeClock::FakeClock(std::chrono::system_clock::time_point wallStart) : wall_(wallStart) {}

std::chrono::system_clock::time_point FakeClock::defaultWallStart() {
    using namespace std::chrono;
    return sys_days{year{2012} / June / 1};
}

std::chrono::system_clock::time_point FakeClock::now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

std::chrono::steady_clock::time_point FakeClock::monotonicNow() const {
    std::lock_guard lock(mutex_);
    return monotonic_;
}

void FakeClock::advance(std::chrono::nanoseconds step) {
    // Ignoring zero and negative steps keeps the monotonic time from running backwards, and lets
    // FakeScheduler pass a due time already behind the clock.
    if (step <= std::chrono::nanoseconds::zero()) return;
    std::lock_guard lock(mutex_);
    wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
    monotonic_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
}

void FakeClock::setNow(std::chrono::system_clock::time_point wall) {
    std::lock_guard lock(mutex_);
    wall_ = wall;
}

}  // namespace platform

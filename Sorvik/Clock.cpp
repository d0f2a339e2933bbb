/*
 * Provides real and hand-moved time behind one interface, and holds the pointer to the clock in
 * use. A virtual clock changes its time under its mutex and then calls its listeners, which is how
 * an event loop asleep in poll learns of the move.
 */
#include "Sorvik/Clock.h"

#include <thread>

namespace sorvik {

void SystemClock::sleepFor(Duration duration) { std::this_thread::sleep_for(duration); }

TimePoint VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

Duration VirtualClock::elapsed() const {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<Duration>(now_ - TimePoint{});
}

int VirtualClock::addListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1, so the 0 that the base class returns can stand for no listener.
    return nextListener_++;
}

void VirtualClock::removeListener(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void VirtualClock::advance(Duration duration) {
    std::vector<std::function<void()>> toCall;
    {
        std::lock_guard lock(mutex_);
        now_ += duration;
        // The callbacks are copied so that they run with the mutex released; a listener that calls
        // now() would otherwise deadlock.
        for (const auto& entry : listeners_) toCall.push_back(entry.second);
    }
    for (const auto& listener : toCall) listener();
}

namespace {
SystemClock systemClock;
Clock* currentClock = &systemClock;
}  // namespace

Clock& libraryClock() { return *currentClock; }
void setLibraryClock(Clock* clock) { currentClock = clock ? clock : &systemClock; }

}  // namespace sorvik

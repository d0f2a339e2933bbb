/*
 * Runs the periodic tick of one connection on the thread of its own event loop. The active timer
 * sits in `running`. ConnectTimerStop takes it out and joins its thread, or parks it in `stopped`
 * when the tick is stopping itself, since a thread cannot join itself; reapStoppedTimers joins the
 * parked ones later. Both places are guarded by timerMutex, which is released before a thread that
 * has ticked is joined, because its last tick may be waiting for that mutex.
 */
#include "Sorvik/ConnectTimer.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

namespace sorvik {

class ConnectTimer {
  public:
    explicit ConnectTimer(ConnectObj* owner) : object(owner) {}
    EventLoop loop;
    ConnectObj* object;
    EventLoop::TimerId timerId = 0;
};

namespace {

constexpr Duration kTickPeriod{200};

std::mutex timerMutex;
std::unique_ptr<ConnectTimer> running;             // g_TimerThread with its loop
std::vector<std::unique_ptr<ConnectTimer>> stopped;  // stopped from their own thread

// Quits a timer taken out of `running` and ends its thread (from another
// thread than the timer's own: the destructor joins).
void finish(std::unique_ptr<ConnectTimer> timer) {
    if (!timer) return;
    timer->loop.cancelTimer(timer->timerId);
    // The join comes when the parameter is destroyed at the end of the call, so callers must not
    // hold timerMutex.
    timer->loop.quit();
}

}  // namespace

EventLoop* runningTimerLoop() {
    std::lock_guard lock(timerMutex);
    return running ? &running->loop : nullptr;
}

// A timer running for the same object does not count as busy: ConnectTimerRun replaces it.
bool timerBusyWithOther(const ConnectObj* object) {
    std::lock_guard lock(timerMutex);
    return running && running->object != object;
}

void reapStoppedTimers() {
    std::vector<std::unique_ptr<ConnectTimer>> ending;
    {
        std::lock_guard lock(timerMutex);
        ending.swap(stopped);
    }
    std::vector<std::unique_ptr<ConnectTimer>> keep;
    for (auto& timer : ending) {
        // A timer whose own tick called this function goes back on the list for a later call from
        // another thread.
        if (timer->loop.onLoopThread()) keep.push_back(std::move(timer));
    }
    ending.clear();  // joins
    std::lock_guard lock(timerMutex);
    for (auto& timer : keep) stopped.push_back(std::move(timer));
}

}  // namespace sorvik

using sorvik::ConnectTimer;

extern "C" {

int ConnectTimerRun(ConnectObj* object, ConnectTimerCallback callback) {
    if (object == nullptr || callback == nullptr) return EINVAL;
    sorvik::reapStoppedTimers();
    if (sorvik::timerBusyWithOther(object)) return EBUSY;
    // A timer left from an earlier run of the same object is ended first, so two never tick for
    // one object.
    ConnectTimerStop(object);
    auto timer = std::make_unique<ConnectTimer>(object);
    ConnectTimer* raw = timer.get();
    // The first tick is due at once and the next ones every 200 ms. The captured raw pointer stays
    // valid because the timer is destroyed only after its thread is joined.
    timer->timerId = timer->loop.addTimer(sorvik::Duration(0), sorvik::kTickPeriod, [raw, callback] {
        callback(raw->object);
    });
    {
        std::lock_guard lock(sorvik::timerMutex);
        if (sorvik::running) return EBUSY;  // another connection won the race
        object->timer = raw;
        // The timer is published before its thread starts and while the mutex is held, so a first
        // tick that calls ConnectTimerStop waits and then finds itself in `running`.
        sorvik::running = std::move(timer);
        if (!raw->loop.start()) {
            object->timer = nullptr;
            sorvik::running.reset();
            return EAGAIN;
        }
    }
    return 0;
}

void ConnectTimerStop(ConnectObj* object) {
    if (object == nullptr) return;
    std::unique_ptr<ConnectTimer> timer;
    {
        std::lock_guard lock(sorvik::timerMutex);
        object->timer = nullptr;
        if (!sorvik::running || sorvik::running->object != object) return;
        if (sorvik::running->loop.onLoopThread()) {
            // Stopped from its own tick: the thread ends after this tick, and
            // is reaped from another thread. Moved in one step, so a reaper
            // never misses a tick still running.
            sorvik::running->loop.cancelTimer(sorvik::running->timerId);
            sorvik::running->loop.quit();
            sorvik::stopped.push_back(std::move(sorvik::running));
            return;
        }
        timer = std::move(sorvik::running);
    }
    sorvik::finish(std::move(timer));
}

void ConnectTimerOneSecondLapse(ConnectObj* object) {
    if (object == nullptr) return;
    std::lock_guard lock(object->mutex);
    // Five ticks of 200 ms make one second, so four calls out of five only count.
    if (++object->ticks < 5) return;
    object->ticks = 0;
    sorvik::Counters& counters = object->counters;
    counters.durationMs += 1000;
    // The rate is the growth since the last lapse: 50000 bytes then and 62000 now give 12000 per
    // second.
    counters.receivedPerSecond = counters.bytesReceived - object->previousReceived;
    counters.sentPerSecond = counters.bytesSent - object->previousSent;
    object->previousReceived = counters.bytesReceived;
    object->previousSent = counters.bytesSent;
}

void ConnectTimerReset(ConnectObj* object) {
    if (object == nullptr) return;
    std::lock_guard lock(object->mutex);
    object->counters = sorvik::Counters{};
    // The previous totals go to zero together with the counters; an old, larger value would make
    // the next unsigned difference wrap round to a huge rate.
    object->previousSent = 0;
    object->previousReceived = 0;
    object->ticks = 0;
}

}

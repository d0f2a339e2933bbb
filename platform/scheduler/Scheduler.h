#pragma once
// Every delay, timer and "later, on the main thread" of the application goes
// through this interface, so that tests run it in virtual time
// (FakeScheduler) and never sleep.
//
// Threads: timers run their tasks on the main thread. Every call may be made
// from any thread; a timer started elsewhere counts its delay from when the
// main thread takes it up.

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/scheduler/Clock.h"

namespace platform {

using Duration = std::chrono::milliseconds;
using TimerId = std::uint64_t;  // 0 is never the id of a timer

class Scheduler {
  public:
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    virtual const Clock& clock() const = 0;

    // Runs the task once, `delay` from now (a negative delay counts as zero).
    virtual TimerId after(Duration delay, Task task) = 0;
    // Runs the task every `interval`, the first time one interval from now.
    // Intervals below 1 ms count as 1 ms so that a repeating timer cannot
    // starve everything else.
    virtual TimerId every(Duration interval, Task task) = 0;
    // Stops a timer. Unknown and already finished ids are ignored; a task may
    // cancel its own repeating timer.
    virtual void cancel(TimerId id) = 0;

    // Runs the task on the main thread at its next turn, after everything
    // queued before it (first in, first out).
    virtual void soon(Task task) = 0;

    // Blocks the calling thread for the duration: a worker's pause between
    // tries. On the main thread it freezes the interface, so callers there
    // must accept that.
    virtual void pause(Duration duration) = 0;

    virtual bool isMainThread() const = 0;
};

inline constexpr Duration kMinimumRepeatInterval{1};

}  // namespace platform

#pragma once
// Running work on the main thread from anywhere.

#include <functional>

#include "platform/scheduler/Scheduler.h"

namespace pn {

// Queues `task` for the main thread's next turn. With `waitUntilDone` the
// caller blocks until it has run; a caller already on the main thread then
// runs it at once (waiting for its own thread would never end).
void performOnMainThread(platform::Scheduler& scheduler, std::function<void()> task, bool waitUntilDone);

}  // namespace pn

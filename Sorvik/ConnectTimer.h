#pragma once
// The connection timer: one event loop on a thread of its own that ticks
// every 0.2 s for one connect object. Only one connection runs at a time:
// a timer for a second object is refused while the first one's runs.

#include "Sorvik/ConnectObject.h"
#include "Sorvik/EventLoop.h"

namespace sorvik {

// The loop of the running timer, or null (g_TimerThreadRunLoop): tests
// sync with it after moving the virtual clock.
EventLoop* runningTimerLoop();
// Whether a timer runs for another object than `object`.
bool timerBusyWithOther(const ConnectObj* object);
// Ends timer threads that stopped themselves from a tick; from the client's
// thread.
void reapStoppedTimers();

}  // namespace sorvik

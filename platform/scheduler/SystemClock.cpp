/*
 * Reads the real clocks of the standard library through one stateless, shared instance that is
 * created on first use.
 */
#include "platform/scheduler/Clock.h"

namespace platform {

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}

std::chrono::system_clock::time_point SystemClock::now() const { return std::chrono::system_clock::now(); }

std::chrono::steady_clock::time_point SystemClock::monotonicNow() const {
    return std::chrono::steady_clock::now();
}

}  // namespace platform

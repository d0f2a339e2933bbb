#pragma once
// The time sources of the application: wall time for what is shown or stored,
// monotonic time for measuring intervals. Taken as an interface so that tests
// can run on virtual time (FakeClock).

#include <chrono>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;

    // Calendar time; it may jump when the user or the network sets the clock.
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Never goes backwards; use it for elapsed times and deadlines.
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    static const SystemClock& instance();

    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonicNow() const override;
};

}  // namespace platform

#pragma once
// Virtual time for tests: both clocks stand still until advanced.

#include <mutex>

#include "platform/scheduler/Clock.h"

namespace platform {

class FakeClock final : public Clock {
  public:
    // 2012-06-01 00:00:00 UTC unless told otherwise.
    explicit FakeClock(std::chrono::system_clock::time_point wallStart = defaultWallStart());

    std::chrono::system_clock::time_point now() const override;
    std::chrono::steady_clock::time_point monotonicNow() const override;

    // Moves both clocks forward (a negative step does nothing).
    void advance(std::chrono::nanoseconds step);
    // Sets the wall clock alone, as when the user changes the system time.
    void setNow(std::chrono::system_clock::time_point wall);

    static std::chrono::system_clock::time_point defaultWallStart();

  private:
    mutable std::mutex mutex_;
    std::chrono::system_clock::time_point wall_;
    std::chrono::steady_clock::time_point monotonic_{};
};

}  // namespace platform

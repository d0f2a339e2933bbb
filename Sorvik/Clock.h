#pragma once
// The library's time: the monotonic clock in use, or a virtual one that
// tests move on by hand. Every delay of the library (timer periods, retry
// waits) is measured on the library clock, so tests run in virtual time.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace sorvik {

using Duration = std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // Waits `duration` on this clock (a virtual clock moves itself on).
    virtual void sleepFor(Duration duration) = 0;
    // True when time moves only by hand: event loops then arm no system
    // timer and wake when the clock moves.
    virtual bool isVirtual() const { return false; }
    // Called after each move of a virtual clock.
    virtual int addListener(std::function<void()>) { return 0; }
    virtual void removeListener(int) {}
};

class SystemClock final : public Clock {
  public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration duration) override;
};

class VirtualClock final : public Clock {
  public:
    TimePoint now() const override;
    void sleepFor(Duration duration) override { advance(duration); }
    bool isVirtual() const override { return true; }
    int addListener(std::function<void()> listener) override;
    void removeListener(int id) override;
    void advance(Duration duration);
    Duration elapsed() const;

  private:
    mutable std::mutex mutex_;
    TimePoint now_{};
    int nextListener_ = 1;
    std::vector<std::pair<int, std::function<void()>>> listeners_;
};

// The clock the library uses: the system's unless a test set another.
Clock& libraryClock();
// Replaces it (nullptr restores the system's); only while nothing runs.
void setLibraryClock(Clock* clock);

}  // namespace sorvik

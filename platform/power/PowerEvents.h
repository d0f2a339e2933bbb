#pragma once
// The system going to sleep and waking up, told on the main thread.

#include <functional>

namespace platform {

class PowerEvents {
  public:
    virtual ~PowerEvents() = default;
    virtual void setHandlers(std::function<void()> willSleep, std::function<void()> didWake) = 0;
};

// Told by the test.
class FakePowerEvents final : public PowerEvents {
  public:
    void setHandlers(std::function<void()> willSleep, std::function<void()> didWake) override {
        willSleep_ = std::move(willSleep);
        didWake_ = std::move(didWake);
    }
    void sleep() const {
        if (willSleep_) willSleep_();
    }
    void wake() const {
        if (didWake_) didWake_();
    }

  private:
    std::function<void()> willSleep_;
    std::function<void()> didWake_;
};

}  // namespace platform

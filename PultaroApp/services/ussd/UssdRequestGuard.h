#pragma once
// One USSD request at a time, for the windows that ask the operator through
// the modem: the network answers within seconds, the modem's own wait is
// longer, and an answer it never delivers (the modem went away) must not
// hold the window. While a request runs a second one is refused; its answer
// is passed on once, unless the time-out came first, the request was
// cancelled or the guard is gone; then a late answer is dropped.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/scheduler/Scheduler.h"

namespace pn {

class UssdRequestGuard {
  public:
    static constexpr platform::Duration kAnswerTimeout{30000};

    explicit UssdRequestGuard(platform::Scheduler& scheduler, platform::Duration timeout = kAnswerTimeout);
    ~UssdRequestGuard();
    UssdRequestGuard(const UssdRequestGuard&) = delete;
    UssdRequestGuard& operator=(const UssdRequestGuard&) = delete;

    platform::Duration timeout() const { return state_->timeout; }
    // A request waits for its answer.
    bool running() const { return state_->running; }

    // Starts a request and its time-out; none, and nothing changes, while
    // another runs. Hand the handler answered to the modem (when the modem
    // does not take the request, cancel()). The request has ended before
    // `answered` or `timedOut` runs, so either may start the next one.
    template <typename Answer>
    std::optional<std::function<void(const Answer&)>> start(std::function<void(const Answer&)> answered,
                                                            std::function<void()> timedOut);

    // Drops the request under way: neither its answer nor its time-out runs.
    void cancel();

  private:
    struct State {
        platform::Scheduler& scheduler;
        platform::Duration timeout;
        bool running = false;
        int request = 0;
        platform::TimerId timer = 0;
    };

    // Starts request number n (returned) with its timer.
    int begin(std::function<void()> timedOut);
    // Ends the request when it is still the one awaited; false when it is not.
    static bool end(State& state, int request);

    std::shared_ptr<State> state_;
};

template <typename Answer>
std::optional<std::function<void(const Answer&)>> UssdRequestGuard::start(
    std::function<void(const Answer&)> answered, std::function<void()> timedOut) {
    if (running()) return std::nullopt;
    const int request = begin(std::move(timedOut));
    // The modem may keep the handler past the guard's life.
    return [awaited = std::weak_ptr<State>(state_), request,
            answered = std::move(answered)](const Answer& answer) {
        const std::shared_ptr<State> state = awaited.lock();
        if (!state || !end(*state, request)) return;
        answered(answer);
    };
}

}  // namespace pn

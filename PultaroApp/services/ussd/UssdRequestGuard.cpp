/*
 * Numbers the requests so that an answer or time-out counts only for the one still awaited. The
 * state is shared, and the handlers hold it weakly, so they may outlive the guard.
 */
#include "PultaroApp/services/ussd/UssdRequestGuard.h"

#include <utility>

namespace pn {

UssdRequestGuard::UssdRequestGuard(platform::Scheduler& scheduler, platform::Duration timeout)
    : state_(std::make_shared<State>(State{scheduler, timeout})) {}

UssdRequestGuard::~UssdRequestGuard() { cancel(); }

// Expects that no request is running; start() checks this.
int UssdRequestGuard::begin(std::function<void()> timedOut) {
    state_->running = true;
    const int request = ++state_->request;
    state_->timer = state_->scheduler.after(
        state_->timeout, [awaited = std::weak_ptr<State>(state_), request, timedOut = std::move(timedOut)] {
            const std::shared_ptr<State> state = awaited.lock();
            if (!state || state->request != request) return;
            state->timer = 0;  // fired: nothing left to cancel
            if (!end(*state, request)) return;
            if (timedOut) timedOut();
        });
    return request;
}

bool UssdRequestGuard::end(State& state, int request) {
    // Whichever of answer and time-out comes first clears `running`, so the other fails here.
    if (!state.running || state.request != request) return false;
    state.running = false;
    if (state.timer != 0) state.scheduler.cancel(std::exchange(state.timer, 0));
    return true;
}

void UssdRequestGuard::cancel() {
    State& state = *state_;
    if (!state.running) return;
    // The new number also disowns the old handlers: cancelling request 1 makes it 2, the next one
    // is 3, and a late answer to 1 matches neither.
    ++state.request;
    state.running = false;
    if (state.timer != 0) state.scheduler.cancel(std::exchange(state.timer, 0));
}

}  // namespace pn

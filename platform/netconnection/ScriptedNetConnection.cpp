/*
 * Plays lists of timed statuses in place of a real connection. start() and stop() hand their list
 * to play(), which applies steps due at once within the call and puts the rest on the scheduler;
 * each of them, like an adopted link, goes through changeStatus(), the one place that sets the
 * status and tells the callback.
 */
#include "platform/netconnection/ScriptedNetConnection.h"

namespace platform {

ScriptedNetConnection::ScriptedNetConnection(Scheduler& scheduler)
    : scheduler_(scheduler),
      startSteps_{{Duration::zero(), NetConnectionStatus::Connecting},
                  {Duration(1000), NetConnectionStatus::Connected}},
      stopSteps_{{Duration::zero(), NetConnectionStatus::Disconnecting},
                 {Duration(100), NetConnectionStatus::Disconnected}} {}

// The scheduled steps capture `this`, so none may outlive the object.
ScriptedNetConnection::~ScriptedNetConnection() { cancelSteps(); }

void ScriptedNetConnection::changeStatus(NetConnectionStatus status) {
    if (status == status_) return;
    status_ = status;
    // Set before the callback runs, so that connectTime() already counts from this connection when
    // the callback asks.
    if (status == NetConnectionStatus::Connected) connectedAt_ = scheduler_.clock().monotonicNow();
    if (callback_) {
        StatusCallback callback = callback_;  // the callback may replace itself
        callback(status);
    }
}

bool ScriptedNetConnection::start(const plist::Dictionary& userOptions) {
    // Refused calls are counted and their options kept too.
    ++startCount_;
    lastUserOptions_ = userOptions;
    if (!startResult_ || status_ != NetConnectionStatus::Disconnected) return false;
    play(startSteps_);
    return true;
}

bool ScriptedNetConnection::adoptLeftRunning() {
    if (!leftLinkUp_ || status_ != NetConnectionStatus::Disconnected) return false;
    changeStatus(NetConnectionStatus::Connected);
    return true;
}

bool ScriptedNetConnection::stop() {
    ++stopCount_;
    if (!stopResult_) return false;
    if (status_ == NetConnectionStatus::Disconnected) return true;
    play(stopSteps_);
    return true;
}

std::optional<NetConnectionStatistics> ScriptedNetConnection::statistics() const {
    if (status_ != NetConnectionStatus::Connected) return std::nullopt;
    return statistics_;
}

std::optional<std::chrono::steady_clock::duration> ScriptedNetConnection::connectTime() const {
    if (status_ != NetConnectionStatus::Connected) return std::nullopt;
    return scheduler_.clock().monotonicNow() - connectedAt_;
}

// A new sequence replaces what is left of the one before.
void ScriptedNetConnection::play(const std::vector<Step>& steps) {
    cancelSteps();
    Duration at = Duration::zero();
    for (const Step& step : steps) {
        // Delays add up: steps of 0 and 100 ms run at 0, within this call, and at 100 ms.
        at += step.after;
        const NetConnectionStatus status = step.status;
        if (at == Duration::zero()) {
            changeStatus(status);
        } else {
            pending_.push_back(scheduler_.after(at, [this, status] { changeStatus(status); }));
        }
    }
}

void ScriptedNetConnection::cancelSteps() {
    // Ids of steps that have already run are still in the list and are cancelled along with the
    // rest.
    for (TimerId id : pending_) scheduler_.cancel(id);
    pending_.clear();
}

}  // namespace platform

/*
 * Carries one dial-up attempt from an accepted begin() to its end. begin() arms the start delay,
 * startLink() arms the time-outs and starts the link, and from there link events, timers or a
 * cancel lead into finish(). The state guards every entry: an event or time-out that doesn't fit
 * the current state is dropped, which keeps late reports from ending an attempt twice.
 */
#include "PultaroApp/modem/dialup/DialupAttempt.h"

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "logcore/LCLogMacros.h"

namespace pn {

// The timers' handlers capture this object, so none may outlive it. An attempt still running is
// dropped without a callback, and its link isn't stopped here.
DialupAttempt::~DialupAttempt() { cancelTimers(); }

bool DialupAttempt::begin(DialupLink& link, const Timing& timing, QVariantMap request,
                          KVDeviceConnectionDelegate* delegate, bool iterate) {
    if (isRunning()) return false;
    state_ = State::Waiting;
    link_ = &link;
    timing_ = timing;
    request_ = std::move(request);
    delegate_ = delegate;
    iterate_ = iterate;
    startTimer_ = scheduler_.after(timing_.startDelay, [this] {
        startTimer_ = 0;
        startLink();
    });
    return true;
}

void DialupAttempt::startLink() {
    if (state_ != State::Waiting) return;
    state_ = State::Started;
    // Both time-outs are armed before the link starts, because start() may report events at once
    // and finish() must find the timers to cancel them.
    if (timing_.connectingDeadline) {
        connectingTimer_ = scheduler_.after(*timing_.connectingDeadline, [this] {
            connectingTimer_ = 0;
            if (state_ == State::Started) fail("not seen connecting in time");
        });
    }
    if (timing_.limit) {
        limitTimer_ = scheduler_.after(*timing_.limit, [this] {
            limitTimer_ = 0;
            fail("still not connected at the attempt's limit");
        });
    }
    const std::optional<DialupLink::Refusal> refused = link_->start(*this);
    if (refused && state_ != State::Idle) {
        // Nothing was started: whatever runs (a link already up) is not ours to stop.
        state_ = State::Waiting;
        finish(false, refused->reason, refused->error);
    }
}

void DialupAttempt::linkConnecting() {
    if (state_ == State::Started) state_ = State::Connecting;
}

void DialupAttempt::linkConnected() {
    if (state_ == State::Started || state_ == State::Connecting) finish(true, nullptr, std::nullopt);
}

void DialupAttempt::linkDisconnected() {
    // Before it was seen connecting, the link reading down is its start still to come.
    if (state_ == State::Connecting) fail("disconnected while connecting");
}

void DialupAttempt::linkFailed(const char* reason, const std::optional<Error>& error) {
    if (state_ == State::Started || state_ == State::Connecting) fail(reason, error);
}

// Unlike linkFailed(), this also ends an attempt still waiting for its start delay; the link is
// then not stopped, as it was never started.
void DialupAttempt::fail(const char* reason, const std::optional<Error>& error) {
    if (isRunning()) finish(false, reason, error);
}

void DialupAttempt::finish(bool succeeded, const char* reason, const std::optional<Error>& error) {
    const bool started = state_ == State::Started || state_ == State::Connecting;
    // The members are emptied into locals before anything outside is called, since the delegate's
    // callback may begin the next attempt and fill them again. The state is already idle when the
    // link is stopped, so events it reports meanwhile are ignored.
    cancelTimers();
    state_ = State::Idle;
    DialupLink* link = link_;
    link_ = nullptr;
    const QVariantMap request = std::move(request_);
    request_.clear();
    KVDeviceConnectionDelegate* delegate = delegate_;
    delegate_ = nullptr;
    if (!succeeded) {
        LC_LOG_ERROR("Connection failed: %s", reason);
        if (started) link->stop();
    }
    if (endHandler_) endHandler_(succeeded);
    reportDialupOutcome(delegate, request, iterate_, succeeded, error);
}

void DialupAttempt::cancelTimers() {
    // Zero means not armed. Each timer's handler zeroes its own id first, so an attempt ended by a
    // time-out cancels only the other timers.
    for (platform::TimerId* timer : {&startTimer_, &connectingTimer_, &limitTimer_}) {
        if (*timer != 0) scheduler_.cancel(*timer);
        *timer = 0;
    }
}

void reportDialupOutcome(KVDeviceConnectionDelegate* delegate, const QVariantMap& request, bool iterate,
                         bool succeeded, const std::optional<Error>& error) {
    if (!delegate) return;
    if (succeeded)
        delegate->deviceConnectionSucceedToProfile(request);
    else if (iterate)
        delegate->deviceSmartConnectionFailed_NextProfile(request, error);
    else
        delegate->deviceConnectionFailedToProfile(request, error);
}

}  // namespace pn

/*
 * Dials by sending the connect commands one after another, each after the previous one's OK, then
 * polls until both the modem's call and the data port's interface are up. Each answer handler
 * carries the generation of its start; start() and stop() both raise the number, so an answer that
 * arrives late finds a mismatch and is dropped.
 */
#include "PultaroApp/modem/dialup/IpContextDialupLink.h"

#include "logcore/LCLogMacros.h"

namespace pn {

IpContextDialupLink::IpContextDialupLink(platform::Scheduler& scheduler, Modem modem, Timing timing)
    : scheduler_(scheduler), modem_(std::move(modem)), timing_(timing) {}

IpContextDialupLink::~IpContextDialupLink() {
    if (step_ != 0) scheduler_.cancel(step_);
}

// Never refuses: a command that fails is reported later through the events.
std::optional<DialupLink::Refusal> IpContextDialupLink::start(DialupLinkEvents& events) {
    events_ = &events;
    ++generation_;
    checks_ = 0;
    send(0);
    return std::nullopt;
}

// Sends line `index` and continues with the next from its answer. With two lines, send(0) leads to
// send(1), and send(2) finds none left and begins the status checks.
void IpContextDialupLink::send(std::size_t index) {
    const std::vector<std::string> lines = ndis::connectCommands(ndis::Family::Corvent, texts_);
    if (index >= lines.size()) {
        LC_LOG_INFO("checking status");
        checkStatus();
        return;
    }
    // The context's definition carries no secret; the connect command does.
    const std::string secret = index > 0 ? texts_.password : std::string();
    modem_.send(lines[index], secret, [this, index, generation = generation_](const std::optional<QString>& answer) {
        if (!events_ || generation != generation_) return;
        if (answer)
            send(index + 1);
        else
            fail("context cmd failed");
    });
}

void IpContextDialupLink::checkStatus() {
    step_ = 0;
    ++checks_;
    modem_.send(ndis::stateQuery(ndis::Family::Corvent), {},
                [this, generation = generation_](const std::optional<QString>& answer) {
                    if (!events_ || generation != generation_) return;
                    const std::optional<bool> up =
                        answer ? ndis::callIsUp(ndis::Family::Corvent, answer->toStdString()) : std::nullopt;
                    // An unreadable or failed status ends the attempt at once; only a readable
                    // "not up yet" is worth another check.
                    if (!up) {
                        fail("status cmd failed");
                        return;
                    }
                    const bool linkUp = modem_.linkIsUp();
                    LC_LOG_INFO("Success = %d", *up && linkUp ? 1 : 0);
                    if (*up && linkUp) {
                        // Cleared before the call, because the attempt's callback may start this
                        // link again and set it anew.
                        DialupLinkEvents* events = events_;
                        events_ = nullptr;
                        events->linkConnected();
                        return;
                    }
                    // With 5 checks and a pause of 2000 ms, the pause runs four times, so the last
                    // check comes at least 8 seconds after the first.
                    if (checks_ >= timing_.statusChecks) {
                        fail("the call is not up after the last status check");
                        return;
                    }
                    step_ = scheduler_.after(timing_.statusCheckPause, [this, generation] {
                        step_ = 0;
                        if (events_ && generation == generation_) checkStatus();
                    });
                });
}

void IpContextDialupLink::fail(const char* reason) {
    // The attempt stops this link as it ends: the call is ended there.
    events_->linkFailed(reason);
}

// Runs even when no events are followed any more, so a call that already connected is ended too.
void IpContextDialupLink::stop() {
    events_ = nullptr;
    ++generation_;
    if (step_ != 0) scheduler_.cancel(step_);
    step_ = 0;
    // Queued behind the start's own commands, the end follows them.
    modem_.endCall(std::move(stopped_));
    // A moved-from function has no specified content; clearing it keeps the handler to this one
    // stop.
    stopped_ = nullptr;
}

}  // namespace pn

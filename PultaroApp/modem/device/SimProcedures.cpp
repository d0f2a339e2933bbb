/*
 * Turns the modem's answers about PIN, PUK and PIN lock into two numeric states and two flags, and
 * signals their changes. A command that carries a PIN or PUK goes through runPinCommand(), which
 * re-reads the SIM state before the caller picks its result from the error text and that fresh
 * state. The lock query can outlive its call: pinLockStep() schedules itself again, and
 * pinLockGeneration_ tells an older chain to stop.
 */
#include "PultaroApp/modem/device/SimProcedures.h"

#include <QPointer>

#include "PultaroApp/modem/answers/FacilityLockAnswer.h"
#include "PultaroApp/modem/answers/PinStatusAnswer.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/device/CommandChannel.h"
#include "PultaroApp/modem/device/PropertyChange.h"
#include "logcore/LCLogMacros.h"

namespace pn {

namespace {

using Commands = KVATCommandBasicCommands;

// The state a PIN-lock change answers: the state read after it when it
// worked; otherwise what its error says, else whether a PUK was wanted already.
int lockChangeResult(const std::optional<QString>& failure, int pinStatus) {
    if (!failure) return pinStatus;
    if (answers::mentionsIncorrectPassword(*failure)) return SimProcedures::kPinStatusSimPin;
    if (answers::mentionsPukRequired(*failure)) return SimProcedures::kPinStatusSimPuk;
    // A failure that names neither cause still never reports success: with pinStatus 30 (ready)
    // the result is 10, and only 20 passes through as it is.
    return pinStatus == SimProcedures::kPinStatusSimPuk ? SimProcedures::kPinStatusSimPuk
                                                        : SimProcedures::kPinStatusSimPin;
}

}  // namespace

// The channel is held by reference, so it must outlive this object.
SimProcedures::SimProcedures(const CommandChannel& channel, std::function<void()> becameReady, QObject* parent)
    : QObject(parent), channel_(channel), becameReady_(std::move(becameReady)) {}

// ---- PIN state ----

void SimProcedures::setPinStatus(int status) { changeProperty(this, pinStatus_, status, &SimProcedures::pinStatusChanged); }

void SimProcedures::updatePinStatus() {
    const auto command = Commands::updatePinStatusCommand();
    const bool succeeded = channel_.execute(command);
    const QString answer = command->answerText();
    if (!succeeded) {
        // Only an error that says the SIM is unusable changes the state. After another failed
        // query, the last known state stays.
        if (answers::isSimUnusableError(answer)) {
            setPinStatus(kPinStatusSimFailure);
            changeProperty(this, isPinReady_, false, &SimProcedures::isPinReadyChanged);
        }
        return;
    }
    const std::optional<answers::PinStatus> status = answers::parsePinStatus(answer);
    bool ready = false;
    // An answer that doesn't parse is handled like Other: pinStatus_ keeps its value, but ready
    // stays false, so isPinReady_ drops.
    switch (status ? status->request : answers::SimRequest::Other) {
        case answers::SimRequest::SimPin:
            setPinStatus(kPinStatusSimPin);
            break;
        case answers::SimRequest::SimPuk:
            setPinStatus(kPinStatusSimPuk);
            break;
        case answers::SimRequest::Ready:
            // A repeated Ready answer doesn't run the callback again. pinStatus_ still holds the
            // old value here, so a callback that called updatePinStatus() would pass this test
            // once more and recurse.
            if (pinStatus_ != kPinStatusReady && becameReady_) becameReady_();
            setPinStatus(kPinStatusReady);
            ready = true;
            break;
        case answers::SimRequest::NetworkPin:
            setPinStatus(kPinStatusNetworkPin);
            break;
        case answers::SimRequest::Other:
            LC_LOG_VERBOSE("Invalid pin status detected");
            break;
    }
    changeProperty(this, isPinReady_, ready, &SimProcedures::isPinReadyChanged);
}

void SimProcedures::updatePinEnabledStatus(std::function<void(bool)> done) {
    // Raised before the first step, so a retry left from an earlier query finds a different
    // number. That query's done(false) comes when its timer fires, not now.
    ++pinLockGeneration_;
    pinLockStep(1, std::move(done));
}

void SimProcedures::pinLockStep(int attempt, std::function<void(bool)> done) {
    // Empty means no usable answer, which must stay distinct from a lock that was read as off.
    std::optional<bool> locked;
    if (channel_.isOpen()) {
        const auto command = Commands::updatePinEnabledStatusCommand();
        if (channel_.execute(command)) locked = answers::parseFacilityLockStatus(command->answerText());
    }
    if (locked) {
        changeProperty(this, isPinEnabled_, *locked, &SimProcedures::isPinEnabledChanged);
        changeProperty(this, pinEnabledStatus_, *locked ? kPinLockOn : kPinLockOff,
                       &SimProcedures::pinEnabledStatusChanged);
        if (done) done(true);
        return;
    }
    // Attempts 1 and 2 may each schedule another and attempt 3 gives up, so there are at most two
    // pauses. A closed port ends the query at once, even on the first attempt.
    if (attempt >= kPinLockAttempts || !channel_.isOpen()) {
        LC_LOG_VERBOSE("UpdatePinEnabledStatus error");
        if (done) done(false);
        return;
    }
    LC_LOG_VERBOSE("UpdatePinEnabledStatus retrying");
    const int generation = pinLockGeneration_;
    channel_.scheduler().after(kPinLockRetryPause, [self = QPointer<SimProcedures>(this), generation, attempt,
                                                    done = std::move(done)]() mutable {
        // The callback is told even when this object is gone, so `done` must not rely on it being
        // alive.
        if (!self || self->pinLockGeneration_ != generation) {
            if (done) done(false);
            return;
        }
        self->pinLockStep(attempt + 1, std::move(done));
    });
}

// ---- PIN commands ----

std::optional<QString> SimProcedures::runPinCommand(const std::shared_ptr<KVATCommand>& command, bool refreshLock) {
    // A refused PIN or PUK never reaches the modem: it reads as a failed command.
    const bool succeeded = command && channel_.execute(command);
    // The state is refreshed after a failure too, because a wrong entry can change what the SIM
    // asks for, as when the last PIN try makes it want the PUK. Only the first lock query happens
    // here; its retries run after the caller has its result.
    if (refreshLock) updatePinEnabledStatus();
    updatePinStatus();
    if (succeeded) return std::nullopt;
    return command ? command->answerText() : QString();
}

int SimProcedures::sendEnablePinCode(const QString& pin) {
    const auto failure = runPinCommand(Commands::sendEnablePinCommand(pin), true);
    return lockChangeResult(failure, pinStatus_);
}

int SimProcedures::sendDisablePinCode(const QString& pin) {
    const auto failure = runPinCommand(Commands::sendDisablePinCommand(pin), true);
    return lockChangeResult(failure, pinStatus_);
}

int SimProcedures::sendPin(const QString& pin) {
    // The command's error is ignored: the state read afterwards already tells whether the SIM
    // still wants the PIN, now wants the PUK, or is ready.
    runPinCommand(Commands::sendPinCommandWithCode(pin), false);
    return pinStatus_;
}

int SimProcedures::sendPuk(const QString& puk, const QString& newPin) {
    const auto failure = runPinCommand(Commands::sendPukCommandWithCode(puk, newPin), false);
    // Any error text counts as a refused PUK, whatever state was read. A failure with empty text,
    // as from a command that was not built, falls through to the state.
    if (failure && (answers::mentionsIncorrectPassword(*failure) ||
                    failure->contains(QLatin1String("error"), Qt::CaseInsensitive)))
        return kPinStatusSimPuk;
    return pinStatus_;
}

int SimProcedures::sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) {
    const auto failure = runPinCommand(Commands::sendChangeOldPinCommand(oldPin, newPin), false);
    // The error decides before the state here, since a SIM that is already unlocked can still read
    // ready (30) after a wrong old PIN.
    if (failure && answers::mentionsIncorrectPassword(*failure)) return kPinStatusSimPin;
    if (failure && answers::mentionsPukRequired(*failure)) return kPinStatusSimPuk;
    return pinStatus_;
}

}  // namespace pn

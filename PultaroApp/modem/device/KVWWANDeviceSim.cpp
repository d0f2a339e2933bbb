// The modem's SIM and radio procedures: PIN state, PIN lock, the PIN and PUK
// commands, radio on and off, and turning the modem on and off.

#include <QPointer>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/FacilityLockAnswer.h"
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"
#include "PultaroApp/modem/answers/PinStatusAnswer.h"
#include "PultaroApp/shell/UserAlerts.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

using Commands = KVATCommandBasicCommands;

namespace {

// A null command and a command without a response both read as an empty string, so a refused PIN
// command can be passed in without a check.
QString answerOf(const std::shared_ptr<KVATCommand>& command) {
    return command ? command->response().value_or(QString()) : QString();
}

// The state a PIN-lock change answers: the state read after it when it
// worked; otherwise what its error says, else whether a PUK was wanted already.
int lockChangeResult(const std::optional<QString>& failure, int pinStatus) {
    if (!failure) return pinStatus;
    // The incorrect-password text is tested before the PUK text, so an error that mentions both
    // answers SIM PIN.
    if (pn::answers::mentionsIncorrectPassword(*failure)) return KVWWANDevice::kPinStatusSimPin;
    if (pn::answers::mentionsPukRequired(*failure)) return KVWWANDevice::kPinStatusSimPuk;
    return pinStatus == KVWWANDevice::kPinStatusSimPuk ? KVWWANDevice::kPinStatusSimPuk
                                                       : KVWWANDevice::kPinStatusSimPin;
}

}  // namespace

// ---- Radio ----

void KVWWANDevice::sendEnableRadioCommand() {
    // The result is not checked here. The two reads that follow tell what state the modem is
    // really in.
    execute(Commands::sendEnableRadioCommand());
    updatePinStatus();
    updateRadioStatus();
}

void KVWWANDevice::sendDisableRadioCommand() {
    if (execute(Commands::sendDisableRadioCommand())) {
        // The radio may take a moment to go down: read it again later too.
        services_.scheduler.after(kRadioOffRecheckDelay, [self = QPointer<KVWWANDevice>(this)] {
            // The QPointer turns null when the device is destroyed, so a recheck that outlives it
            // does nothing.
            if (self) self->updateRadioStatus();
        });
        updateRadioStatus();
        return;
    }
    LC_LOG_VERBOSE("Error in DisableRadioStatus");
    setRadioEnabled(false);
    setNetworkRegistrationStatus(kRegistrationUndetermined);
}

void KVWWANDevice::updateRadioStatus() {
    // Nothing is asked of a sleeping modem.
    if (!isOpen() || !controlPort_->hibernation()) return;
    const auto command = Commands::sendUpdateRadioStatusCommand();
    // A failed command or an answer that does not parse leaves the radio flag and the registration
    // state as they were.
    if (!execute(command)) {
        LC_LOG_VERBOSE("Error in updateRadioStatus");
        return;
    }
    const std::optional<int> level = pn::answers::parseFunctionality(answerOf(command));
    if (!level) {
        LC_LOG_VERBOSE("Error in updateRadioStatus2");
        return;
    }
    // Only the radio-off branch touches the registration: a radio that is off has none, while a
    // radio that is on says nothing about it yet.
    if (pn::answers::isRadioOffFunctionality(*level)) {
        setRadioEnabled(false);
        setNetworkRegistrationStatus(kRegistrationUndetermined);
    } else {
        setRadioEnabled(true);
    }
}

void KVWWANDevice::restartNetworkRegistrationStatus() { setNetworkRegistrationStatus(kRegistrationUndetermined); }

void KVWWANDevice::setRadioEnabled(bool enabled) {
    change(isRadioEnabled_, enabled, &KVWWANDevice::isRadioEnabledChanged);
}

// ---- Turning on and off ----

void KVWWANDevice::turnOnDevice(std::function<void(bool)> done) {
    // The new number ends an older turn-on that is still waiting for its next SIM read: its
    // callback gets false. This comes before the isOpen() test, so a call on a closed modem ends
    // the older one too.
    ++turnOnGeneration_;
    if (!isOpen()) {
        if (done) done(false);
        return;
    }
    // The radio is asked on once before the first PIN read, and turnOnStep() asks again when the
    // SIM has answered.
    sendEnableRadioCommand();
    turnOnStep(1, std::move(done));
}

// Each call makes one PIN read, and a slow SIM leads to another call after kSlowSimPause. Attempts
// count from 1, so a limit of 3 would mean three reads with two pauses between them. A true result
// means that the SIM answered, not that it is ready: a SIM waiting for its PIN gives true as well.
void KVWWANDevice::turnOnStep(int attempt, std::function<void(bool)> done) {
    // This holds done by reference, so it must not be called once done has been moved into the
    // retry below. That path returns without using it.
    auto finish = [&done](bool answered) {
        if (done) done(answered);
    };
    if (!isOpen()) {
        LC_LOG_VERBOSE("Turning on ended: the modem is not there any more");
        finish(false);
        return;
    }
    updatePinStatus();
    // A read that fails without a SIM-unusable error leaves pinStatus_ alone, so this tests the
    // last known state.
    const bool noAnswer = pinStatus_ == kPinStatusUnknown || pinStatus_ == kPinStatusSimFailure;
    if (!noAnswer) {
        sendEnableRadioCommand();
        finish(true);
        return;
    }
    LC_LOG_VERBOSE("Error possible slow SIM");
    if (attempt < kTurnOnPinReads) {
        // The number is copied now and compared after the pause, which shows whether another
        // turn-on or a turn-off came in between.
        const int generation = turnOnGeneration_;
        services_.scheduler.after(kSlowSimPause, [self = QPointer<KVWWANDevice>(this), generation, attempt,
                                                  done = std::move(done)]() mutable {
            // The self test must come first, because the generation cannot be read from a
            // destroyed device. Either way the caller still gets its answer.
            if (!self || self->turnOnGeneration_ != generation) {
                if (done) done(false);
                return;
            }
            self->turnOnStep(attempt + 1, std::move(done));
        });
        return;
    }
    // The reads are used up. A SIM failure takes the radio down, while a state that is still
    // unknown only repeats the enable command. Both answer false.
    if (pinStatus_ == kPinStatusSimFailure) {
        LC_LOG_VERBOSE("SIM failure after %d reads: the radio goes off", kTurnOnPinReads);
        // Without an alert service the message is skipped, but the radio still goes off.
        if (services_.alerts != nullptr) {
            services_.alerts->runModalAlert(localized(QStringLiteral("error.sim.failure.title")),
                                            localized(QStringLiteral("error.sim.failure.msg")),
                                            localized(QStringLiteral("button.label.accept")), QString());
        }
        sendDisableRadioCommand();
        finish(false);
        return;
    }
    sendEnableRadioCommand();
    finish(false);
}

void KVWWANDevice::turnOffDevice() {
    ++turnOnGeneration_;  // a turn-on still waiting for the SIM stops here
    services_.center.post(kNotificationTrafficAlertChanged, platform::senderOf(this));
    // The radio goes off once the link has gone (or the wait for it ended).
    const QPointer<KVWWANDevice> self(this);
    // The callback's bool is ignored, so the radio goes off whether or not the disconnection
    // succeeded.
    disconnectAndTurnOff([self](bool) {
        if (!self) return;
        self->sendDisableRadioCommand();
        // Posted after the radio command has run, so observers hear of it when the command is
        // already behind them.
        self->services_.center.post(kTurningOffDevice, platform::senderOf(self.data()));
    });
}

// ---- PIN state ----

void KVWWANDevice::setPinStatus(int status) { change(pinStatus_, status, &KVWWANDevice::pinStatusChanged); }

void KVWWANDevice::updatePinStatus() {
    const auto command = Commands::updatePinStatusCommand();
    const bool succeeded = execute(command);
    const QString answer = answerOf(command);
    if (!succeeded) {
        // Only an error that says the SIM is unusable changes the state. After other failures,
        // such as a missing answer, the last state and readiness stay.
        if (pn::answers::isSimUnusableError(answer)) {
            setPinStatus(kPinStatusSimFailure);
            change(isPinReady_, false, &KVWWANDevice::isPinReadyChanged);
        }
        return;
    }
    const std::optional<pn::answers::PinStatus> status = pn::answers::parsePinStatus(answer);
    bool ready = false;
    // An answer that does not parse is handled as Other: pinStatus_ keeps its value, but
    // isPinReady_ still becomes false below.
    switch (status ? status->request : pn::answers::SimRequest::Other) {
        case pn::answers::SimRequest::SimPin:
            setPinStatus(kPinStatusSimPin);
            break;
        case pn::answers::SimRequest::SimPuk:
            setPinStatus(kPinStatusSimPuk);
            break;
        case pn::answers::SimRequest::Ready:
            // The old state must be compared before setPinStatus() overwrites it. With the two
            // lines swapped, the test would not see the change to ready.
            if (pinStatus_ != kPinStatusReady) updateAfterPinProperties();
            setPinStatus(kPinStatusReady);
            ready = true;
            break;
        case pn::answers::SimRequest::NetworkPin:
            setPinStatus(kPinStatusNetworkPin);
            break;
        case pn::answers::SimRequest::Other:
            LC_LOG_VERBOSE("Invalid pin status detected");
            break;
    }
    change(isPinReady_, ready, &KVWWANDevice::isPinReadyChanged);
}

bool KVWWANDevice::updateAfterPinProperties() {
    LC_LOG_VERBOSE("After pin");
    return true;
}

void KVWWANDevice::updatePinEnabledStatus(std::function<void(bool)> done) {
    // As with turning on, a newer request makes a waiting retry of an older one answer false and
    // stop.
    ++pinLockGeneration_;
    pinLockStep(1, std::move(done));
}

// The first attempt runs within the caller's own call, so done may be called before
// updatePinEnabledStatus() returns. Later attempts run from the scheduler.
void KVWWANDevice::pinLockStep(int attempt, std::function<void(bool)> done) {
    // Stays empty when the modem is closed, the command fails or the answer does not parse. An
    // empty value is therefore "not known", which differs from "not locked".
    std::optional<bool> locked;
    if (isOpen()) {
        const auto command = Commands::updatePinEnabledStatusCommand();
        if (execute(command)) locked = pn::answers::parseFacilityLockStatus(answerOf(command));
    }
    if (locked) {
        // The bool and the status value carry the same answer in two forms, so they must be set
        // together.
        change(isPinEnabled_, *locked, &KVWWANDevice::isPinEnabledChanged);
        change(pinEnabledStatus_, *locked ? kPinLockOn : kPinLockOff, &KVWWANDevice::pinEnabledStatusChanged);
        if (done) done(true);
        return;
    }
    // A closed modem ends the attempts at once, since waiting would not help this request. The
    // lock state known before is kept.
    if (attempt >= kPinLockAttempts || !isOpen()) {
        LC_LOG_VERBOSE("UpdatePinEnabledStatus error");
        if (done) done(false);
        return;
    }
    LC_LOG_VERBOSE("UpdatePinEnabledStatus retrying");
    const int generation = pinLockGeneration_;
    services_.scheduler.after(kPinLockRetryPause, [self = QPointer<KVWWANDevice>(this), generation, attempt,
                                                   done = std::move(done)]() mutable {
        if (!self || self->pinLockGeneration_ != generation) {
            if (done) done(false);
            return;
        }
        self->pinLockStep(attempt + 1, std::move(done));
    });
}

// ---- PIN commands ----

std::optional<QString> KVWWANDevice::runPinCommand(const std::shared_ptr<KVATCommand>& command, bool refreshLock) {
    // A refused PIN or PUK never reaches the modem: it reads as a failed command.
    const bool succeeded = command && execute(command);
    // Both reads happen after a failure too, because a wrong code can change what the SIM asks
    // for. The PIN state is read last, so callers find a fresh pinStatus_ when this returns.
    if (refreshLock) updatePinEnabledStatus();
    updatePinStatus();
    // No value means success. An empty string is still a failure, one that came without text.
    if (succeeded) return std::nullopt;
    return answerOf(command);
}

int KVWWANDevice::sendEnablePinCode(const QString& pin) {
    const auto failure = runPinCommand(Commands::sendEnablePinCommand(pin), true);
    // This stays a separate statement: pinStatus_ must be read after runPinCommand() has refreshed
    // it, and C++ does not fix the order in which arguments of one call are evaluated.
    return lockChangeResult(failure, pinStatus_);
}

int KVWWANDevice::sendDisablePinCode(const QString& pin) {
    const auto failure = runPinCommand(Commands::sendDisablePinCommand(pin), true);
    return lockChangeResult(failure, pinStatus_);
}

int KVWWANDevice::sendPin(const QString& pin) {
    // The error text is dropped. The state read after the command is the whole answer.
    runPinCommand(Commands::sendPinCommandWithCode(pin), false);
    return pinStatus_;
}

int KVWWANDevice::sendPuk(const QString& puk, const QString& newPin) {
    const auto failure = runPinCommand(Commands::sendPukCommandWithCode(puk, newPin), false);
    // A plain "ERROR" in upper or lower case is enough to answer SIM PUK. A refused PUK or PIN
    // gives an empty text, matches neither test and falls through to the state just read.
    if (failure && (pn::answers::mentionsIncorrectPassword(*failure) ||
                    failure->contains(QLatin1String("error"), Qt::CaseInsensitive)))
        return kPinStatusSimPuk;
    return pinStatus_;
}

int KVWWANDevice::sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) {
    const auto failure = runPinCommand(Commands::sendChangeOldPinCommand(oldPin, newPin), false);
    // The text of the error decides before the state read does. A failure that names neither
    // cause, or a refused PIN, answers pinStatus_.
    if (failure && pn::answers::mentionsIncorrectPassword(*failure)) return kPinStatusSimPin;
    if (failure && pn::answers::mentionsPukRequired(*failure)) return kPinStatusSimPuk;
    return pinStatus_;
}

// The modem's radio on and off, turning the modem on and off, and its SIM
// procedures, which SimProcedures carries out.

#include <QPointer>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

// ---- Radio ----

void KVWWANDevice::sendEnableRadioCommand() {
    execute(KVATCommandBasicCommands::sendEnableRadioCommand());
    updatePinStatus();
    updateRadioStatus();
}

void KVWWANDevice::sendDisableRadioCommand() { registration_->sendDisableRadioCommand(); }

void KVWWANDevice::updateRadioStatus() { registration_->updateRadioStatus(); }

void KVWWANDevice::restartNetworkRegistrationStatus() { registration_->restartNetworkRegistrationStatus(); }

// ---- Turning on and off ----

void KVWWANDevice::turnOnDevice(std::function<void(bool)> done) {
    ++turnOnGeneration_;
    if (!isOpen()) {
        if (done) done(false);
        return;
    }
    sendEnableRadioCommand();
    turnOnStep(1, std::move(done));
}

void KVWWANDevice::turnOnStep(int attempt, std::function<void(bool)> done) {
    auto finish = [&done](bool answered) {
        if (done) done(answered);
    };
    if (!isOpen()) {
        LC_LOG_VERBOSE("Turning on ended: the modem is not there any more");
        finish(false);
        return;
    }
    updatePinStatus();
    const bool noAnswer = pinStatus() == kPinStatusUnknown || pinStatus() == kPinStatusSimFailure;
    if (!noAnswer) {
        sendEnableRadioCommand();
        finish(true);
        return;
    }
    LC_LOG_VERBOSE("Error possible slow SIM");
    if (attempt < kTurnOnPinReads) {
        const int generation = turnOnGeneration_;
        services_.scheduler.after(kSlowSimPause, [self = QPointer<KVWWANDevice>(this), generation, attempt,
                                                  done = std::move(done)]() mutable {
            if (!self || self->turnOnGeneration_ != generation) {
                if (done) done(false);
                return;
            }
            self->turnOnStep(attempt + 1, std::move(done));
        });
        return;
    }
    if (pinStatus() == kPinStatusSimFailure) {
        LC_LOG_VERBOSE("SIM failure after %d reads: the radio goes off", kTurnOnPinReads);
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
    disconnectAndTurnOff([self](bool) {
        if (!self) return;
        self->sendDisableRadioCommand();
        self->services_.center.post(kTurningOffDevice, platform::senderOf(self.data()));
    });
}

// ---- SIM ----

void KVWWANDevice::updatePinStatus() { sim_->updatePinStatus(); }

bool KVWWANDevice::updateAfterPinProperties() {
    LC_LOG_VERBOSE("After pin");
    return true;
}

void KVWWANDevice::updatePinEnabledStatus(std::function<void(bool)> done) {
    sim_->updatePinEnabledStatus(std::move(done));
}

int KVWWANDevice::sendPin(const QString& pin) { return sim_->sendPin(pin); }

int KVWWANDevice::sendPuk(const QString& puk, const QString& newPin) { return sim_->sendPuk(puk, newPin); }

int KVWWANDevice::sendEnablePinCode(const QString& pin) { return sim_->sendEnablePinCode(pin); }

int KVWWANDevice::sendDisablePinCode(const QString& pin) { return sim_->sendDisablePinCode(pin); }

int KVWWANDevice::sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) {
    return sim_->sendChangeOldPinCommand(oldPin, newPin);
}

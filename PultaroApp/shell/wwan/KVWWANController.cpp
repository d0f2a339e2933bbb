/*
 * Takes a modem into use and steers its dialogs, radio and sleep. initializeModem gains control of
 * the modem, sends it down the unlock road or parks it while unlockHeld_ is set, and starts the
 * repeating maintenance. unlockDevice reads the SIM, asks for PIN or PUK and reports a bool to
 * afterUnlock, which sets the modem up or turns it off. User actions and sleep notes ask modem()
 * for the current modem and do nothing without one. Dialogs are made at first use and then kept,
 * so PIN and PUK fields are cleared before a run.
 */
#include "PultaroApp/shell/wwan/KVWWANController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/UserAlerts.h"
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"
#include "PultaroApp/shell/wwan/KVSimCodeDialogs.h"
#include "PultaroApp/shell/wwan/KVWWANDeviceModem.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/shell/wwan/TechnologyModes.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

using pn::localizedText;

namespace {

constexpr int kSimPin = KVWWANDevice::kPinStatusSimPin;
constexpr int kSimPuk = KVWWANDevice::kPinStatusSimPuk;
constexpr int kReady = KVWWANDevice::kPinStatusReady;
constexpr int kSimFailure = KVWWANDevice::kPinStatusSimFailure;

bool isAnsweredState(int state) { return state == kSimPin || state == kSimPuk || state == kReady; }


}  // namespace

KVWWANController::KVWWANController(KVWWANControllerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // The menu is first made for no device; afterUnlock makes it again with the modem.
    createDeviceMenuForDevice(nullptr);
}

KVWWANController::~KVWWANController() {
    // The maintenance callback holds a bare this, so its timer must not outlive the controller.
    // The pause in rereadFailingSim is not cancelled here, as its callback checks a QPointer.
    services_.scheduler.cancel(maintenanceTimer_);
    services_.scheduler.cancel(registrationUpdateTimer_);
}

std::function<std::shared_ptr<KVWWANModem>()> KVWWANController::currentModemOf(const KVNetworkManager& manager) {
    // The returned function can be kept longer than the manager lives; it then answers null
    // instead of following a dead pointer.
    QPointer<const KVNetworkManager> held(&manager);
    return [held]() -> std::shared_ptr<KVWWANModem> {
        if (!held) return nullptr;
        return KVWWANDeviceModem::viewOf(held->wwanDevice());
    };
}

std::function<QString()> KVWWANController::actualProfileOf(const KVNetworkManager& manager) {
    QPointer<const KVNetworkManager> held(&manager);
    return [held] { return held ? held->actualProfile() : QString(); };
}

std::shared_ptr<KVWWANModem> KVWWANController::modem() const {
    return services_.currentModem ? services_.currentModem() : nullptr;
}

int KVWWANController::run(KVWWANDeviceWindowControllerBase& dialog, const std::shared_ptr<KVWWANModem>& modem) {
    // Without a canShowDialogs service a display is assumed. With none to show on, kClosed comes
    // back, which the unlock road treats as the user giving up.
    if (services_.canShowDialogs && !services_.canShowDialogs()) {
        const QByteArray title = dialog.window()->windowTitle().toUtf8();
        LC_LOG_WARN("No display to ask on: \"%s\" taken as closed", title.constData());
        return KVWWANDeviceWindowControllerBase::kClosed;
    }
    return dialog.runForDevice(modem);
}

KVAskPinWindowController& KVWWANController::askPin() {
    if (!askPin_)
        askPin_ = std::make_unique<KVAskPinWindowController>(services_.center, &services_.alerts,
                                                             services_.parentWindow);
    return *askPin_;
}

KVInsertPukWindowController& KVWWANController::insertPuk() {
    if (!insertPuk_)
        insertPuk_ = std::make_unique<KVInsertPukWindowController>(services_.center, &services_.alerts,
                                                                   services_.parentWindow);
    return *insertPuk_;
}

KVChangePinWindowController& KVWWANController::changePin() {
    if (!changePin_)
        changePin_ = std::make_unique<KVChangePinWindowController>(services_.center, &services_.alerts,
                                                                   services_.parentWindow);
    return *changePin_;
}

KVCarrierSearchWindowController& KVWWANController::carrierSearch() {
    if (!carrierSearch_)
        carrierSearch_ = std::make_unique<KVCarrierSearchWindowController>(
            services_.scheduler, services_.center, &services_.alerts, services_.parentWindow);
    return *carrierSearch_;
}

// ---- Taking a modem into use ----

bool KVWWANController::initializeDevice(const std::shared_ptr<KVNetworkDevice>& device) {
    const auto view = KVWWANDeviceModem::viewOf(device);
    // A device without a modem view is refused, so initializeModem can rely on a non-null modem.
    return view != nullptr && initializeModem(view);
}

bool KVWWANController::initializeModem(const std::shared_ptr<KVWWANModem>& modem) {
    if (!modem->activateDeviceControl()) return false;
    // While unlocking is held the modem is only remembered, a newer one replacing an older;
    // releaseUnlock takes it up. Maintenance starts either way.
    if (unlockHeld_)
        waitingForUnlock_ = modem;
    else
        unlockAndSetUp(modem);
    // Cancelling first keeps a single maintenance timer when modems follow one another.
    services_.scheduler.cancel(maintenanceTimer_);
    maintenanceTimer_ = services_.scheduler.every(kMaintenanceInterval, [this] { deviceMaintenance(); });
    // The modem is usually ready at once: waiting a whole interval for the
    // first update would show its registration late on every start and
    // plug-in. The network manager takes the modem only after this answer,
    // so the update goes to the modem itself.
    modem->updateDevice();
    return true;
}

void KVWWANController::releaseUnlock() {
    unlockHeld_ = false;
    const std::shared_ptr<KVWWANModem> waiting = std::move(waitingForUnlock_);
    waitingForUnlock_.reset();
    // A modem unplugged or replaced meanwhile asks nothing.
    const auto current = modem();
    if (waiting && current && current->deviceObject() == waiting->deviceObject()) unlockAndSetUp(waiting);
}

void KVWWANController::unlockAndSetUp(const std::shared_ptr<KVWWANModem>& modem) {
    QPointer<KVWWANController> self(this);
    // The callback may come after pauses for a slow SIM; it keeps the modem alive but not the
    // controller, hence the check.
    unlockDevice(modem, [self, modem](bool unlocked) {
        if (self) self->afterUnlock(modem, unlocked);
    });
}

void KVWWANController::afterUnlock(const std::shared_ptr<KVWWANModem>& modem, bool unlocked) {
    if (!unlocked) {
        // Any failed unlock ends here, be it a closed dialog, a refused PUK or a failing SIM: the
        // modem is turned off and no set-up follows.
        modem->turnOffDevice();
        return;
    }
    modem->updatePinEnabledStatus();
    modem->updateRadioStatus();
    createDeviceMenuForDevice(modem.get());
    modem->setDomainMode(services_.zone.defaultDeviceDomain);
    const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
    // A stored mode wins over the zone's default technology. The test is for presence, not value,
    // so a stored 0 is used as well.
    const int mode = stored ? static_cast<int>(*stored)
                            : pn::technologyModeForRegionalName(services_.zone.defaultNetworkTechnology);
    changeTechnologySelectionModeAutoOrManualWithoutTranslation(mode, *modem);
    modem->updateNetworkinfo();
}

void KVWWANController::deviceMaintenance() {
    // The modem is looked up at each tick, so the timer follows a replaced one and idles when
    // there is none.
    if (const auto current = modem()) current->updateDevice();
}

// ---- Unlock road ----

void KVWWANController::unlockDevice(const std::shared_ptr<KVWWANModem>& modem, std::function<void(bool)> done) {
    // Starting a new unlock voids a re-read still waiting in its pause from an earlier one.
    ++unlockGeneration_;
    if (!isAnsweredState(modem->pinStatus())) {
        // A SIM in failure (or not answering yet) is read again, without
        // blocking the interface; one that recovers goes on unlocking.
        rereadFailingSim(modem, 1, std::move(done));
        return;
    }
    unlockWithState(modem, std::move(done));
}

void KVWWANController::rereadFailingSim(const std::shared_ptr<KVWWANModem>& modem, int read,
                                        std::function<void(bool)> done) {
    modem->updatePinStatus();
    const int state = modem->pinStatus();
    if (isAnsweredState(state)) {
        unlockWithState(modem, std::move(done));
        return;
    }
    // A failure read now ends the road at once; other unanswered states are read until the count
    // reaches kSimFailureReads. As the count starts at 1, N reads mean N - 1 pauses.
    if (state == kSimFailure || read >= kSimFailureReads) {
        showSimFailureAlert();
        done(false);
        return;
    }
    LC_LOG_VERBOSE("Error posible SIM lenta");
    const int generation = unlockGeneration_;
    QPointer<KVWWANController> self(this);
    services_.scheduler.after(kSlowSimPause, [self, generation, modem, read, done = std::move(done)]() mutable {
        // A superseded round must still answer, with false, or its caller would wait for good; it
        // raises no alert.
        if (!self || self->unlockGeneration_ != generation) {
            done(false);
            return;
        }
        self->rereadFailingSim(modem, read + 1, std::move(done));
    });
}

void KVWWANController::showSimFailureAlert() {
    services_.alerts.runModalAlert(localizedText("error.sim.failure.title"), localizedText("error.sim.failure.msg"),
                                   localizedText("button.label.accept"), QString());
}

void KVWWANController::unlockWithState(const std::shared_ptr<KVWWANModem>& modem, std::function<void(bool)> done) {
    int state = modem->pinStatus();
    if (state == kSimPin) {
        askPin().clearPinField();
        const int result = run(askPin(), modem);
        if (result == KVWWANDeviceWindowControllerBase::kClosed) {
            done(false);
            return;
        }
        // After used-up tries the PUK is known to be wanted, so the status is not consulted;
        // otherwise the modem's status after the dialog decides.
        state = result == KVWWANDeviceWindowControllerBase::kPinExhausted ? kSimPuk : modem->pinStatus();
    }
    if (state == kSimPuk && !unlockWithPuk(modem)) {
        done(false);
        return;
    }
    if (modem->pinStatus() != kReady) {
        done(false);
        return;
    }
    pinReady(*modem);
    done(true);
}

bool KVWWANController::unlockWithPuk(const std::shared_ptr<KVWWANModem>& modem) {
    insertPuk().clearPinPukField();
    const int result = run(insertPuk(), modem);
    if (result != KVWWANDeviceWindowControllerBase::kDone) {
        showPukCancelAlert();
        return false;
    }
    if (modem->pinStatus() != kReady) return false;
    // Forgets the PUK and the new PIN, which the dialog leaves in its fields on success.
    insertPuk().resetWindow();
    return true;
}

void KVWWANController::showPukCancelAlert() {
    // Subzone gb has its own wording, for example under the key dialog.alert.puk.cancel.title.uk;
    // others use the plain keys.
    const QString suffix = services_.zone.subZone == QLatin1String("gb") ? QStringLiteral(".uk") : QString();
    services_.alerts.runModalAlert(localizedText(QStringLiteral("dialog.alert.puk.cancel.title") + suffix),
                                   localizedText(QStringLiteral("dialog.alert.puk.cancel.text") + suffix),
                                   localizedText("OK"), QString());
}

void KVWWANController::pinReady(KVWWANModem& modem) {
    updateContractInfoOfDevice(modem);
    services_.center.post(kPNPinReady, platform::senderOf(modem.deviceObject()));
}

void KVWWANController::updateContractInfoOfDevice(KVWWANModem& modem) {
    const auto& zone = services_.zone;
    // The first flag that is set wins, in this order: a zone with isDAX and isDE gets
    // kContractZoneDAX, one with none of the three gets -1.
    const int code = zone.isDAX      ? KVWWANDevice::kContractZoneDAX
                     : zone.isDE     ? KVWWANDevice::kContractZoneDE
                     : zone.isKyraUK ? KVWWANDevice::kContractZoneUK
                                     : -1;
    modem.updateContractInfo(code, zone.prepayMethod);
}

int KVWWANController::insertPukWindowController() {
    const auto current = modem();
    if (!current) return KVWWANDeviceWindowControllerBase::kClosed;
    insertPuk().clearPinPukField();
    return run(insertPuk(), current);
}

// ---- Radio ----

void KVWWANController::turnOn() {
    const auto current = modem();
    if (!current) return;
    services_.center.post(kTurningOnDevice, platform::senderOf(this));
    QPointer<KVWWANController> self(this);
    // The result passed back is ignored: afterTurnOn goes by the PIN status, since a modem can
    // come up with its SIM locked.
    current->turnOnDevice([self, current](bool) {
        if (self) self->afterTurnOn(current);
    });
}

void KVWWANController::afterTurnOn(const std::shared_ptr<KVWWANModem>& modem) {
    const int state = modem->pinStatus();
    if (state == kSimPin || state == kSimPuk) {
        QPointer<KVWWANController> self(this);
        // The same dialogs as at first use, but after success only radio and registration are
        // refreshed; the set-up of afterUnlock is not repeated.
        unlockWithState(modem, [self, modem](bool unlocked) {
            if (!self) return;
            if (!unlocked) {
                modem->turnOffDevice();
                return;
            }
            modem->updateRadioStatus();
            modem->updateNetworkRegistrationStatus();
        });
        return;
    }
    if (state == kSimFailure) {
        modem->turnOffDevice();
        return;
    }
    modem->updateRadioStatus();
}

void KVWWANController::turnOff() {
    const auto current = modem();
    if (!current) return;
    // Turning off would cut the connection, so it is confirmed first with the profile's name; a
    // refusal leaves the modem on.
    if (current->hasActiveLink()) {
        const QString profile = services_.actualProfile ? services_.actualProfile() : QString();
        const bool confirmed = services_.alerts.runModalAlert(
            localizedText("dock.window.disconnect.message.confirmation.title"),
            pn::localizedFormat(QStringLiteral("dock.window.disconnect.message.confirmation"), {profile}), localizedText("OK"),
            localizedText("button.label.cancel.min"));
        if (!confirmed) return;
    }
    current->turnOffDevice();
    current->updatePinEnabledStatus();
}

// ---- PIN lock and change of PIN ----

void KVWWANController::activatePinWindowController() {
    const auto current = modem();
    if (!current) return;
    // Both are read afresh, because the lock state picks the dialog's text and direction and the
    // SIM state decides if it shows at all.
    current->updatePinEnabledStatus();
    current->updatePinStatus();
    const bool lockOff = current->pinEnabledStatus() == KVWWANDevice::kPinLockOff;
    const QString text = localizedText(lockOff ? "dialog.enable.pin.msg" : "dialog.disable.pin.msg");
    // With the lock off the text is dialog.enable.pin.msg and activate is false, which makes the
    // dialog send sendEnablePinCode.
    const bool activate = !lockOff;
    if (current->pinStatus() != kReady) return;
    if (!activatePin_)
        activatePin_ = std::make_unique<KVActivatePinWindowController>(text, activate, services_.center,
                                                                       &services_.alerts, services_.parentWindow);
    activatePin_->clearPinField();
    // Needed for a kept dialog, whose text and direction may be from a run with the lock the other
    // way round.
    activatePin_->setLabelText(text, activate);
    const int result = run(*activatePin_, current);
    if (result == KVWWANDeviceWindowControllerBase::kPinExhausted) {
        turnOff();
        activatePin_->resetWindow();
    } else if (current->pinStatus() == kReady) {
        activatePin_->resetWindow();
    }
}

void KVWWANController::changePinWindowController() {
    const auto current = modem();
    if (!current) return;
    changePin().clearPinField();
    changePin().resetWindow();
    // The SIM now wants its PUK, so the modem is to go off; afterTurnOn asks for the PUK when it
    // is turned on again.
    if (run(changePin(), current) == KVWWANDeviceWindowControllerBase::kPinExhausted) {
        turnOff();
        changePin().resetWindow();
    }
}

// ---- Sleep and wake ----

void KVWWANController::receiveSleepNote() {
    LC_LOG_VERBOSE("receiveSleepNote: will sleep");
    const auto current = modem();
    if (!current) return;
    // Read before disconnect, which ends the link; receiveWakeNote needs to know if there was one.
    reconnect_ = current->hasActiveLink();
    current->disconnect();
    current->hibernate();
}

void KVWWANController::receiveWakeNote() {
    LC_LOG_VERBOSE("receiveSleepNote: did wake");
    const auto current = modem();
    if (!current) return;
    current->wake();
    if (!reconnect_) return;
    // Cleared before the rest, so a further wake note without a new sleep does not repeat it.
    reconnect_ = false;
    current->wake2();
    services_.center.post(kDisconnectedNotification, QVariant(KVWWANTechnology),
                          {{QStringLiteral("technologyDisconnected"), KVWWANTechnology}});
}

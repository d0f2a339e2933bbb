#include "PultaroApp/shell/wwan/KVWWANController.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/modem/KVWWANDevice.h"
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

QAction* addItem(QMenu& menu, const QString& titleKey, int tag) {
    QAction* item = menu.addAction(localizedText(titleKey));
    item->setData(tag);
    return item;
}

}  // namespace

KVWWANController::KVWWANController(KVWWANControllerServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    createDeviceMenuForDevice(nullptr);
}

KVWWANController::~KVWWANController() {
    services_.scheduler.cancel(maintenanceTimer_);
    services_.scheduler.cancel(registrationUpdateTimer_);
}

std::function<std::shared_ptr<KVWWANModem>()> KVWWANController::currentModemOf(const KVNetworkManager& manager) {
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
    return view != nullptr && initializeModem(view);
}

bool KVWWANController::initializeModem(const std::shared_ptr<KVWWANModem>& modem) {
    if (!modem->activateDeviceControl()) return false;
    QPointer<KVWWANController> self(this);
    unlockDevice(modem, [self, modem](bool unlocked) {
        if (self) self->afterUnlock(modem, unlocked);
    });
    services_.scheduler.cancel(maintenanceTimer_);
    maintenanceTimer_ = services_.scheduler.every(kMaintenanceInterval, [this] { deviceMaintenance(); });
    return true;
}

void KVWWANController::afterUnlock(const std::shared_ptr<KVWWANModem>& modem, bool unlocked) {
    if (!unlocked) {
        modem->turnOffDevice();
        return;
    }
    modem->updatePinEnabledStatus();
    modem->updateRadioStatus();
    createDeviceMenuForDevice(modem.get());
    modem->setDomainMode(services_.zone.defaultDeviceDomain);
    const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
    const int mode = stored ? static_cast<int>(*stored)
                            : pn::technologyModeForRegionalName(services_.zone.defaultNetworkTechnology);
    changeTechnologySelectionModeAutoOrManualWithoutTranslation(mode, *modem);
    modem->updateNetworkinfo();
}

void KVWWANController::deviceMaintenance() {
    if (const auto current = modem()) current->updateDevice();
}

// ---- Unlock road ----

void KVWWANController::unlockDevice(const std::shared_ptr<KVWWANModem>& modem, std::function<void(bool)> done) {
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
    if (state == kSimFailure || read >= kSimFailureReads) {
        showSimFailureAlert();
        done(false);
        return;
    }
    LC_LOG_VERBOSE("Error posible SIM lenta");
    const int generation = unlockGeneration_;
    QPointer<KVWWANController> self(this);
    services_.scheduler.after(kSlowSimPause, [self, generation, modem, read, done = std::move(done)]() mutable {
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
    insertPuk().resetWindow();
    return true;
}

void KVWWANController::showPukCancelAlert() {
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
    current->turnOnDevice([self, current](bool) {
        if (self) self->afterTurnOn(current);
    });
}

void KVWWANController::afterTurnOn(const std::shared_ptr<KVWWANModem>& modem) {
    const int state = modem->pinStatus();
    if (state == kSimPin || state == kSimPuk) {
        QPointer<KVWWANController> self(this);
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
    current->updatePinEnabledStatus();
    current->updatePinStatus();
    const bool lockOff = current->pinEnabledStatus() == KVWWANDevice::kPinLockOff;
    const QString text = localizedText(lockOff ? "dialog.enable.pin.msg" : "dialog.disable.pin.msg");
    const bool activate = !lockOff;
    if (current->pinStatus() != kReady) return;
    if (!activatePin_)
        activatePin_ = std::make_unique<KVActivatePinWindowController>(text, activate, services_.center,
                                                                       &services_.alerts, services_.parentWindow);
    activatePin_->clearPinField();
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
    if (run(changePin(), current) == KVWWANDeviceWindowControllerBase::kPinExhausted) {
        turnOff();
        changePin().resetWindow();
    }
}

// ---- Operator selection ----

int KVWWANController::searchCarrierWindowControllerWithResult() {
    const auto current = modem();
    if (!current) return KVWWANDeviceWindowControllerBase::kClosed;
    const int result = run(carrierSearch(), current);
    if (result == KVWWANDeviceWindowControllerBase::kDone) tickCarrierSelection(true);
    return result;
}

void KVWWANController::changeTechnologySelectionModeAuto(QAction* item) {
    if (item == nullptr) return;
    if (item->text() == localizedText("window.dock.device.menu.manual")) {
        tickCarrierSelection(true);
        return;
    }
    tickCarrierSelection(false);
    if (const auto current = modem()) current->sendchangeToCarrierCommand(std::nullopt);
}

void KVWWANController::changeTechnologySelectionModeOperator(const QString& title) {
    const bool manual = title == localizedText("window.dock.device.menu.manual.generalpreferences") ||
                        title == localizedText("window.dock.device.menu.manual");
    tickCarrierSelection(manual);
}

void KVWWANController::tickCarrierSelection(bool manual) {
    if (QAction* automatic = menuItemWithTag(pn::kTagCarrierAutomatic)) automatic->setChecked(!manual);
    if (QAction* byHand = menuItemWithTag(pn::kTagCarrierManual)) byHand->setChecked(manual);
}

// ---- Technology mode ----

bool KVWWANController::applyTechnologyMode(int mode, KVWWANModem& modem) {
    if (modem.sendchangeNetworkTechnologySelectionMode(mode) != 0) {
        // The modem kept its mode: the menu and the stored choice stay as they were.
        LC_LOG_WARN("The modem refused technology mode %d", mode);
        const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
        tickTechnologyMode(stored ? std::optional<int>(static_cast<int>(*stored)) : std::nullopt);
        return false;
    }
    services_.defaults.set(kLastTechnologyModeKey, plist::Value(static_cast<std::int64_t>(mode)));
    tickTechnologyMode(mode);
    return true;
}

void KVWWANController::tickTechnologyMode(std::optional<int> mode) {
    QAction* technology = menuItemWithTag(pn::kTagTechnologyMenu);
    if (technology == nullptr || technology->menu() == nullptr) return;
    const int tag = mode ? pn::tagForTechnologyMode(*mode) : -1;
    for (QAction* item : technology->menu()->actions()) item->setChecked(item->data().toInt() == tag);
}

void KVWWANController::changeTechnologySelectionMode(QAction* item) {
    if (item == nullptr) return;
    const auto mode = pn::technologyModeForTag(item->data().toInt());
    const auto current = modem();
    if (!mode || !current) {
        const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
        tickTechnologyMode(stored ? std::optional<int>(static_cast<int>(*stored)) : std::nullopt);
        return;
    }
    if (applyTechnologyMode(*mode, *current)) scheduleRegistrationUpdate(*current);
}

void KVWWANController::changeTechnologySelectionModeAutoOrManual(int index) {
    const auto mode = pn::technologyModeForPreferencesIndex(index);
    const auto current = modem();
    if (!mode || !current) return;
    if (applyTechnologyMode(*mode, *current)) scheduleRegistrationUpdate(*current);
}

void KVWWANController::changeTechnologySelectionModeAutoOrManualWithoutTranslation(int mode, KVWWANModem& modem) {
    if (mode < 0 || mode >= pn::kTechnologyModeCount) return;
    if (!applyTechnologyMode(mode, modem)) return;
    if (const auto current = this->modem()) current->restartNetworkRegistrationStatus();
}

void KVWWANController::scheduleRegistrationUpdate(KVWWANModem& modem) {
    tech_ = modem.networkTechnology();
    services_.scheduler.cancel(registrationUpdateTimer_);
    QPointer<KVWWANController> self(this);
    registrationUpdateTimer_ = services_.scheduler.after(kRegistrationUpdateDelay, [self] {
        if (!self) return;
        self->registrationUpdateTimer_ = 0;
        if (const auto current = self->modem()) current->updateNetworkRegistrationStatusInitialized(self->tech_);
    });
}

// ---- Device menu ----

QMenu* KVWWANController::createDeviceMenuForDevice(KVWWANModem* modem) {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("wwanDeviceMenu"));

    QMenu* pin = menu->addMenu(localizedText("window.dock.device.menu.pin.management"));
    pin->menuAction()->setData(pn::kTagPinManagement);
    connect(addItem(*pin, QStringLiteral("window.dock.device.menu.pin.activate.deactivate"), pn::kTagPinManagement),
            &QAction::triggered, this, [this] { activatePinWindowController(); });
    connect(addItem(*pin, QStringLiteral("window.dock.device.menu.pin.change"), pn::kTagChangePin),
            &QAction::triggered, this, [this] { changePinWindowController(); });

    QMenu* technology = menu->addMenu(localizedText("window.dock.device.menu.network.tech.selection"));
    technology->menuAction()->setData(pn::kTagTechnologyMenu);
    std::vector<int> modes{pn::kTechnologyModeAutomatic};
    for (int lte : {pn::kTechnologyModeLteOnly, pn::kTechnologyModeLtePreferred}) {
        if (modem != nullptr && modem->supportsNetworkTechnologySelectionMode(lte)) modes.push_back(lte);
    }
    for (int mode = 1; mode <= 4; ++mode) modes.push_back(mode);
    for (int mode : modes) {
        QAction* item = addItem(*technology, pn::technologyModeTitleKey(mode, services_.zone.isDE),
                                pn::tagForTechnologyMode(mode));
        item->setCheckable(true);
        item->setChecked(mode == pn::kTechnologyModeAutomatic);
        connect(item, &QAction::triggered, this, [this, item] { changeTechnologySelectionMode(item); });
    }

    QMenu* carrier = menu->addMenu(localizedText("window.dock.device.menu.carrier.selection"));
    carrier->menuAction()->setData(pn::kTagPinManagement);
    const bool manual = services_.defaults.string(kCarrierSelectionKey).value_or("") == "Manual";
    QAction* automatic = addItem(*carrier, QStringLiteral("window.dock.device.menu.automatic"), pn::kTagCarrierAutomatic);
    automatic->setCheckable(true);
    automatic->setChecked(!manual);
    connect(automatic, &QAction::triggered, this, [this, automatic] { changeTechnologySelectionModeAuto(automatic); });
    QAction* byHand = addItem(*carrier, QStringLiteral("window.dock.device.menu.manual"), pn::kTagCarrierManual);
    byHand->setCheckable(true);
    byHand->setChecked(manual);
    connect(byHand, &QAction::triggered, this, [this, byHand] {
        // The tick follows the dialog's outcome, not the click.
        byHand->setChecked(!byHand->isChecked());
        searchCarrierWindowControllerWithResult();
    });

    menu->addSeparator();
    connect(addItem(*menu, QStringLiteral("window.dock.device.menu.turn.on"), pn::kTagTurnOn), &QAction::triggered,
            this, [this] { turnOn(); });
    connect(addItem(*menu, QStringLiteral("window.dock.device.menu.turn.off"), pn::kTagTurnOff),
            &QAction::triggered, this, [this] { turnOff(); });

    connect(menu.get(), &QMenu::aboutToShow, this, [this] { validateMenu(); });
    for (QMenu* submenu : {pin, technology, carrier})
        connect(submenu, &QMenu::aboutToShow, this, [this] { validateMenu(); });
    menu_ = std::move(menu);
    validateMenu();
    return menu_.get();
}

QAction* KVWWANController::menuItemWithTag(int tag) const {
    if (!menu_) return nullptr;
    const QList<QAction*> items = menu_->actions();
    for (QAction* item : items) {
        if (item->data().isValid() && item->data().toInt() == tag) return item;
    }
    for (QAction* item : items) {
        if (item->menu() == nullptr) continue;
        for (QAction* inner : item->menu()->actions()) {
            if (inner->data().isValid() && inner->data().toInt() == tag) return inner;
        }
    }
    return nullptr;
}

void KVWWANController::validateMenu() {
    if (!menu_) return;
    for (QAction* item : menu_->actions()) {
        if (item->isSeparator()) continue;
        item->setEnabled(validateMenuItem(item));
        if (item->menu() == nullptr) continue;
        for (QAction* inner : item->menu()->actions()) inner->setEnabled(validateMenuItem(inner));
    }
}

bool KVWWANController::validateMenuItem(const QAction* item) const {
    const auto current = modem();
    if (item == nullptr || !current) return false;
    if (!item->data().isValid()) return true;  // the modem's name at the top
    const int tag = item->data().toInt();
    const bool busy = current->lastConnectionStatus() == 1 || current->lastConnectionStatus() == 3;
    switch (tag) {
        case pn::kTagChangePin:
            return !current->hasActiveLink() && current->pinEnabledStatus() == KVWWANDevice::kPinLockOn &&
                   current->pinStatus() == kReady && current->isRadioEnabled();
        case pn::kTagPinManagement:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case pn::kTagCarrierAutomatic:
        case pn::kTagCarrierManual:
        case 70:
        case 71:
        case pn::kTagTechnologyMenu:
            return !current->hasActiveLink() && current->isRadioEnabled();
        case pn::kTagTurnOn:
            return !busy && !current->isRadioEnabled();
        case pn::kTagTurnOff:
            return !busy && current->isRadioEnabled();
        default:
            return false;
    }
}

void KVWWANController::setDeviceNameinDeviceMenu() {
    const auto current = modem();
    if (!menu_ || !current) return;
    const QList<QAction*> items = menu_->actions();
    // A name item of an earlier modem goes first.
    if (!items.isEmpty() && !items.first()->data().isValid() && !items.first()->isSeparator())
        menu_->removeAction(items.first());
    auto* name = new QAction(current->name(), menu_.get());
    menu_->insertAction(menu_->actions().value(0), name);
}

// ---- Sleep and wake ----

void KVWWANController::receiveSleepNote() {
    LC_LOG_VERBOSE("receiveSleepNote: will sleep");
    const auto current = modem();
    if (!current) return;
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
    reconnect_ = false;
    current->wake2();
    services_.center.post(kDisconnectedNotification, QVariant(KVWWANTechnology),
                          {{QStringLiteral("technologyDisconnected"), KVWWANTechnology}});
}

// The WWAN controller's device menu, technology modes and operator selection.

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/wwan/KVCarrierSearchWindowController.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/shell/wwan/KVWWANModem.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"
#include "PultaroApp/shell/wwan/TechnologyModes.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

using pn::localizedText;

namespace {

// The tag goes into the action's data, where menuItemWithTag finds it again and validateMenuItem
// chooses the enabling rule by it.
QAction* addItem(QMenu& menu, const QString& titleKey, int tag) {
    QAction* item = menu.addAction(localizedText(titleKey));
    item->setData(tag);
    return item;
}

}  // namespace

// ---- Operator selection ----

int KVWWANController::searchCarrierWindowControllerWithResult() {
    // Without a modem the dialog is never made and the answer is the same as for a closed one.
    // Otherwise only kDone moves the tick to manual; any other result leaves both ticks as they
    // were.
    const auto current = modem();
    if (!current) return KVWWANDeviceWindowControllerBase::kClosed;
    const int result = run(carrierSearch(), current);
    if (result == KVWWANDeviceWindowControllerBase::kDone) tickCarrierSelection(true);
    return result;
}

// Tells the two choices apart by their translated text, not their tag, so the manual item's label
// must keep coming from this same key. Manual only moves the tick; any other item also sends the
// carrier command with no operator given.
void KVWWANController::changeTechnologySelectionModeAuto(QAction* item) {
    if (item == nullptr) return;
    if (item->text() == localizedText("window.dock.device.menu.manual")) {
        tickCarrierSelection(true);
        return;
    }
    tickCarrierSelection(false);
    if (const auto current = modem()) current->sendchangeToCarrierCommand(std::nullopt);
}

// Moves the ticks only and sends the modem nothing. Either of the two manual titles counts as
// manual, every other title as automatic.
void KVWWANController::changeTechnologySelectionModeOperator(const QString& title) {
    const bool manual = title == localizedText("window.dock.device.menu.manual.generalpreferences") ||
                        title == localizedText("window.dock.device.menu.manual");
    tickCarrierSelection(manual);
}

// The two items share no exclusive action group, so both are set here. setChecked doesn't emit
// triggered, so the click handlers don't run again. Before a menu exists the lookups give null and
// nothing happens.
void KVWWANController::tickCarrierSelection(bool manual) {
    if (QAction* automatic = menuItemWithTag(pn::kTagCarrierAutomatic)) automatic->setChecked(!manual);
    if (QAction* byHand = menuItemWithTag(pn::kTagCarrierManual)) byHand->setChecked(manual);
}

// ---- Technology mode ----

bool KVWWANController::applyTechnologyMode(int mode, KVWWANModem& modem) {
    // Zero means the modem accepted the mode; anything else is taken as a refusal.
    if (modem.sendchangeNetworkTechnologySelectionMode(mode) != 0) {
        // The modem kept its mode: the menu and the stored choice stay as they were.
        LC_LOG_WARN("The modem refused technology mode %d", mode);
        // Qt has already flipped the clicked item's tick before its handler runs, so the ticks
        // must be set back. With mode 0 stored and mode 2 refused, both items would otherwise stay
        // ticked. With nothing stored, no mode is passed on.
        const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
        tickTechnologyMode(stored ? std::optional<int>(static_cast<int>(*stored)) : std::nullopt);
        return false;
    }
    // Stored only after the modem accepted, so a refused mode never replaces the one that the
    // refusal path falls back to.
    services_.defaults.set(kLastTechnologyModeKey, plist::Value(static_cast<std::int64_t>(mode)));
    tickTechnologyMode(mode);
    return true;
}

// Ticks the one item whose tag matches and clears its siblings, which makes the items exclusive
// without an action group. No mode becomes tag -1, meant to match no item.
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
    // The click has flipped the tick although nothing can be sent, so the stored mode's tick is
    // restored.
    if (!mode || !current) {
        const auto stored = services_.defaults.integer(kLastTechnologyModeKey);
        tickTechnologyMode(stored ? std::optional<int>(static_cast<int>(*stored)) : std::nullopt);
        return;
    }
    if (applyTechnologyMode(*mode, *current)) scheduleRegistrationUpdate(*current);
}

// The preferences list has its own order, so its index is translated to a mode first; an index
// without a mode is ignored.
void KVWWANController::changeTechnologySelectionModeAutoOrManual(int index) {
    const auto mode = pn::technologyModeForPreferencesIndex(index);
    if (mode) changeTechnologySelectionModeTo(*mode);
}

bool KVWWANController::changeTechnologySelectionModeTo(int mode) {
    const auto current = modem();
    // The range is checked before anything is sent, as a mode outside it must reach neither the
    // modem nor the stored defaults.
    if (!current || mode < 0 || mode >= pn::kTechnologyModeCount) return false;
    if (!applyTechnologyMode(mode, *current)) return false;
    scheduleRegistrationUpdate(*current);
    return true;
}

// The mode goes to the modem passed in, while the registration restart goes to the one now in the
// network manager's slot, if any. The restart follows at once, without the delay of
// scheduleRegistrationUpdate. The parameter hides the member function modem(), hence this->.
void KVWWANController::changeTechnologySelectionModeAutoOrManualWithoutTranslation(int mode, KVWWANModem& modem) {
    if (mode < 0 || mode >= pn::kTechnologyModeCount) return;
    if (!applyTechnologyMode(mode, modem)) return;
    if (const auto current = this->modem()) current->restartNetworkRegistrationStatus();
}

void KVWWANController::scheduleRegistrationUpdate(KVWWANModem& modem) {
    // The technology is read now, right after the mode change, and handed to the update when the
    // timer fires.
    tech_ = modem.networkTechnology();
    // A newer change replaces the waiting update: changes at 0 s and 3 s give a single update at
    // 10 s, not one at 7 s as well.
    services_.scheduler.cancel(registrationUpdateTimer_);
    QPointer<KVWWANController> self(this);
    registrationUpdateTimer_ = services_.scheduler.after(kRegistrationUpdateDelay, [self] {
        if (!self) return;
        self->registrationUpdateTimer_ = 0;
        // The modem is looked up again because it may have been unplugged or replaced during the
        // wait.
        if (const auto current = self->modem()) current->updateNetworkRegistrationStatusInitialized(self->tech_);
    });
}

// ---- Device menu ----

QMenu* KVWWANController::createDeviceMenuForDevice(KVWWANModem* modem) {
    // Builds the whole menu before it replaces the previous one. The controller keeps ownership,
    // so the returned pointer, and any QAction taken from the menu, is valid only until the next
    // call. The new menu has no name item until setDeviceNameinDeviceMenu runs.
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
    // Automatic comes first, then the LTE modes the modem supports, then modes 1 to 4. Without a
    // modem the LTE entries are left out.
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
    // Shares its tag with the PIN submenu, and so its enabling rule. A lookup by this tag finds
    // the PIN submenu, which was added first.
    carrier->menuAction()->setData(pn::kTagPinManagement);
    // Only the exact text "Manual" selects manual; a missing or different value means automatic.
    const bool manual = services_.defaults.string(kCarrierSelectionKey).value_or("") == "Manual";
    QAction* automatic = addItem(*carrier, QStringLiteral("window.dock.device.menu.automatic"), pn::kTagCarrierAutomatic);
    automatic->setCheckable(true);
    automatic->setChecked(!manual);
    connect(automatic, &QAction::triggered, this, [this, automatic] { changeTechnologySelectionModeAuto(automatic); });
    QAction* byHand = addItem(*carrier, QStringLiteral("window.dock.device.menu.manual"), pn::kTagCarrierManual);
    byHand->setCheckable(true);
    byHand->setChecked(manual);
    // Qt has flipped the tick by the time this runs, so it is flipped back before the dialog
    // opens. If the search ends with kDone, searchCarrierWindowControllerWithResult ticks manual
    // itself.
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

    // Link, radio and SIM state can change while the menu is closed, so the items are checked
    // again at each opening, submenus included.
    connect(menu.get(), &QMenu::aboutToShow, this, [this] { validateMenu(); });
    for (QMenu* submenu : {pin, technology, carrier})
        connect(submenu, &QMenu::aboutToShow, this, [this] { validateMenu(); });
    // The member must be set first, since validateMenu works on menu_.
    menu_ = std::move(menu);
    validateMenu();
    return menu_.get();
}

// Searches the top level before the submenus, one level deep, so a submenu's own action wins over
// an inner item with the same tag. The isValid test matters because missing data reads as 0 and
// would match a tag of 0.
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
    // Being busy blocks only the two radio switches; the other entries depend on the active link
    // instead.
    const bool busy = current->lastConnectionStatus() == 1 || current->lastConnectionStatus() == 3;
    switch (tag) {
        case pn::kTagChangePin:
            // The PIN can be changed only with the SIM's PIN lock on and the PIN status ready,
            // besides the link being down and the radio on.
            return !current->hasActiveLink() && current->pinEnabledStatus() == KVWWANDevice::kPinLockOn &&
                   current->pinStatus() == KVWWANDevice::kPinStatusReady && current->isRadioEnabled();
        // Every tag that tagForTechnologyMode gives a menu item needs a case here, otherwise the
        // item falls to the default and stays disabled.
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
        // The two switches test opposite radio states, so at most one is enabled, and neither
        // while busy.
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
    // The name item gets no data on purpose: that is how the next call recognises and replaces it,
    // and why validateMenuItem leaves it enabled while a modem is present.
    auto* name = new QAction(current->name(), menu_.get());
    menu_->insertAction(menu_->actions().value(0), name);
}


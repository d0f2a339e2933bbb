/*
 * Runs the General preferences pane: start-up options, user details and modem settings on three
 * tabs. Clicks go to the modem, the defaults or the desktop's login items; the outcome is kept in
 * modem_ and a few flags, and syncView() copies that state into the widgets. The state exists
 * before the view does, so the modem can report and tabs can be chosen before makeView() runs.
 * Scheduled callbacks check alive_ first, because they may come due after the pane is gone.
 */
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/preferences/general/GeneralPaneModem.h"
#include "PultaroApp/preferences/general/GeneralPaneRules.h"
#include "PultaroApp/services/PNURLService.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/ui/OwnNumberQueryPanel.h"
#include "PultaroApp/widgets/text/PlainText.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/Notification.h"
#include "platform/workspace/Workspace.h"

namespace {

// Holds "Yes" once the login item choice has been kept; until then the region's default is only
// displayed.
const char* const kStartUpMarker = "YaIniciadoMustStartUp";
const char* const kCarrierSelection = "carrierSelection";
const char* const kAutomatic = "Automatic";
// The application's icon in the theme, as the installation puts it there.
const char* const kLoginItemIcon = "pultaro";
const char* const kManual = "Manual";

// Keeps an absent key apart from an empty string, which the first-run test depends on.
std::optional<QString> stringDefault(const platform::Defaults& defaults, const char* key) {
    const std::optional<std::string> value = defaults.string(key);
    if (!value) return std::nullopt;
    return QString::fromStdString(*value);
}

// An empty holder that fixes a section's position on the tab before the section itself arrives. It
// has no margins, so a section placed in it lines up with its neighbours.
QWidget* sectionPlace(const QString& name) {
    auto* place = new QWidget;
    place->setObjectName(name);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    return place;
}

}  // namespace

// The widgets belong to the view, and whoever shows the view may delete it. Guarded pointers then
// turn null, which is why the methods test them before use. The struct itself does not exist until
// makeView() runs.
struct KVGeneralPreferencesController::Controls {
    QPointer<QTabWidget> tabs;
    QPointer<QCheckBox> launchAtLogin, connectAtLaunch, reconnect, checkForNews;
    QPointer<QLabel> deviceLine, refusal, notInstalled;
    QPointer<QGroupBox> pinBox, technologyBox, networkBox, updatesBox;
    QPointer<QCheckBox> deactivate;
    QPointer<QPushButton> changePin, searchNetworks, selectOperator, onlineHelp;
    QPointer<QRadioButton> carrierAutomatic, carrierManual, technologyAutomatic, technologyManual;
    QPointer<QComboBox> netTechPopUp;
    QPointer<QPushButton> queryButton;
    QPointer<pn::OwnNumberQueryPanel> queryPanel;
    std::map<Section, QPointer<QWidget>> places;
};

// The base is initialised first, so services.image is read before services is moved into the
// member. The title is left empty there because localize() needs services_, and it is set in the
// body.
KVGeneralPreferencesController::KVGeneralPreferencesController(Services services)
    : KVPreferencesViewController(QStringLiteral("GeneralPreferencesPanel"), QString(), kPNPrefMain, services.image),
      services_(std::move(services)) {
    const QString subzone = services_.regional.subzone.toLower();
    isKyraUK_ = subzone == QLatin1String("gb");
    setTitle(localize(isKyraUK_ ? QStringLiteral("preferences.toolbar.general.label.uk")
                                : QStringLiteral("preferences.toolbar.general.label")));
    connect(&services_.modem, &pn::GeneralPaneModem::stateChanged, this, [this] { refreshModem(); });
    // Fills the modem state at once, without waiting for a signal. No view exists yet, so
    // syncView() returns early and makeView() shows the result later.
    refreshModem();
}

KVGeneralPreferencesController::~KVGeneralPreferencesController() {
    *alive_ = false;
    // Both timers capture this, so they are cancelled before the members they use go away; a
    // callback that still runs finds *alive_ false and does nothing.
    services_.scheduler.cancel(loginItemTimer_);
    services_.scheduler.cancel(manualModeTimer_);
    // Sections still waiting for the view belong to the pane.
    for (const auto& [where, section] : sections_)
        if (section && !section->parentWidget()) delete section.data();
}

// Without a translation function the key itself is shown, so a label is never blank for that
// reason.
QString KVGeneralPreferencesController::localize(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

QString KVGeneralPreferencesController::launchAtLoginTitle() const {
    return pn::fillLocalizedFormat(localize(QStringLiteral("general.preferences.launchstartup")),
                                   {pn::general::appNameForLabels(services_.regional.appName)});
}

QString KVGeneralPreferencesController::notInstalledNote() const {
    return pn::fillLocalizedFormat(localize(QStringLiteral("general.preferences.launchstartup.notinstalled")),
                                   {pn::general::appNameForLabels(services_.regional.appName)});
}

QString KVGeneralPreferencesController::connectAtLaunchTitle() const {
    return pn::fillLocalizedFormat(localize(QStringLiteral("general.preferences.connectstartup")),
                                   {pn::general::appNameForLabels(services_.regional.appName)});
}

// ---- Sections ----

void KVGeneralPreferencesController::addSection(Section where, QWidget* section) {
    sections_[where] = section;
    placeSections();
}

// Called both when a section is added and when the view is built, so the two may happen in either
// order. A section already in its place is skipped, which makes repeated calls harmless to the
// layout.
void KVGeneralPreferencesController::placeSections() {
    if (!controls_) return;
    for (const auto& [where, section] : sections_) {
        QWidget* place = controls_->places[where];
        if (!section || !place || section->parentWidget() == place) continue;
        // A section hidden on purpose leaves no gap (a widget not shown yet
        // also reads as hidden, without the explicit mark).
        place->setVisible(!(section->testAttribute(Qt::WA_WState_ExplicitShowHide) && section->isHidden()));
        place->layout()->addWidget(section);
    }
}

// Gives null when no section was added, when it has since been deleted, or when the widget is not
// a UserDetailsPane, so callers must test the result.
UserDetailsPane* KVGeneralPreferencesController::myDetails() const {
    const auto found = sections_.find(Section::MyDetails);
    return found == sections_.end() ? nullptr : dynamic_cast<UserDetailsPane*>(found->second.data());
}

void KVGeneralPreferencesController::selectUserDetails(bool bringToFront) {
    selectTab(kMyDetailsTab);
    if (UserDetailsPane* details = myDetails()) details->selectUserDetails(bringToFront);
}

// Returns false only when the details section refuses to save, and then the login item is left
// untouched as well. Otherwise saving turns a region's default that was merely on show into a real
// choice.
bool KVGeneralPreferencesController::saveMPNyMBN() {
    UserDetailsPane* details = myDetails();
    if (details && !details->saveMPNyMBN()) return false;
    if (regionalLaunchAtLoginShown_) keepLaunchAtLogin(launchAtLogin_);
    return true;
}

// ---- Set-up ----

void KVGeneralPreferencesController::awakeFromNib() {
    // The set-up runs once: a second run would start another poll timer and lose the identifier of
    // the first.
    if (awake_) return;
    awake_ = true;
    pn::general::writeFirstRunValues(services_.defaults, services_.regional.firstRun);
    // A tab asked for through selectTab() before the set-up is kept; only without such a request
    // does the pane open on the application tab.
    if (!selectedTabFromOutside_) showTab(kApplicationTab);

    // Opening the pane writes no login item: the region's default is shown
    // until the pane is saved or the user chooses. A program that is not
    // installed gets none at all.
    if (services_.programPath.isEmpty()) {
        // With no program path there is nothing to register, so the box stays off, and makeView()
        // disables it and shows the note instead.
        launchAtLogin_ = false;
    } else if (!pn::general::needsFirstRunValue(stringDefault(services_.defaults, kStartUpMarker))) {
        // Once a choice was kept, the desktop's list is the truth, so an entry the user removed
        // there shows as off here.
        launchAtLogin_ = isLoginItemRegistered();
    } else {
        launchAtLogin_ = services_.regional.launchAtLogin;
        regionalLaunchAtLoginShown_ = true;
    }
    // Changes made in the desktop's own list show within a second.
    std::weak_ptr<bool> alive = alive_;
    loginItemTimer_ = services_.scheduler.every(kLoginItemPoll, [this, alive] {
        // Only a weak reference is captured, so the callback does not keep the flag alive; it must
        // both exist and be true before this is touched.
        if (alive.lock() && *alive.lock()) updateLaunchAtLoginButton();
    });

    // An absent default compares unequal to "Manual" and so counts as automatic. The refresh below
    // replaces this stored choice with the modem's own mode when the modem reports 0 or 1.
    const bool manual = stringDefault(services_.defaults, kCarrierSelection) == QString::fromLatin1(kManual);
    modem_.carrierCell = manual ? pn::general::kCarrierManualCell : pn::general::kCarrierAutomaticCell;
    modem_.selectEnable = manual;
    refreshModem();
}

// Marks the tab as requested from outside, so that a later awakeFromNib() does not switch back to
// the application tab.
void KVGeneralPreferencesController::selectTab(int index) {
    selectedTabFromOutside_ = true;
    showTab(index);
}

void KVGeneralPreferencesController::showTab(int index) {
    // Without billing details the my-details tab stays hidden, whoever asks.
    if (index == kMyDetailsTab && !services_.regional.showBillingInfo) return;
    // Remembered even while there is no view; makeView() calls showTab() again with this value.
    shownTab_ = index;
    if (controls_ && controls_->tabs) controls_->tabs->setCurrentIndex(index);
}

// Asks the hook after the tab widget has already switched. A false answer switches back, and
// setCurrentIndex() then emits the same signal again, so restoringTab_ keeps that second call from
// reaching the hook.
void KVGeneralPreferencesController::tabChanged(int to) {
    if (restoringTab_) return;
    const int from = viewTab_;
    viewTab_ = shownTab_ = to;
    // No hook means every change is accepted. viewTab_ is updated before the hook runs, so code
    // called from it already sees the new tab.
    if (!tabChangeHook_ || tabChangeHook_(from, to)) return;
    restoringTab_ = true;
    controls_->tabs->setCurrentIndex(from);
    restoringTab_ = false;
    viewTab_ = shownTab_ = from;
}

// ---- Login item ----

bool KVGeneralPreferencesController::isLoginItemRegistered() const {
    const QUrl program = QUrl::fromLocalFile(services_.programPath);
    const auto items = services_.workspace.loginItems();
    // A list that cannot be read counts as not registered, the same answer as a list without the
    // program.
    if (!items) return false;
    for (const platform::LoginItem& item : *items)
        if (item.url == program) return true;
    return false;
}

void KVGeneralPreferencesController::registerLoginItem() {
    // Stops a second entry for the same program when the box is switched on while an item already
    // exists.
    if (isLoginItemRegistered()) return;
    const platform::LoginItemLabel label{services_.regional.appName, QString::fromLatin1(kLoginItemIcon)};
    const platform::WorkspaceError error = services_.workspace.addLoginItem(services_.programPath, false, label);
    if (error != platform::WorkspaceError::None) LC_LOG_WARN("The login item could not be added");
}

void KVGeneralPreferencesController::unregisterLoginItem() {
    const QUrl program = QUrl::fromLocalFile(services_.programPath);
    const auto items = services_.workspace.loginItems();
    if (!items) return;
    for (qsizetype i = 0; i < items->size(); ++i) {
        if (items->at(i).url.toString() != program.toString()) continue;
        if (services_.workspace.removeLoginItem(i) != platform::WorkspaceError::None)
            LC_LOG_WARN("The login item could not be removed");
        // Removal is by index, and the indexes read earlier no longer fit once an item is gone, so
        // the loop ends after the first match.
        return;
    }
}

// The user's choice, or the region's default once the pane is saved; the
// region's default is not applied again afterwards.
void KVGeneralPreferencesController::keepLaunchAtLogin(bool on) {
    if (services_.programPath.isEmpty()) return;
    // Cleared before anything else, because updateLaunchAtLoginButton() does nothing while the
    // region's default is on show.
    regionalLaunchAtLoginShown_ = false;
    if (on)
        registerLoginItem();
    else
        unregisterLoginItem();
    services_.defaults.set(kStartUpMarker, plist::Value(std::string("Yes")));
}

void KVGeneralPreferencesController::changeLaunchAtLogin(bool on) {
    keepLaunchAtLogin(on);
    // Reads the list back after the change. If the desktop refused to add or remove the item, the
    // box returns to what the list really holds.
    updateLaunchAtLoginButton();
}

void KVGeneralPreferencesController::updateLaunchAtLoginButton() {
    // The region's default on show is not what the desktop's list holds yet.
    if (regionalLaunchAtLoginShown_ || services_.programPath.isEmpty()) return;
    const bool registered = isLoginItemRegistered();
    // The poll calls this repeatedly, so the widgets are touched only when the list's answer
    // differs from the one on show.
    if (registered == launchAtLogin_) return;
    launchAtLogin_ = registered;
    syncView();
}

// ---- Modem options ----

void KVGeneralPreferencesController::refreshModem() {
    pn::GeneralPaneModem& modem = services_.modem;
    modem_.available = modem.hasDevice();
    // The device line is filled in both cases; without a modem the name in it is empty.
    deviceText_ = pn::fillLocalizedFormat(localize(QStringLiteral("window.general.preferences.device.text")),
                                          {modem_.available ? modem.name() : QString()});
    if (!modem_.available) {
        // Without a modem nothing it said before is shown.
        modem_.technologyCell = 0;
        modem_.popUpTags = pn::general::technologyTags(false);
        modem_.popUpEnabled = false;
        modem_.popUpTag = pn::general::kTagTechnologyAutomatic;
        modem_.pinRequestOff = false;
        modem_.refusal.clear();
        // Nor a manual carrier choice under way: the next modem's mode is shown as it reports it.
        modem_.carrierCell = pn::general::kCarrierAutomaticCell;
        modem_.selectEnable = false;
        isChangingCarrierSelection_ = false;
        // The timer is cancelled along with the flag, or it could come due later and end a manual
        // choice made on the next modem.
        services_.scheduler.cancel(manualModeTimer_);
        manualModeTimer_ = 0;
        syncView();
        return;
    }
    updateCheckButtonPin();
    updateCarrierSelectionRadio();
    updateNetTechPopUp();
}

void KVGeneralPreferencesController::updateCheckButtonPin() {
    // The box means "PIN request off", the opposite of what the modem reports. The device test
    // matters because a missing modem would otherwise read as having its PIN request switched off.
    modem_.pinRequestOff = services_.modem.hasDevice() && !services_.modem.isPinEnabled();
    syncView();
}

void KVGeneralPreferencesController::updateCarrierSelectionRadio() {
    // While the user is making a manual choice the modem may still report automatic. Taking that
    // report over would move the radio button back and disable the operator button before an
    // operator was picked.
    if (isChangingCarrierSelection_ || !services_.modem.hasDevice()) return;
    const int mode = services_.modem.networkSelectionMode();
    if (mode == 1) {
        modem_.carrierCell = pn::general::kCarrierManualCell;
        services_.modem.changeTechnologySelectionModeOperator(localize(QStringLiteral("window.dock.device.menu.manual")));
    } else if (mode == 0) {
        modem_.carrierCell = pn::general::kCarrierAutomaticCell;
        services_.modem.changeTechnologySelectionModeOperator(
            localize(QStringLiteral("window.dock.device.menu.automatic")));
    }
    // An unknown mode leaves the selected cell alone but still disables the operator button.
    modem_.selectEnable = mode == 1;
    syncView();
}

void KVGeneralPreferencesController::updateNetTechPopUp() {
    pn::GeneralPaneModem& modem = services_.modem;
    // Mode 5, LTE only, stands for both LTE items: if the modem supports it, tags 70 and 71 go in
    // front of the five basic ones.
    const bool lte = modem.hasDevice() && modem.supportsNetworkTechnologySelectionMode(5);
    modem_.popUpTags = pn::general::technologyTags(lte);
    if (!modem.hasDevice()) {
        syncView();
        return;
    }
    const pn::general::TechnologyControls controls =
        pn::general::technologyControlsForMode(modem.networkTechnologySelectionMode());
    // Mode 6, for example, selects the manual cell and enables the pop-up at tag 71. Mode 0
    // selects the automatic cell and disables the pop-up at tag 10.
    if (controls.cell) modem_.technologyCell = *controls.cell;
    modem_.popUpEnabled = controls.popUpEnabled;
    modem_.popUpTag = controls.popUpTag;
    syncView();
}

void KVGeneralPreferencesController::showRefusal(const QString& key) {
    modem_.refusal = localize(key);
    syncView();
}

void KVGeneralPreferencesController::changeCarrierSelection(int cell) {
    // The radio group finishes its own change first.
    std::weak_ptr<bool> alive = alive_;
    services_.scheduler.soon([this, alive, cell] {
        if (alive.lock() && *alive.lock()) applyCarrierSelection(cell);
    });
}

void KVGeneralPreferencesController::applyCarrierSelection(int cell) {
    // Checked again here because the call was deferred, and the modem may have been removed since
    // the click.
    if (!services_.modem.hasDevice()) return;
    const QString title = localize(cell == pn::general::kCarrierManualCell
                                       ? QStringLiteral("window.dock.device.menu.manual.generalpreferences")
                                       : QStringLiteral("window.dock.device.menu.automatic"));
    if (cell != pn::general::kCarrierManualCell) {
        isChangingCarrierSelection_ = false;
        // The modem is asked before any state or default changes. On a refusal modem_.carrierCell
        // still has its old value, so the syncView() inside showRefusal() puts the radio button
        // back.
        if (!services_.modem.selectCarrierAutomatically()) {
            // The cells show what the pane had before the click.
            LC_LOG_WARN("The modem refused automatic carrier selection");
            showRefusal(QStringLiteral("preferences.general.modem.carrier.refused"));
            return;
        }
        modem_.carrierCell = pn::general::kCarrierAutomaticCell;
        modem_.selectEnable = false;
        modem_.refusal.clear();
        services_.defaults.set(kCarrierSelection, plist::Value(std::string(kAutomatic)));
    } else {
        // Manual sends no mode to the modem here; it only opens the way to the operator search.
        // The flag holds off the modem's own reports in the meantime.
        isChangingCarrierSelection_ = true;
        modem_.carrierCell = pn::general::kCarrierManualCell;
        modem_.selectEnable = true;
        modem_.refusal.clear();
        services_.defaults.set(kCarrierSelection, plist::Value(std::string(kManual)));
        // Only the first manual choice ends by itself; later ones last until
        // the next automatic choice.
        if (!manualModeTimerMade_) {
            manualModeTimerMade_ = true;
            std::weak_ptr<bool> alive = alive_;
            // After this time the flag is cleared and the modem's reported mode counts again.
            manualModeTimer_ = services_.scheduler.after(kManualModeWindow, [this, alive] {
                if (alive.lock() && *alive.lock()) onUpdateSelectionCarrier();
            });
        }
    }
    services_.modem.changeTechnologySelectionModeOperator(title);
    syncView();
}

void KVGeneralPreferencesController::onUpdateSelectionCarrier() {
    // Nothing is redrawn here: the cell stays as it is until the next refresh reads the modem's
    // mode. The identifier is zeroed because the timer has run.
    manualModeTimer_ = 0;
    isChangingCarrierSelection_ = false;
}

void KVGeneralPreferencesController::searchNetworks() {
    if (!services_.modem.hasDevice()) return;
    // The dialog's answer decides everything after it: non-zero stores "Manual" and enables the
    // operator button, zero stores "Automatic" and disables it.
    const bool chosen = services_.modem.searchCarrierWindowControllerWithResult() != 0;
    modem_.carrierCell = chosen ? pn::general::kCarrierManualCell : pn::general::kCarrierAutomaticCell;
    modem_.selectEnable = chosen;
    services_.defaults.set(kCarrierSelection, plist::Value(std::string(chosen ? kManual : kAutomatic)));
    syncView();
}

void KVGeneralPreferencesController::selectOperator() {
    if (!services_.modem.hasDevice()) return;
    // "Manual" is stored before the dialog opens and replaced by "Automatic" if it ends without an
    // operator. A successful choice needs no change to the cell, since this button is enabled only
    // while the manual cell is selected.
    services_.defaults.set(kCarrierSelection, plist::Value(std::string(kManual)));
    if (services_.modem.searchCarrierWindowControllerWithResult() == 0) {
        modem_.carrierCell = pn::general::kCarrierAutomaticCell;
        modem_.selectEnable = false;
        services_.defaults.set(kCarrierSelection, plist::Value(std::string(kAutomatic)));
    }
    syncView();
}

// Row 0 asks the modem for automatic. Row 1 asks for the technology the pop-up stands on: tag 4
// gives mode 2, while tag 10 gives no mode, and the pane then waits for a pick in the pop-up.
void KVGeneralPreferencesController::changeTechnologySelection(int row) {
    if (!services_.modem.hasDevice()) return;
    std::optional<int> mode;
    if (row == 0) {
        mode = 0;
    } else {
        mode = pn::general::technologyModeForTag(modem_.popUpTag);
    }
    if (!mode) {
        // Manual with no technology picked yet: the user picks one in the pop-up.
        modem_.technologyCell = 1;
        // Opening the pop-up here is what lets the user go on; nothing is sent until
        // changeNetworkTechnologySelection() receives a tag.
        modem_.popUpEnabled = true;
        modem_.refusal.clear();
        syncView();
        return;
    }
    modem_.popUpEnabled = false;
    if (!services_.modem.changeTechnologySelectionMode(*mode)) {
        LC_LOG_WARN("The modem refused technology mode %d", *mode);
        // Reading the modem again restores the cell and the pop-up to the mode still in force,
        // which also undoes the popUpEnabled change above.
        updateNetTechPopUp();
        showRefusal(QStringLiteral("preferences.general.modem.technology.refused"));
        return;
    }
    if (row == 0) services_.defaults.set(kCarrierSelection, plist::Value(std::string(kAutomatic)));
    modem_.refusal.clear();
    // The controls are set from what the modem reports after the change, not from what was
    // requested.
    updateNetTechPopUp();
}

// Takes the tag of the picked item, not its index, since the indexes shift by two when the LTE
// items are present. The automatic item has no mode and so sends nothing.
void KVGeneralPreferencesController::changeNetworkTechnologySelection(int tag) {
    const std::optional<int> mode = pn::general::technologyModeForTag(tag);
    if (!mode || !services_.modem.hasDevice()) {
        // Nothing sent: the pop-up shows the modem's mode again.
        updateNetTechPopUp();
        return;
    }
    if (!services_.modem.changeTechnologySelectionMode(*mode)) {
        LC_LOG_WARN("The modem refused technology mode %d", *mode);
        updateNetTechPopUp();
        showRefusal(QStringLiteral("preferences.general.modem.technology.refused"));
        return;
    }
    // Nothing is stored for a change the modem refused.
    services_.defaults.set(kCarrierSelection, plist::Value(std::string(kAutomatic)));
    modem_.refusal.clear();
    updateNetTechPopUp();
}

void KVGeneralPreferencesController::activateDeactivatePin() {
    if (!services_.modem.hasDevice()) return;
    services_.modem.activatePinWindowController();
    // The click has already flipped the check box. Reading the modem again puts it back if the
    // dialog left the PIN request as it was.
    updateCheckButtonPin();
}

void KVGeneralPreferencesController::changePin() {
    if (services_.modem.hasDevice()) services_.modem.changePinWindowController();
}

// ---- View ----

QWidget* KVGeneralPreferencesController::makeView() {
    controls_ = std::make_unique<Controls>();
    Controls& c = *controls_;
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("GeneralPreferencesPanel"));
    auto* outer = new QVBoxLayout(view);
    c.tabs = new QTabWidget(view);
    c.tabs->setObjectName(QStringLiteral("tabs"));
    outer->addWidget(c.tabs);

    // Tab 0: the application.
    auto* application = new QWidget;
    auto* appLayout = new QVBoxLayout(application);
    c.launchAtLogin = new QCheckBox(launchAtLoginTitle());
    c.launchAtLogin->setObjectName(QStringLiteral("launchAtLoginButton"));
    c.connectAtLaunch = new QCheckBox(connectAtLaunchTitle());
    c.connectAtLaunch->setObjectName(QStringLiteral("connectAtLoginButton"));
    c.reconnect = new QCheckBox(localize(QStringLiteral("preferences.general.reconnect")));
    c.reconnect->setObjectName(QStringLiteral("reconnectButton"));
    c.updatesBox = new QGroupBox(localize(QStringLiteral("preferences.general.news.box")));
    c.updatesBox->setObjectName(QStringLiteral("updatesBox"));
    auto* newsLayout = new QVBoxLayout(c.updatesBox);
    c.checkForNews = new QCheckBox(localize(QStringLiteral("preferences.general.news.check")));
    c.checkForNews->setObjectName(QStringLiteral("checkForNewsButton"));
    newsLayout->addWidget(c.checkForNews);
    // The button exists only when there is a function for it to call.
    if (services_.showNewsAndUpdatesWindow) {
        auto* showNews = new QPushButton(localize(QStringLiteral("preferences.general.news.show")));
        showNews->setObjectName(QStringLiteral("showNewsButton"));
        connect(showNews, &QPushButton::clicked, this, [this] { showNewsAndUpdatesWindow(); });
        newsLayout->addWidget(showNews, 0, Qt::AlignLeft);
    }
    c.notInstalled = pn::plainLabel(notInstalledNote());
    c.notInstalled->setObjectName(QStringLiteral("notInstalledNote"));
    c.notInstalled->setWordWrap(true);
    // The box and the note are opposites: without an installed program the box is disabled and the
    // note explains why.
    c.launchAtLogin->setEnabled(!services_.programPath.isEmpty());
    c.notInstalled->setVisible(services_.programPath.isEmpty());
    appLayout->addWidget(c.launchAtLogin);
    appLayout->addWidget(c.notInstalled);
    for (QWidget* w : {static_cast<QWidget*>(c.connectAtLaunch.data()),
                       static_cast<QWidget*>(c.reconnect.data()), static_cast<QWidget*>(c.updatesBox.data())})
        appLayout->addWidget(w);
    c.onlineHelp = new QPushButton(services_.regional.webDomain);
    c.onlineHelp->setObjectName(QStringLiteral("onlineHelpButton"));
    c.onlineHelp->setFlat(true);
    c.onlineHelp->setCursor(Qt::PointingHandCursor);
    c.onlineHelp->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; "
                                               "border: none; text-align: left; padding: 0; }"));
    c.onlineHelp->setVisible(!services_.regional.webDomain.isEmpty());
    connect(c.onlineHelp, &QPushButton::clicked, this, [this] { hyperlinkButtonClicked(); });
    appLayout->addWidget(c.onlineHelp, 0, Qt::AlignLeft);
    appLayout->addStretch();
    c.tabs->addTab(application, localize(isKyraUK_ ? QStringLiteral("window.general.preferences.application.tab")
                                                   : QStringLiteral("preferences.general.tab.application")));

    // Tab 1: my details, where the sections go.
    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("biling"));
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setSpacing(details->fontMetrics().height());
    const std::pair<Section, const char*> places[] = {{Section::Billing, "billingSectionPlace"},
                                                      {Section::MyDetails, "myDetailsSectionPlace"},
                                                      {Section::AlertLevel, "alertLevelSectionPlace"}};
    // The places are created in the order they appear on the tab, so a section keeps its position
    // whatever the order in which sections are added.
    for (const auto& [where, name] : places) {
        QWidget* place = sectionPlace(QString::fromLatin1(name));
        c.places[where] = place;
        detailsLayout->addWidget(place);
        // The query fills the own number: its button goes under the numbers.
        if (where != Section::MyDetails || !services_.ownNumberQuery) continue;
        c.queryButton = new QPushButton(localize(QStringLiteral("window.prepay.es.query.number")));
        c.queryButton->setObjectName(QStringLiteral("queryButton"));
        detailsLayout->addWidget(c.queryButton, 0, Qt::AlignLeft);
        c.queryPanel = new pn::OwnNumberQueryPanel(*services_.ownNumberQuery, *c.queryButton,
                                                   [this](const QString& key) { return localize(key); },
                                                   services_.alerts, view);
    }
    detailsLayout->addStretch();
    c.tabs->addTab(details, localize(QStringLiteral("preferences.general.tab.mydetails")));
    // Hidden rather than removed: the tabs keep their indexes.
    c.tabs->setTabVisible(kMyDetailsTab, services_.regional.showBillingInfo);

    // Tab 2: the SIM and the modem options.
    auto* sim = new QWidget;
    auto* simLayout = new QVBoxLayout(sim);
    c.deviceLine = pn::plainLabel();
    c.deviceLine->setObjectName(QStringLiteral("deviceText"));
    simLayout->addWidget(c.deviceLine);

    c.pinBox = new QGroupBox(localize(isKyraUK_ ? QStringLiteral("preferences.general.uk.pin.box") : QStringLiteral("preferences.general.pin.box")));
    c.pinBox->setObjectName(QStringLiteral("pinBox"));
    auto* pinLayout = new QHBoxLayout(c.pinBox);
    c.deactivate = new QCheckBox(localize(isKyraUK_ ? QStringLiteral("preferences.general.uk.pin.off")
                                                    : QStringLiteral("preferences.general.pin.off")));
    c.deactivate->setObjectName(QStringLiteral("deactivateButton"));
    c.changePin = new QPushButton(localize(QStringLiteral("window.dock.device.menu.pin.change")));
    c.changePin->setObjectName(QStringLiteral("changePinButton"));
    pinLayout->addWidget(c.deactivate);
    pinLayout->addStretch();
    pinLayout->addWidget(c.changePin);
    simLayout->addWidget(c.pinBox);

    c.technologyBox = new QGroupBox(localize(isKyraUK_ ? QStringLiteral("preferences.general.uk.technology.box")
                                                       : QStringLiteral("window.dock.device.menu.network.tech.selection")));
    c.technologyBox->setObjectName(QStringLiteral("technologyBox"));
    auto* techLayout = new QGridLayout(c.technologyBox);
    auto* technologyMatrix = new QButtonGroup(c.technologyBox);
    technologyMatrix->setObjectName(QStringLiteral("technologySelectionMatrix"));
    c.technologyAutomatic = new QRadioButton(localize(QStringLiteral("window.dock.device.menu.automatic")));
    c.technologyAutomatic->setObjectName(QStringLiteral("technologyAutomaticCell"));
    c.technologyManual = new QRadioButton(localize(QStringLiteral("window.dock.device.menu.manual.generalpreferences")));
    c.technologyManual->setObjectName(QStringLiteral("technologyManualCell"));
    // The group's ids are the values of technologyCell, 0 for automatic and 1 for manual, and
    // reach changeTechnologySelection() as the row.
    technologyMatrix->addButton(c.technologyAutomatic, 0);
    technologyMatrix->addButton(c.technologyManual, 1);
    c.netTechPopUp = new QComboBox;
    c.netTechPopUp->setObjectName(QStringLiteral("netTechPopUp"));
    techLayout->addWidget(c.technologyAutomatic, 0, 0);
    techLayout->addWidget(c.technologyManual, 1, 0);
    techLayout->addWidget(c.netTechPopUp, 1, 1);
    simLayout->addWidget(c.technologyBox);

    c.networkBox = new QGroupBox(localize(isKyraUK_ ? QStringLiteral("preferences.general.uk.network.box")
                                                    : QStringLiteral("window.dock.device.menu.carrier.selection")));
    c.networkBox->setObjectName(QStringLiteral("networkBox"));
    auto* carrierLayout = new QGridLayout(c.networkBox);
    auto* carrierMatrix = new QButtonGroup(c.networkBox);
    carrierMatrix->setObjectName(QStringLiteral("carrierSelectionMatrix"));
    c.carrierAutomatic = new QRadioButton(localize(QStringLiteral("window.dock.device.menu.automatic")));
    c.carrierAutomatic->setObjectName(QStringLiteral("carrierAutomaticCell"));
    c.carrierManual = new QRadioButton(localize(QStringLiteral("window.dock.device.menu.manual.generalpreferences")));
    c.carrierManual->setObjectName(QStringLiteral("carrierManualCell"));
    // Here the ids are the carrier cell constants, 21 and 22, so the id clicked can be stored and
    // compared without translation.
    carrierMatrix->addButton(c.carrierAutomatic, pn::general::kCarrierAutomaticCell);
    carrierMatrix->addButton(c.carrierManual, pn::general::kCarrierManualCell);
    c.searchNetworks = new QPushButton(localize(QStringLiteral("preferences.general.carrier.search")));
    c.searchNetworks->setObjectName(QStringLiteral("searchNetworksButton"));
    c.selectOperator = new QPushButton(localize(QStringLiteral("preferences.general.carrier.choose")));
    c.selectOperator->setObjectName(QStringLiteral("selectOperatorButton"));
    carrierLayout->addWidget(c.carrierAutomatic, 0, 0);
    carrierLayout->addWidget(c.searchNetworks, 0, 1);
    carrierLayout->addWidget(c.carrierManual, 1, 0);
    carrierLayout->addWidget(c.selectOperator, 1, 1);
    simLayout->addWidget(c.networkBox);

    c.refusal = pn::plainLabel();
    c.refusal->setObjectName(QStringLiteral("modemRefusalText"));
    c.refusal->setWordWrap(true);
    simLayout->addWidget(c.refusal);
    simLayout->addStretch();
    c.tabs->addTab(sim, localize(isKyraUK_ ? QStringLiteral("preferences.general.uk.tab.sim") : QStringLiteral("preferences.general.tab.sim")));

    // What the controls do.
    QObject::connect(c.launchAtLogin, &QCheckBox::clicked, this, [this](bool on) { changeLaunchAtLogin(on); });
    const auto bindDefault = [this](QCheckBox* box, const char* key) {
        // The box is read once, when it is bound, and a default that is absent or not a boolean
        // shows as off. Afterwards each click writes straight to the defaults.
        box->setChecked(services_.defaults.boolean(key).value_or(false));
        QObject::connect(box, &QCheckBox::clicked, this,
                         [this, key](bool on) { services_.defaults.set(key, plist::Value(on)); });
    };
    QObject::connect(c.deactivate, &QCheckBox::clicked, this, [this] { activateDeactivatePin(); });
    QObject::connect(c.changePin, &QPushButton::clicked, this, [this] { changePin(); });
    QObject::connect(technologyMatrix, &QButtonGroup::idClicked, this, [this](int row) { changeTechnologySelection(row); });
    // activated() comes only from the user, even when the same item is picked again, so filling
    // the pop-up in code sends nothing to the modem.
    QObject::connect(c.netTechPopUp, &QComboBox::activated, this, [this](int index) {
        if (controls_ && controls_->netTechPopUp)
            changeNetworkTechnologySelection(controls_->netTechPopUp->itemData(index).toInt());
    });
    QObject::connect(carrierMatrix, &QButtonGroup::idClicked, this, [this](int cell) { changeCarrierSelection(cell); });
    QObject::connect(c.searchNetworks, &QPushButton::clicked, this, [this] { searchNetworks(); });
    QObject::connect(c.selectOperator, &QPushButton::clicked, this, [this] { selectOperator(); });

    // Taken before the signal is connected, so the first real change reports the right previous
    // tab to the hook.
    viewTab_ = c.tabs->currentIndex();
    QObject::connect(c.tabs, &QTabWidget::currentChanged, this, [this](int to) { tabChanged(to); });

    // The set-up writes the first-run values the bound boxes then show.
    showTab(shownTab_);
    // Sections added before the view existed get their parent here; until then the pane had to
    // look after them.
    placeSections();
    awakeFromNib();
    // Binding must follow awakeFromNib(): on a first run the zone's values are not in the defaults
    // before it, and the boxes would show off.
    bindDefault(c.connectAtLaunch, pn::general::kConnectAtLaunchKey);
    bindDefault(c.reconnect, pn::general::kAutoReconnectKey);
    bindDefault(c.checkForNews, pn::general::kCheckForNewsKey);
    syncView();
    return view;
}

// Copies the pane's state into the widgets and never the other way round. It may be called at any
// time: before the view exists, or after its owner deleted it, it returns at once.
void KVGeneralPreferencesController::syncView() {
    if (!controls_ || !controls_->tabs) return;
    Controls& c = *controls_;
    c.launchAtLogin->setChecked(launchAtLogin_);
    c.deviceLine->setText(deviceText_);
    for (QGroupBox* box : {c.pinBox.data(), c.technologyBox.data(), c.networkBox.data()}) box->setEnabled(modem_.available);
    c.deactivate->setChecked(modem_.pinRequestOff);
    {
        // Clearing, filling and selecting would each announce an index change; the blocker keeps
        // the pop-up silent until the end of this scope.
        const QSignalBlocker block(c.netTechPopUp);
        QList<int> shown;
        for (int i = 0; i < c.netTechPopUp->count(); ++i) shown.append(c.netTechPopUp->itemData(i).toInt());
        // The items are rebuilt only when the list of tags differs, for instance when a modem with
        // LTE replaces one without, so routine refreshes do not empty the pop-up.
        if (shown != modem_.popUpTags) {
            c.netTechPopUp->clear();
            for (const int tag : modem_.popUpTags) {
                QString title = localize(pn::general::technologyTitleKey(tag));
                if (isKyraUK_) title = pn::general::shortenedTechnologyTitle(title);
                c.netTechPopUp->addItem(title, tag);
            }
        }
        // findData() gives -1 for a tag that is not in the list, and the pop-up then shows no
        // selection.
        c.netTechPopUp->setCurrentIndex(c.netTechPopUp->findData(modem_.popUpTag));
        c.netTechPopUp->setEnabled(modem_.popUpEnabled);
    }
    (modem_.technologyCell == 0 ? c.technologyAutomatic : c.technologyManual)->setChecked(true);
    (modem_.carrierCell == pn::general::kCarrierManualCell ? c.carrierManual : c.carrierAutomatic)->setChecked(true);
    c.selectOperator->setEnabled(modem_.selectEnable);
    c.refusal->setText(modem_.refusal);
    c.refusal->setVisible(!modem_.refusal.isEmpty());
}

void KVGeneralPreferencesController::hyperlinkButtonClicked() {
    // Opening the page needs both the notification centre and the launch requests; with either one
    // absent the click does nothing.
    if (!services_.notifications || !services_.launchRequests) return;
    // The button's own text is used when it exists, so the page opened is the one the user sees
    // named; otherwise the region's domain stands in.
    const QString title = controls_ && controls_->onlineHelp ? controls_->onlineHelp->text() : services_.regional.webDomain;
    auto request = std::make_shared<PNURLService>(*services_.launchRequests, QStringLiteral("favourite"),
                                                  QStringLiteral("favorites"), pn::general::linkButtonAddress(title, services_.regional.supportUrl),
                                                  ImageRef{});
    // The address is not opened here: the request is posted as a notification for a receiver to
    // carry out, and the shared pointer is handed over with it.
    postServiceRequest(*services_.notifications, platform::senderOf(this), std::move(request));
}

// ---- Own-number query ----

void KVGeneralPreferencesController::sendSMSToGetPhoneNumber() {
    if (controls_ && controls_->queryPanel)
        controls_->queryPanel->startQuery();
    else if (services_.ownNumberQuery)
        services_.ownNumberQuery->start();
}

// Null before the view is built, when the pane has no own-number query, and after the view was
// deleted.
QPushButton* KVGeneralPreferencesController::queryButton() const {
    return controls_ ? controls_->queryButton.data() : nullptr;
}

QDialog* KVGeneralPreferencesController::queryingPanel() const {
    return controls_ && controls_->queryPanel ? controls_->queryPanel->panel() : nullptr;
}

void KVGeneralPreferencesController::showNewsAndUpdatesWindow() {
    // The function is optional, so a call from outside the pane's own button does nothing when
    // none was given.
    if (services_.showNewsAndUpdatesWindow) services_.showNewsAndUpdatesWindow();
}

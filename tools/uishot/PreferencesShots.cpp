/*
 * Stages the application's own preferences window over test doubles, scene by scene, and returns
 * each picture paired with its scene's name. A shoot function makes the model or stores first,
 * then the window and its panes; it adds the panes, selects one, shows the window and draws it.
 * The panes are handed objects from the function's own stack, so those must be declared before the
 * window to outlast it. Scenes share only the string tables and the theme, both reached through
 * shared() and neither set up here. renderPreferencesShots runs its own scenes in order, then
 * appends the pictures of the other panes and editors.
 */
#include "tools/uishot/PreferencesShots.h"

#include "tools/uishot/ConnectionsPaneShots.h"

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"
#include "PultaroApp/preferences/KVDevicesPreferencesController.h"
#include "PultaroApp/preferences/KVDockPreferencesController.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/preferences/general/GeneralPaneModem.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/preferences/contracts/RegionalManagerForGeneralPane.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/shell/GeneralPaneSections.h"
#include "PultaroApp/sms/ui/KVSMSPreferencesController.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/workspace/RecordingWorkspace.h"
#include "tools/uishot/ProfileEditorShots.h"
#include "tools/uishot/ProfilesPreferencesShots.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/WifiEditorShots.h"
#include "tools/uishot/WifiProfilesShots.h"

namespace uishot {

namespace {

// A key with no text in the Localizable table comes back unchanged, so a missing text is drawn as
// its key, such as preferences.window.title, and not as a blank.
QString localized(const QString& key) {
    return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(key);
}

// The scenes in this file all draw through here, so they share one background grey, 0xec in each
// channel; a change to it alters all of their pictures.
QImage render(QWidget& widget, qreal scale) { return renderWidget(widget, scale, QColor(0xec, 0xec, 0xec)); }

// Regional data for the scenes that build an expenses model. The home list marks 500 as its
// default and the roaming list 50. The home alert levels are all active, while in roaming only 100
// is. Keep 1536 out of the home limits: the alerts-other scene relies on its amount not being one
// of them.
const char* const kLimits =
    "<traffic available=\"1\" alerts-available=\"1\"><billing-day type=\"custom\">1</billing-day></traffic>"
    "<monthly-limits><limit>100</limit><limit default=\"1\">500</limit><limit>1024</limit><limit>3072</limit>"
    "<limit>-1</limit></monthly-limits>"
    "<monthly-roaming-limits><limit default=\"1\">50</limit><limit>100</limit><limit>200</limit>"
    "</monthly-roaming-limits>"
    "<alert-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"1\"/>"
    "<alert level=\"75\" active=\"1\"/><alert level=\"50\" active=\"1\"/></alert-list>"
    "<alert-roaming-list><alert level=\"100\" active=\"1\"/><alert level=\"90\" active=\"0\"/>"
    "<alert level=\"75\" active=\"0\"/><alert level=\"50\" active=\"0\"/></alert-roaming-list>";

// The window with the alerts pane over an accounting model in a temporary folder.
QImage shoot(const QString& subzone, double homeLimit, qreal scale) {
    // The manager is made by the model, and the pane further down is handed *manager. Locals are
    // destroyed in reverse order, so with this order the window and its pane go first, then the
    // manager, then the model.
    expensestest::Model model(kLimits, QStringLiteral("latam"), subzone);
    auto manager = model.makeManager();
    manager->loadOnlyExpenses();
    // A homeLimit of 0 means that the amount stays as loaded. With 1536, which the home list (100,
    // 500, 1024, 3072, -1) lacks, the pane has to show the amount in its Other field. The change
    // follows loadOnlyExpenses so that it acts on the loaded state.
    if (homeLimit > 0) manager->changeAmountNormalNoTranslation(homeLimit);
    // Done whatever homeLimit is, so the three alerts scenes share this setting. The 50 is one of
    // the alert levels listed in kLimits, for home and roaming alike.
    manager->changeRelativeCheckBox(false, 50, false);

    KVPreferencesWindowController window(
        {model.scheduler, model.notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("ALERTS_icon_mac_32x32")).pixmap(scale));
    window.addPanelController(std::make_shared<KVPNAlertsController>(KVPNAlertsController::Services{
        *manager, model.regional, model.notifications, model.defaults, localized, icon}));
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    // The pane is picked by identifier, so its controller has to be in the window by now.
    // Selecting before show() means that the window first appears on the right pane.
    window.selectPreferencesWithIdentifier(kPNAlerts);
    window.window()->show();
    return render(*window.window(), scale);
}

// A modem that answers as a 4G stick set by hand to 4G preferred, with its
// operator chosen by hand and the PIN request off; or no modem.
class ShotModem final : public pn::GeneralPaneModem {
  public:
    // present_ is fixed for the life of the object and drives hasDevice, readiness and sendText
    // together, so the pane can't be told of a missing modem by one call and of a ready one by
    // another. The other answers stay the same in both cases.
    explicit ShotModem(bool present) : present_(present) {}
    bool hasDevice() const override { return present_; }
    QString name() const override { return QStringLiteral("Norvane Stick 4G"); }
    bool isPinEnabled() const override { return false; }
    int networkSelectionMode() const override { return 1; }
    int networkTechnologySelectionMode() const override { return 6; }
    // Both ends count: 0 and 6 are supported, -1 and 7 are not. The range has to include 6, the
    // mode reported as current above, and 3, the mode that the refused scene asks for.
    bool supportsNetworkTechnologySelectionMode(int mode) const override { return mode >= 0 && mode <= 6; }
    // Turning down each change is what produces the general-sim-refused picture: the pane asks for
    // a supported mode and gets false back. If this returned true, that scene would have no
    // refusal to show.
    bool changeTechnologySelectionMode(int) override { return false; }
    bool selectCarrierAutomatically() override { return false; }
    void changeTechnologySelectionModeOperator(const QString&) override {}
    // Nothing is opened here or in the two PIN methods below, so no second window can hold up a
    // scene.
    int searchCarrierWindowControllerWithResult() override { return 0; }
    void activatePinWindowController() override {}
    void changePinWindowController() override {}
    Readiness readiness() const override { return present_ ? Readiness::Ready : Readiness::NoModem; }
    bool sendText(const QString&, const QString&) override { return present_; }

  private:
    bool present_;
};

// The window with the General pane on one of its tabs; a refused technology
// change shows its reason; a program run from the build tree, why it can't
// start at log-in.
QImage shootGeneral(const QString& subzone, int tab, bool modemPresent, bool refused, qreal scale,
                    bool installed = true) {
    // These doubles are made afresh for each call, so a setting changed in one scene can't reach
    // the next. They stand before the window because the window and the pane are handed them; the
    // notification center in turn is built on the scheduler.
    platform::FakeScheduler scheduler;
    platform::NotificationCenter notifications(scheduler);
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::RecordingWorkspace workspace;
    ShotModem modem(modemPresent);
    KVPreferencesWindowController window(
        {scheduler, notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    KVGeneralPreferencesController::Regional regional;
    regional.subzone = subzone;
    regional.appName = QStringLiteral("Pultaro Latam");
    regional.firstRun.checkForNews = true;
    regional.firstRun.connectAtLaunch = true;
    regional.launchAtLogin = true;
    // Spain and the UK keep billing details (the scenes have no German brand).
    regional.showBillingInfo = subzone == QLatin1String("es") || subzone == QLatin1String("gb");
    regional.webDomain = QStringLiteral("soporte.example.com");
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(scale));
    // The pane is kept in a local pointer as well as given to the window, since its tab is chosen
    // after it has been added. A build-tree run is staged by passing no program path; the
    // installed scenes pass /usr/bin/pultaro.
    auto pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
        defaults, scheduler, workspace, modem, localized, icon, regional,
        installed ? QStringLiteral("/usr/bin/pultaro") : QString()});
    window.addPanelController(pane);
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    window.selectPreferencesWithIdentifier(kPNPrefMain);
    pane->selectTab(tab);
    // The request has to follow the tab choice and precede the drawing, so that the reason is on
    // the SIM tab when the picture is taken. ShotModem supports mode 3 but refuses the switch from
    // 6, so the pane meets a refusal and not an unsupported mode.
    if (refused) pane->changeNetworkTechnologySelection(3);
    window.window()->show();
    return render(*window.window(), scale);
}

// Lets ContractBillingSection make its calls to the regional manager without any effect: no alert
// tab is changed and no dock service is made or deleted while the details tab is drawn.
class QuietRegionalManager final : public RegionalManagerForGeneralPane {
  public:
    void modifyAlertTabPreferences(bool) override {}
    void createDockPrepayServiceForSpain() override {}
    void deleteDockPrepayServiceForSpain() override {}
};

// The General pane's my-details tab with its sections, after a contract SIM
// registered (where the operator keeps no billing details, the pane without
// that tab).
QImage shootGeneralDetails(const QString& zone, const QString& subzone, qreal scale) {
    using namespace pn::sections;
    // Zone and subzone both vary here, unlike in shoot and shootPanes, which keep the zone at
    // latam. The region worked out from this model decides about the billing details, so the two
    // must fit each other, as kyra with es or kyrauk with gb.
    expensestest::Model model(kLimits, zone, subzone);
    auto manager = model.makeManager();
    manager->loadOnlyExpenses();
    platform::RecordingWorkspace workspace;
    ShotModem modem(true);
    QuietRegionalManager regionalManager;
    KVPreferencesWindowController window(
        {model.scheduler, model.notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    KVGeneralPreferencesController::Regional regional;
    regional.subzone = subzone;
    regional.appName = QStringLiteral("Pultaro Latam");
    const SectionRegion region = SectionRegion::from(model.regional);
    // Asks the region itself and doesn't compare subzones as shootGeneral does, so the pane and
    // its sections, which get the same region, agree on whether there are billing details.
    regional.showBillingInfo = region.groupG();
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(scale));
    auto pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
        model.defaults, model.scheduler, workspace, modem, localized, icon, regional,
        QStringLiteral("/usr/bin/pultaro")});
    // Follows the language of the loaded texts, not that of the system, so the billing section
    // matches the words drawn around it.
    const bool english = pn::StringsTables::shared().textsLocale().language() == QLocale::English;
    // The three sections are made with new and never deleted in this function; they are handed
    // over to the pane by hostGeneralPaneSections. What they are given, such as the model's
    // defaults and *manager, must outlive them.
    auto* billing = new ContractBillingSection(
        {model.defaults, model.notifications, localized, region, regionalManager, *manager, english});
    auto* details = new MyDetailsSection({model.defaults, *manager, localized, region, model.folder.path()});
    auto* alertLevel = new AlertLevelSection({*manager, model.notifications, model.defaults, localized, region,
                                              readAlertLevels(model.regional.alertXMLElements())});
    // The sections join the pane before the two calls below, which play what the running
    // application would report: first the region, then a registered SIM. The callback is empty, so
    // whatever the sections pass to it is dropped.
    pn::hostGeneralPaneSections(*pane, {billing, details, alertLevel}, [](const QString&, const QString&) {});
    billing->regionalInfoAvailable(region);
    billing->deviceRegistered({modem.name(), model.devices.imsi, false, {}});
    window.addPanelController(pane);
    window.setTitle(QStringLiteral("Pultaro Norvane"));
    window.selectPreferencesWithIdentifier(kPNPrefMain);
    // The same tab is asked for in all three scenes, even for latam, where the pane has no such
    // tab; that picture shows what the pane falls back on.
    pane->selectTab(KVGeneralPreferencesController::kMyDetailsTab);
    window.window()->show();
    return render(*window.window(), scale);
}

QIcon paneIcon(const char* name, qreal scale) {
    return QIcon(pn::KVThemeManager::shared().imageNamed(QString::fromLatin1(name)).pixmap(scale));
}

// A dock of six items of which the window shows four.
class SampleDock final : public DockItemsOrdering {
  public:
    // Each key serves twice, as the row's identifier and, looked up in the tables, as its label.
    // The order of this list is the order of the rows, so it also decides which items fall within
    // lastIndex.
    std::vector<DockItemRow> dockItems() const override {
        std::vector<DockItemRow> rows;
        for (const char* key : {"service.sms.name", "service.prepay.name", "service.selfcare.name",
                                "service.contacts.name", "service.help.name", "service.settings.name"}) {
            rows.push_back({QString::fromLatin1(key), localized(QString::fromLatin1(key))});
        }
        return rows;
    }
    // Counted from 0, so 3 takes in the first four rows, sms to contacts, and leaves help and
    // settings outside the dock.
    int lastIndex() const override { return 3; }
    // Moves are refused or ignored and the layout observer is dropped, so the rows stay as listed
    // for the whole scene and no change is ever announced.
    bool moveDockablesByOffset(const QStringList&, int) override { return false; }
    void moveDockables(const QStringList&, int) override {}
    void observeLayoutChanges(std::function<void()>) override {}
};

// The SMS service with its settings, as the Services pane shows it; the
// pane's page takes the settings view, and the window deletes it.
class SmsSettingsService final : public KVService {
  public:
    explicit SmsSettingsService(KVSMSPreferencesController::Services services) : services_(std::move(services)) {}
    // The QPointer turns null once the window has deleted the view, and deleting null does
    // nothing. If no page ever took the view, this is where it is freed, so it is deleted exactly
    // once either way.
    ~SmsSettingsService() override { delete settings_.data(); }
    QString uid() const override { return QStringLiteral("sms"); }
    void run() override {}
    QObject* preferencesController() override {
        // Made on first request and handed out again after that, so repeated calls give the same
        // view. services_ is kept and not moved out, so a new view can still be built if the
        // earlier one has been deleted.
        if (!settings_) settings_ = new KVSMSPreferencesController(services_);
        return settings_;
    }

  private:
    KVSMSPreferencesController::Services services_;
    QPointer<KVSMSPreferencesController> settings_;
};

// A registry fixed at one service: addService drops what it gets, and the lookup by id is always
// empty, so code under a scene has to go through services() to find the SMS service.
class OneService final : public ServiceRegistry {
  public:
    explicit OneService(std::shared_ptr<KVService> service) : service_(std::move(service)) {}
    void addService(std::shared_ptr<KVService>) override {}
    std::vector<std::shared_ptr<KVService>> services() const override { return {service_}; }
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override { return {}; }

  private:
    std::shared_ptr<KVService> service_;
};

// Names a pane together with the tab or the path to it. Order and Visibility are two tabs of the
// Dock pane, Services and UserDetails two of the Services pane; Devices and DevicesAfterServices
// end on the same pane but reach it differently.
enum class Show { Order, Visibility, Devices, Services, UserDetails, DevicesAfterServices };

// The window with the Dock, Devices and Services panes as the region sets
// them up, on the pane (and tab) asked for.
QImage shootPanes(const QString& subzone, Show show, qreal scale) {
    expensestest::Model model(kLimits, QStringLiteral("latam"), subzone);
    platform::Defaults defaults = platform::Defaults::inMemory();
    // Stored before any pane is built, in the defaults that the Services pane is given and not in
    // the model's own, so the number is there when the pane reads it.
    defaults.set(KVServicesPreferencesPane::kPhoneNumberKey, "5215512345678");
    SampleDock dock;
    auto service = std::make_shared<SmsSettingsService>(KVSMSPreferencesController::Services{
        defaults, model.notifications, model.scheduler, model.regional,
        [] { return QStringLiteral("+5215550000000"); }, localized});
    OneService registry(service);
    const auto zoneText = [](const QString& key) { return pn::zoneLocalizedString(key); };

    KVPreferencesWindowController window(
        {model.scheduler, model.notifications, {}, localized(QStringLiteral("preferences.window.title"))});
    auto dockPane = std::make_shared<KVDockPreferencesController>(KVDockPreferencesController::Services{
        dock, defaults, localized, zoneText, false, subzone, paneIcon("DOCK_icon_mac_32x32", scale)});
    window.addPanelController(dockPane);
    window.addPanelController(std::make_shared<KVDevicesPreferencesController>(KVDevicesPreferencesController::Services{
        localized, QStringLiteral("Pultaro Norvane"), subzone, paneIcon("DEVICES_icon_mac_32x32", scale)}));
    // The title of a service comes from its uid: sms gives the key service.sms.name. A service
    // with another uid needs a text under the matching key, or the key itself is drawn.
    auto servicesPane = std::make_shared<KVServicesPreferencesPane>(
        registry, localized(QStringLiteral("preferences.toolbar.services.label")),
        paneIcon("SERVICES_icon_mac_32x32", scale),
        [](const KVDockable& item) { return localized(QStringLiteral("service.%1.name").arg(item.uid())); },
        &defaults, localized);
    // Only es gets the user-details tab, so Show::UserDetails needs that subzone; the one scene
    // that uses it passes es.
    servicesPane->setShowUserDetail(subzone == QLatin1String("es"));
    window.addPanelController(std::shared_ptr<ServicesPreferencePane>(servicesPane));
    window.setTitle(QStringLiteral("Pultaro Norvane"));

    switch (show) {
        case Show::Order:
        case Show::Visibility:
            window.selectPreferencesWithIdentifier(kDockPreferencesPanelId);
            dockPane->selectRow(2);
            // The tab widget is found by its object name, dockTabs, so a new name in the pane has
            // to be repeated here. The same goes for mainTab in the Services case below.
            if (show == Show::Visibility)
                dockPane->view()->findChild<QTabWidget*>(QStringLiteral("dockTabs"))->setCurrentIndex(1);
            break;
        case Show::Devices:
            window.showDevicesTab();
            break;
        case Show::DevicesAfterServices:
            // The window sizes itself to each pane, whatever was shown before.
            window.selectPreferencesWithIdentifier(kServicesPreferencesPanelId);
            // The window must already be visible on the Services pane when the switch to Devices
            // comes, or its change of size while open wouldn't be exercised. The show() after the
            // switch statement then finds it visible and changes nothing.
            window.window()->show();
            window.showDevicesTab();
            break;
        case Show::Services:
        case Show::UserDetails:
            window.selectPreferencesWithIdentifier(kServicesPreferencesPanelId);
            if (show == Show::UserDetails)
                servicesPane->view()->findChild<QTabWidget*>(QStringLiteral("mainTab"))->setCurrentIndex(1);
            break;
    }
    window.window()->show();
    return render(*window.window(), scale);
}

}  // namespace

QList<std::pair<QString, QImage>> renderPreferencesShots(qreal scale) {
    const QString mx = QStringLiteral("mx");
    const QString es = QStringLiteral("es");
    const QString gb = QStringLiteral("gb");
    // Yields 21 pictures, in the order written, since a braced list is evaluated from left to
    // right. For shootGeneral, tab 0 is the application tab and 2 the SIM tab. Names must stay
    // distinct, as they are all that tells the pictures apart in the returned list.
    QList<std::pair<QString, QImage>> shots{{QStringLiteral("alerts"), shoot(mx, 0, scale)},
            {QStringLiteral("alerts-other"), shoot(mx, 1536, scale)},
            {QStringLiteral("alerts-uk"), shoot(gb, 0, scale)},
            {QStringLiteral("general"), shootGeneral(mx, 0, true, false, scale)},
            {QStringLiteral("general-not-installed"), shootGeneral(mx, 0, true, false, scale, false)},
            {QStringLiteral("general-sim"), shootGeneral(mx, 2, true, false, scale)},
            {QStringLiteral("general-sim-refused"), shootGeneral(mx, 2, true, true, scale)},
            {QStringLiteral("general-no-modem"), shootGeneral(mx, 2, false, false, scale)},
            {QStringLiteral("general-uk"), shootGeneral(gb, 2, true, false, scale)},
            {QStringLiteral("general-latam-no-details"), shootGeneralDetails(QStringLiteral("latam"), mx, scale)},
            {QStringLiteral("general-details-es"), shootGeneralDetails(QStringLiteral("kyra"), es, scale)},
            {QStringLiteral("general-details-uk"), shootGeneralDetails(QStringLiteral("kyrauk"), gb, scale)},
            {QStringLiteral("dock"), shootPanes(mx, Show::Order, scale)},
            {QStringLiteral("dock-es"), shootPanes(es, Show::Order, scale)},
            {QStringLiteral("dock-uk"), shootPanes(gb, Show::Order, scale)},
            {QStringLiteral("dock-visibility"), shootPanes(mx, Show::Visibility, scale)},
            {QStringLiteral("devices"), shootPanes(mx, Show::Devices, scale)},
            {QStringLiteral("devices-after-services"), shootPanes(es, Show::DevicesAfterServices, scale)},
            {QStringLiteral("services"), shootPanes(mx, Show::Services, scale)},
            {QStringLiteral("services-es"), shootPanes(es, Show::Services, scale)},
            {QStringLiteral("services-es-details"), shootPanes(es, Show::UserDetails, scale)}};
    shots += renderConnectionsPaneShots(scale);
    shots += renderProfilesPreferencesShots(scale);
    shots += renderProfileEditorShots(scale);
    shots += renderWifiProfilesShots(scale);
    shots += renderWifiEditorShots(scale);
    return shots;
}

}  // namespace uishot

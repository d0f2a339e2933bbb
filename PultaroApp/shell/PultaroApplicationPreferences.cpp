// The preferences window and its panes: General with its my-details sections,
// Connections, Services, Dock, Devices and the alerts, made as the regional
// manager asks for them.

#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/preferences/KVDevicesPreferencesController.h"
#include "PultaroApp/preferences/KVDockPreferencesController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/preferences/general/GeneralPaneRules.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/preferences/general/sections/SectionRegion.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/shell/GeneralPaneSections.h"
#include "PultaroApp/shell/PultaroApplicationParts.h"
#include "PultaroApp/shell/StartUpFirstRun.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "platform/bundle/InstalledFiles.h"

// The preferences window, which the regional manager fills at launch with
// the General, Dock, Devices, Connections, Services and alerts panes; they
// are made with the window, after the dock's first paint.
void PultaroApplication::Parts::makePreferences() {
    // The makers below take this helper by copy, because they can run long after makePreferences
    // has returned and its locals are gone.
    auto icon = [](const char* name) {
        return QIcon(pn::KVThemeManager::shared().imageNamed(QString::fromLatin1(name)).pixmap(2));
    };
    // Filling in the makers builds no pane yet. Their bodies reach the members through this when
    // they are called, so the regional answers and parts such as the dock ordering are those of
    // that moment.
    ShellPreferencePanes::Makers makers;
    makers.general = [this] { return makeGeneralPane(); };
    makers.alerts = [this, icon]() -> std::shared_ptr<PreferencePane> {
        auto pane = std::make_shared<KVPNAlertsController>(KVPNAlertsController::Services{
            accounting->manager(), regional, center, defaults, localize, icon("ALERTS_icon_mac_32x32")});
        // The connection gets the plain pointer, since a shared one stored in it would keep the
        // pane alive as long as the network controller. The pane is also the receiver, so Qt drops
        // the connection when the pane is destroyed.
        KVPNAlertsController* alertsPane = pane.get();
        QObject::connect(network.get(), &KVNetworkController::monitorizedForExpensesDeviceChanged, alertsPane,
                         [alertsPane] { alertsPane->monitorizedDeviceChanged(); });
        return pane;
    };
    makers.services = [this, icon]() -> std::shared_ptr<ServicesPreferencePane> {
        auto pane = std::make_shared<KVServicesPreferencesPane>(
            serviceRegistry, localize(QStringLiteral("preferences.toolbar.services.label")),
            icon("SERVICES_icon_mac_32x32"),
            [](const KVDockable& service) {
                // As the dock names a service that has no name of its own.
                const QString name = service.name();
                // A name equal to the uid counts as no name. A service whose uid and name are both
                // "mail" is looked up as "service.mail.name", while one named "My Mail" keeps that
                // text.
                return name != service.uid() ? name : localize(QStringLiteral("service.%1.name").arg(name));
            },
            &defaults, localize);
        KVExpensesManager& expensesManager = accounting->manager();
        // Has to come before signOn is dereferenced on the next line. It returns at once when the
        // manager exists, so it does not matter whether the launch or this pane asks first.
        makeSignOnManager();
        pane->setSignOnSettings(&signOn->manager());
        // A reader and a writer for the number. Both refer to the manager itself and not to the
        // local name, so they stay valid after this maker returns, for as long as accounting keeps
        // that manager.
        pane->setSimPhoneNumber(
            {[&expensesManager]() -> std::optional<QString> {
                 const auto* record = expensesManager.actualexpense();
                 // No record gives nullopt, which differs from a record whose number is empty.
                 return record ? std::optional(record->mpn) : std::nullopt;
             },
             [&expensesManager](const QString& number) { expensesManager.setmpnValue(number); }});
        return pane;
    };
    // Asked for at launch, once the dock exists.
    makers.dock = [this, icon]() -> std::shared_ptr<PreferencePane> {
        // The ordering is dereferenced below, so without it the maker hands back a null pane.
        if (!dockOrdering) return nullptr;
        return std::make_shared<KVDockPreferencesController>(KVDockPreferencesController::Services{
            *dockOrdering, defaults, localize,
            [](const QString& key) { return pn::zoneLocalizedString(key); }, regional.isDE(),
            regional.subZone(), icon("DOCK_icon_mac_32x32")});
    };
    // The subzone is the caller's here, while the dock's maker asks regional for it.
    makers.devices = [this, icon](const QString& subzone) -> std::shared_ptr<PreferencePane> {
        return std::make_shared<KVDevicesPreferencesController>(KVDevicesPreferencesController::Services{
            localize, regional.appName(), subzone, icon("DEVICES_icon_mac_32x32")});
    };
    makers.networkProfiles = [this, icon] {
        return makeNetworkProfilesPane(icon("INTERNET_icon_mac_32x32"));
    };
    // The window comes from a factory that runs later. The dock is looked up by a lambda of its
    // own, so the window's services find the dock present at the time of asking, or null when
    // there is none.
    preferences = std::make_unique<DeferredPreferencesWindow>(
        [this] {
            return std::make_unique<KVPreferencesWindowController>(KVPreferencesWindowController::Services{
                scheduler, center, [this]() -> QWidget* { return dock ? dock->window() : nullptr; },
                localize(QStringLiteral("preferences.window.title")), localize});
        },
        std::make_unique<ShellPreferencePanes>(std::move(makers)), center);
    // Takes the plain pointer, so preferences has to be made first and must not be replaced while
    // the model still uses it.
    appModel = std::make_unique<ShellApplicationModel>(preferences.get());
    // This has to run before makeGeneralPane, which passes on whatever ownNumberQuery holds at
    // that time. In another subzone this block makes none of the three parts.
    if (regional.subZone() == QStringLiteral("es")) {
        // The order matters: the query is built over the modem, and the window over the query. The
        // modem itself is looked up at each request, so an absent network controller gives null.
        ownNumberModem = std::make_unique<pn::WWANDeviceOwnNumberModem>(
            [this] { return network ? network->wwanModem() : nullptr; });
        ownNumberQuery = std::make_unique<pn::OwnNumberQuery>(
            pn::OwnNumberQuery::Services{scheduler, center, defaults, *ownNumberModem});
        // The SIM's record takes the number found, whether or not the General pane was ever made.
        QObject::connect(ownNumberQuery.get(), &pn::OwnNumberQuery::numberFound, &observers,
                         [this](const QString& number) {
                             if (accounting) accounting->manager().setmbnValue(number);
                         });
        prepayES = std::make_unique<KVPrepayESWindowController>(KVPrepayESWindowController::Parts{
            *ownNumberQuery, center, localize, &workspace, &alerts, resources()});
        appModel->setPrepayESController(prepayES.get());
    }
}

// The General pane over the modem in the network manager's WWAN slot and the
// WWAN controller; made when the regional manager fills the window, so the
// regional answers are read.
std::shared_ptr<PreferencePane> PultaroApplication::Parts::makeGeneralPane() {
    KVNetworkManager& manager = core->networkManager();
    QPointer<KVNetworkManager> held(&manager);
    // Both devices are looked up at each request. The QPointer turns null once the manager is
    // destroyed, and the cast gives null for an empty slot or another kind of device.
    generalPaneModem = std::make_unique<pn::GeneralPaneWWANModem>(
        [held]() -> std::shared_ptr<KVWWANDevice> {
            return held ? std::dynamic_pointer_cast<KVWWANDevice>(held->wwanDevice()) : nullptr;
        },
        [this] { return wwan.get(); });
    // The modem is both receiver and captured pointer, so the connection ends with it and the
    // pointer is not used afterwards.
    QObject::connect(network.get(), &KVNetworkController::wwanDeviceChanged, generalPaneModem.get(),
                     [modem = generalPaneModem.get()] { modem->deviceChanged(); });
    // These answers are read once, when the pane is made. Regional news that arrives later reaches
    // the billing section through the observers in addGeneralPaneSections.
    KVGeneralPreferencesController::Regional answers;
    answers.subzone = regional.subZone();
    answers.appName = regional.appName();
    answers.firstRun = zoneFirstRunValues(regional);
    answers.launchAtLogin = regional.isDefaultCheckPolicy(QStringLiteral("launch-startup"));
    answers.showBillingInfo = pn::sections::SectionRegion::from(regional).groupG();
    answers.webDomain = pn::general::webDomainOf(regional.helpurl());
    answers.supportUrl = regional.helpurl();
    const QIcon icon(
        pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(2));
    auto pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
        defaults, scheduler, workspace, *generalPaneModem, localize, icon, answers,
        QFile::decodeName(platform::installedProgramPath().c_str()), &center, &launchRequests, &alerts,
        [this] { showNewsWindow(); },
        ownNumberQuery.get()});
    // The sections go in before the pane is returned, so the window receives it complete.
    addGeneralPaneSections(*pane);
    return pane;
}

// The Connections pane with its WWAN profiles and Wi-Fi networks views.
std::shared_ptr<PreferencePane> PultaroApplication::Parts::makeNetworkProfilesPane(const QIcon& icon) {
    // The assembly is kept as a member, so it outlives this call. Its Wi-Fi profiles are asked for
    // through a lambda, and a region without a list counts as an empty one.
    connectionsPane = std::make_unique<ConnectionsPaneAssembly>(ConnectionsPaneAssembly::Services{
        *network, profileManager.get(), regional, defaults, center, scheduler, workspace, localize,
        [this] { return regionalWifiProfiles().value_or(std::vector<KVWirelessProfile>()); }});
    return connectionsPane->makePane(icon);
}

// The my-details tab's sections, told of the regional document, of each
// registered SIM and of alerts changed elsewhere.
void PultaroApplication::Parts::addGeneralPaneSections(KVGeneralPreferencesController& pane) {
    using namespace pn::sections;
    const SectionRegion region = SectionRegion::from(regional);
    KVExpensesManager& expensesManager = accounting->manager();
    // Compares the language of the loaded texts, not the subzone or the territory: British and
    // American English both give true.
    const bool englishText = pn::StringsTables::shared().textsLocale().language() == QLocale::English;
    // The three sections are plain pointers handed to hostGeneralPaneSections below, and nothing
    // in this method deletes them.
    auto* billing = new ContractBillingSection(
        {defaults, center, localize, region, regional, expensesManager, englishText});
    auto* details = new MyDetailsSection(
        {defaults, expensesManager, localize, region, {}, &userDetailsSender, regional.userdetailsURL()});
    auto* alertLevel = new AlertLevelSection(
        {expensesManager, center, defaults, localize, region, readAlertLevels(regional.alertXMLElements())});
    pn::hostGeneralPaneSections(
        pane, {billing, details, alertLevel}, [this](const QString& title, const QString& suggestion) {
            alerts.runModalAlert(title, suggestion, localize(QStringLiteral("OK")), {});
        });

    // The callback can be run after the section is gone, and the guard then makes it do nothing.
    QPointer<ContractBillingSection> held(billing);
    auto regionalLoaded = [this, held] {
        // The region is worked out afresh, because the one above may date from before the
        // configuration was loaded.
        if (held) held->regionalInfoAvailable(SectionRegion::from(regional));
    };
    // A configuration loaded before this point may have been announced already, with no observer
    // here to hear it, so the section is told directly. Later announcements come through the
    // observer.
    if (regional.isConfigurationLoaded()) regionalLoaded();
    center.addObserver(billing, KVRegionalConfigurationAvailableNotification, {},
                       [regionalLoaded](const platform::Notification&) { regionalLoaded(); });
    center.addObserver(billing, kPNDeviceRegistered, {}, [billing](const platform::Notification& n) {
        // The cast gives null when the sender is no WWAN device, and the registration is then
        // ignored.
        auto* device = qobject_cast<KVWWANDevice*>(n.sender.value<QObject*>());
        if (!device) return;
        // The two callables below may be run after this notification is over, when the device may
        // have been removed, so they hold it weakly.
        QPointer<KVWWANDevice> registered(device);
        // Reads the SIM when called, not at registration. A removed device and a SIM without a
        // readable number both give an empty string.
        auto readNumberOnSim = [registered] {
            return registered ? registered->readMSISDNFromSIM().value_or(QString()) : QString();
        };
        // The result is dropped, so the call counts just for what it does on the device.
        auto logPrepaidFromSim = [registered] {
            if (registered) registered->isCRPrepayPostpay();
        };
        // Name, IMSI and the prepaid answer are taken now, while the device is known to exist; the
        // SIM reading is left to the section.
        billing->deviceRegistered(
            {device->name(), device->imsi(), device->isPrepaid(), readNumberOnSim, logPrepaidFromSim});
    });
    center.addObserver(billing, kNotificationAlertsModified, {},
                       [billing](const platform::Notification&) { billing->alertsModified(); });
}

// The preferences window on the Services pane with one service's settings on show.
void PultaroApplication::Parts::showServiceSettings(const QString& uid) {
    // The pane and the service are chosen before the window is shown, so it does not come up on
    // another pane first.
    preferences->selectPreferencesWithIdentifier(kServicesPreferencesPanelId);
    preferences->window().selectService(uid);
    preferences->showWindow();
}

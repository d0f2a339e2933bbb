#include "PultaroApp/shell/PultaroApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <utility>

#include "PultaroApp/foundation/logging/ConnectionLogging.h"
#include "PultaroApp/foundation/network/FetchRules.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/device/KVWWANDeviceNotifications.h"
#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVSubProfilev2.h"
#include "PultaroApp/regional/KVRegionalManagerNotifications.h"
#include "PultaroApp/shell/ConnectionSelectionPanel.h"
#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/expenses/KVExpensesNotifications.h"
#include "PultaroApp/expenses/ui/ExpensesQuestionBox.h"
#include "PultaroApp/expenses/ui/KVExpensesWindow.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/expenses/ui/KVPNAlertsController.h"
#include "PultaroApp/foundation/strings/ZoneLocalizedString.h"
#include "PultaroApp/preferences/KVDevicesPreferencesController.h"
#include "PultaroApp/preferences/KVDockPreferencesController.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/preferences/general/GeneralPaneRules.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/preferences/general/sections/AlertLevelSection.h"
#include "PultaroApp/preferences/general/sections/SectionRegion.h"
#include "PultaroApp/preferences/general/sections/ContractBillingSection.h"
#include "PultaroApp/preferences/general/sections/MyDetailsSection.h"
#include "PultaroApp/services/KVServiceManager.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/services/favourites/KVFavouriteManager.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsManager.h"
#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/services/news/PNUpdatesController.h"
#include "PultaroApp/services/news/ProgramBuildDate.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "PultaroApp/services/news/ui/PNNewsWindow.h"
#include "PultaroApp/services/news/ui/UpdateAlertBox.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"
#include "PultaroApp/services/signon/ui/SignOnManagerAssembly.h"
#include "PultaroApp/shell/ConnectionsPaneAssembly.h"
#include "PultaroApp/shell/ShellPreferences.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "PultaroApp/shell/ApplicationDockParts.h"
#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationServices.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/shell/ApplicationTile.h"
#include "PultaroApp/shell/GeneralPaneSections.h"
#include "PultaroApp/shell/OpenedWindowPlacement.h"
#include "PultaroApp/shell/dock/DockPreferencesOrdering.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/shell/dock/NetworkManagerDockSource.h"
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"
#include "PultaroApp/shell/wwan/GeneralPaneWWANModem.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "PultaroApp/shell/wwan/NetworkManagerNetworksSource.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/PNVisualNotificationCenter.h"
#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/QtShellAlerts.h"
#include "PultaroApp/shell/ShellAdapters.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/ShellStatisticsSources.h"
#include "PultaroApp/shell/SystemPowerNotifications.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "PultaroApp/sms/contactimport/ContactImportSources.h"
#include "PultaroApp/sms/contactimport/ui/PNContactImportWizard.h"
#include "PultaroApp/sms/contacts/ui/PNAdressBookController.h"
#include "PultaroApp/sms/service/PNSMSDirectService.h"
#include "PultaroApp/sms/service/UnreadCount.h"
#include "PultaroApp/sms/ui/QtSmsAlerts.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LCLogsDirectory.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/apptile/AppTile.h"
#include "platform/bundle/InstalledFiles.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/power/PowerEvents.h"
#include "platform/scheduler/QtScheduler.h"
#include "platform/workspace/XdgWorkspace.h"

namespace {

QString localize(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

QString resources() { return QFile::decodeName(platform::resourcesFolder().c_str()); }

QString imagePath(const QString& name) { return resources() + QStringLiteral("/images/") + name; }

QString existingImagePath(const QString& name) {
    const QString path = imagePath(name);
    return QFile::exists(path) ? path : QString();
}


}  // namespace

struct PultaroApplication::Parts {
    explicit Parts(Platform platform)
        : defaults(platform.defaults),
          tile(platform.tile),
          power(platform.power),
          wifiBackend(platform.wifiBackend),
          regional(pn::RegionalSettings::fromBuild(), defaults, center),
          regionalAnswers(regional),
          toastBuilder(regionalAnswers.toastZone(), [this] { return regional.appName(); }, localize),
          warnings(defaults, panelView),
          delegate({defaults, center, scheduler, alerts, warnings, localize, &workspace}),
          dockRegional(regional),
          dockAlerts(alerts) {}

    ~Parts() {
        // Nothing posted while the parts go may reach them.
        center.removeObserver(&observers);
        center.removeObserver(&delegate);
        // The delegate and the regional manager keep no pointer to what goes.
        delegate.setOutlets({});
        regional.setOutlets({});
        // The sign-on manager goes before the launch requests still held.
        launchRequests.signOn = nullptr;
    }

    platform::Defaults& defaults;
    platform::AppTile& tile;
    platform::PowerEvents& power;
    std::function<std::shared_ptr<platform::WifiBackend>(const QString&)> wifiBackend;
    platform::Scheduler& scheduler = platform::defaultScheduler();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    QtShellAlerts alerts;
    platform::XdgWorkspace workspace;
    // The one client of the operator's web services, and the user details'
    // uploads on it (the General pane's my details send through them).
    QNetworkAccessManager webClient;
    pn::news::UserDetailsSender userDetailsSender{webClient, scheduler};
    // What every launch request of the services needs, made once. The
    // delegate, the service list and the services read it until they go.
    LaunchRequestContext launchRequests = makeLaunchRequestContext(
        defaults, center, workspace, alerts, localize, [this] { return regional.appName(); });
    KVRegionalMananager regional;
    RegionalShellAnswers regionalAnswers;
    PNVisualNotificationBuilder toastBuilder;
    WarningPanelDialog panelView;
    PNWarningController warnings;
    PNPultaroNorvane delegate;
    QObject observers;  // receiver of the tile's and the power events' observations
    pn::dock::RegionalQueriesDock dockRegional;
    ShellDockAlerts dockAlerts;
    pn::dock::WindowIconTile dockTile;
    // The dock's tile picture and unread count, on the window and in the tray.
    ApplicationTile applicationTile{dockTile, tile, existingImagePath};
    // Made after the connection core, but they outlive it: the network
    // manager reads the profiles until it goes.
    std::unique_ptr<KVCoreDataManager> coreData;
    std::unique_ptr<ShellProfileManagerAlerts> profileAlerts;
    std::unique_ptr<KVProfileManager> profileManager;
    std::unique_ptr<ProfileManagerChoices> profiles;
    std::unique_ptr<KVProfileManagerProfiles> profileSource;
    // The favourites, on the shared store; the favourites service and the
    // delegate's documents read them.
    std::unique_ptr<KVFavouriteManager> favouriteManager;
    // The hotspot database, loaded at launch on a worker of its own; the
    // hotspot finder reads it. The worker outlives the manager.
    KVOperationQueue hotspotWorker{"hotspots", false};
    std::unique_ptr<KVPNHotSpotsManager> hotspotManager;
    // The hotspot login (the regional manager's cloudManager), which the
    // Wi-Fi device calls on its worker: it outlives the connection core.
    QNetworkAccessManager networkAccess;
    std::unique_ptr<pn::hotspots::NimbusManager> cloudManager;
    // The news and updates: the controller made at launch (it fetches when
    // a connection comes up) and its window, which the General pane shows.
    std::unique_ptr<PNNewsController> news;
    std::unique_ptr<pn::news::PNNewsWindow> newsWindow;
    // The connection objects. Everything below holds or reads its devices
    // (and their dial-up connections), so it all goes before the core.
    std::unique_ptr<KVConnectionCore> core;
    std::unique_ptr<KVNetworkController> network;
    std::unique_ptr<NetworkControllerExpensesDevices> expensesDevices;
    std::unique_ptr<ShellStatisticsSources> statisticsSources;
    std::unique_ptr<KVAccounting> accounting;
    // The operator services the regional manager makes at launch; the
    // Services pane shows their settings, so the list outlives the window.
    KVServiceManager serviceRegistry{defaults};
    std::unique_ptr<ApplicationServiceFactory> serviceFactory;
    // The web sign-on manager the launch requests and the Services pane use.
    std::unique_ptr<pn::signon::SignOnManagerAssembly> signOn;
    // The General pane's modem; it outlives the pane, which reads it.
    std::unique_ptr<pn::GeneralPaneWWANModem> generalPaneModem;
    // What the Connections pane's views use beyond the pane; it outlives the pane.
    std::unique_ptr<ConnectionsPaneAssembly> connectionsPane;
    // The own-number query (Spain) and the modem it sends through: one for
    // the prepay window and the General pane, so it outlives both.
    std::unique_ptr<pn::WWANDeviceOwnNumberModem> ownNumberModem;
    std::unique_ptr<pn::OwnNumberQuery> ownNumberQuery;
    // The preferences window and its panes go before the accounting they write to.
    std::unique_ptr<KVPreferencesWindowController> preferences;
    std::unique_ptr<ShellPreferencePanes> preferencePanes;
    std::unique_ptr<ShellApplicationModel> appModel;
    // The Spanish pay-and-go window.
    std::unique_ptr<KVPrepayESWindowController> prepayES;
    // The expenses window's controller, made once; the window when first shown.
    ExpensesQuestionBox expensesQuestions;
    std::unique_ptr<KVPNExpensesController> expenses;
    std::unique_ptr<KVExpensesWindow> expensesWindow;
    std::unique_ptr<AccountingDockExpenses> dockExpenses;
    std::unique_ptr<ShellDockModel> dockModel;
    std::unique_ptr<pn::dock::NetworkManagerDockSource> dockSource;
    // Its dialogs are modal to the dock window; made once the regional
    // document has been read.
    std::unique_ptr<KVWWANController> wwan;
    std::unique_ptr<pn::dock::KVDockWindowController> dock;
    // Places every window the dock opens, when it first shows.
    pn::OpenedWindowPlacement windowPlacement{[this]() -> QWidget* { return dock ? dock->window() : nullptr; }};
    // The dock as its preferences pane reaches it.
    std::unique_ptr<pn::dock::DockPreferencesOrdering> dockOrdering;
    std::unique_ptr<PNVisualNotificationCenter> toasts;
    std::shared_ptr<LCFileLoggerConnections> connectionLogger;
    // The messaging goes first: its pipeline reads the network manager's modem.
    pn::sms::QtSmsAlerts smsAlerts{workspace, [] { return QtShellAlerts::canShowAlerts(); }};
    std::unique_ptr<ApplicationMessaging> messaging;
    // Its windows, made when first shown; they go before the messaging.
    std::unique_ptr<ApplicationSmsWindows> smsWindows;
    // The contacts window's controller over the messaging's address book,
    // made with it (the message pages ask it for new contacts); it opens
    // compose windows, so it goes first.
    std::unique_ptr<pn::sms::PNAdressBookController> contacts;
    QPointer<pn::sms::PNContactImportWizard> contactImport;
    // The update check, on the web client.
    pn::news::UpdateAlertBox updateAlert{localize, [] { return QtShellAlerts::canShowAlerts(); }};
    std::unique_ptr<PNUpdatesController> updates;

    void classSetUp();
    void makeInterface();
    void makeExpensesController();
    void showExpensesWindow();
    void makeDock();
    void makePreferences();
    std::shared_ptr<PreferencePane> makeGeneralPane();
    std::shared_ptr<PreferencePane> makeNetworkProfilesPane(const QIcon& icon);
    void addGeneralPaneSections(KVGeneralPreferencesController& pane);
    void makeWWANController();
    void makeMessaging();
    void makeContactsController();
    void openContactImport(QWidget* parent);
    void makeServiceFactory();
    void makeNewsController(const QString& support);
    void makeSignOnManager();
    void showServiceSettings(const QString& uid);
    QString connectedAPN() const;
    void showTrayToolTip(int unreadMessages);
    AvailableNetworksServices availableNetworksServices();
    void openAvailableNetworks();
    std::optional<QString> askNetworkPassword(const QVariantMap& request);
    void wireTile();
    void startUpdateCheck();
    std::optional<std::vector<KVWirelessProfile>> regionalWifiProfiles() const;
};

// The operator's Wi-Fi networks of the regional document; those that can't
// be read are left out. None before the document is loaded.
std::optional<std::vector<KVWirelessProfile>> PultaroApplication::Parts::regionalWifiProfiles() const {
    if (!regional.isConfigurationLoaded()) return std::nullopt;
    std::vector<KVWirelessProfile> networks;
    for (const XmlElementView& element : regional.wifiProfileXMLElements()) {
        const std::unique_ptr<pugi::xml_document> copy = element.copy();
        KVWiFiProfileRead read = wirelessProfileFromXML(copy->document_element());
        if (read.profile)
            networks.push_back(std::move(*read.profile));
        else
            LC_LOG_WARN("Regional Wi-Fi network left out: %s", read.error.toUtf8().constData());
    }
    return networks;
}

// What the delegate's class does before the interface loads.
void PultaroApplication::Parts::classSetUp() {
    pn::registerApplicationValueTransformers(localize);
    tile.setBadge(QString());
    tile.setIconFile(imagePath(QStringLiteral("icon_noconect.svg")));
    tile.setToolTip(QCoreApplication::applicationName());
}

void PultaroApplication::Parts::makeInterface() {
    // The hotspot login the Wi-Fi device and the network controller reach;
    // its Wi-Fi watching stays off (only its blocking route is used).
    cloudManager = std::make_unique<pn::hotspots::NimbusManager>(
        pn::hotspots::NimbusManager::Services{networkAccess, scheduler, defaults, center, {}, nullptr});

    // The connection core and the network controller over it.
    KVWIFIDeviceFactoryServices wifi;
    wifi.backendForInterface = wifiBackend;
    wifi.deviceServices.scheduler = &scheduler;
    wifi.deviceServices.center = &center;
    wifi.deviceServices.defaults = &defaults;
    wifi.deviceServices.zone = regional.zone();
    // Asked on the Wi-Fi worker, also while the application is taken down and
    // the regional manager's outlets are cleared: the manager itself, which
    // outlives the core.
    wifi.deviceServices.hotspotLogin = [manager = cloudManager.get()]() -> KVNimbusManager* { return manager; };
    KVConnectionCoreServices coreServices{scheduler, center, defaults, toastBuilder};
    coreServices.wifi = std::move(wifi);
    coreServices.alerts = &alerts;
    coreServices.zone = {regional.isTarvo(), regional.isRoviDU(), regional.isDE(), regional.appName()};
    coreServices.strings = &pn::StringsTables::shared();
    coreServices.localize = localize;
    coreServices.appName = [this] { return regional.appName(); };
    core = std::make_unique<KVConnectionCore>(std::move(coreServices));
    KVNetworkController::Services networkServices{scheduler,
                                                  center,
                                                  defaults,
                                                  alerts,
                                                  localize,
                                                  [this] { return regional.appName(); },
                                                  regionalAnswers.toastZone(),
                                                  regional.subZone(),
                                                  regional.isDE(),
                                                  [this] { return regional.cloudManager(); },
                                                  [this] { return regionalWifiProfiles(); },
                                                  [this](const Error& error) {
                                                      const Error shown = delegate.willPresentError(error);
                                                      if (profileAlerts) profileAlerts->presentError(shown);
                                                  }};
    network = std::make_unique<KVNetworkController>(networkServices, core->deviceManager(), core->networkManager(),
                                                    nullptr);
    network->setAvailableNetworksWindow([this] { openAvailableNetworks(); });
    network->setPasswordQuestion([this](const QVariantMap& request) { return askNetworkPassword(request); });

    // The toast centre and the alert panels (made above with the application).
    toasts = std::make_unique<PNVisualNotificationCenter>(center, scheduler);

    // The profile manager.
    // The stores in it hold the SIM's identity, own numbers and traffic: for the user only.
    const QString support = pn::applicationSupportFolder();
    if (const std::string problem = logcore::makeOwnFolder(support.toStdString()); !problem.empty())
        LC_LOG_ERROR("Application-support folder: %s", problem.c_str());
    coreData = std::make_unique<KVCoreDataManager>(center, support, [this](const Error& error) {
        profileAlerts->presentError(error);
    });
    profileAlerts = std::make_unique<ShellProfileManagerAlerts>(alerts, alerts, localize);
    profileManager = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
        {regional, *coreData, defaults, center, *profileAlerts, localize}, support, pn::defaultOldPreferencesPath()});
    profiles = std::make_unique<ProfileManagerChoices>(*profileManager);
    profileSource = std::make_unique<KVProfileManagerProfiles>(*profileManager);
    // Made before the launch builds the stores, so that its configuration is in them.
    favouriteManager = std::make_unique<KVFavouriteManager>(
        KVFavouriteManager::Environment{regional, *coreData, defaults, center, *profileAlerts, localize});
    hotspotManager = std::make_unique<KVPNHotSpotsManager>(KVPNHotSpotsManager::Environment{
        regional, defaults, center, scheduler, hotspotWorker, *profileAlerts, support, resources(), localize});

    makeNewsController(support);

    // The accounting, on the shared store before the launch builds the stores.
    expensesDevices = std::make_unique<NetworkControllerExpensesDevices>(*network);
    KVAccounting::Services accountingServices{center, defaults, scheduler, regional, *coreData};
    accountingServices.devices = expensesDevices.get();
    statisticsSources = std::make_unique<ShellStatisticsSources>(
        *network, [this] { return delegate.statisticsService(); }, [this] { return delegate.currentService(); });
    accountingServices.statisticsSources = statisticsSources.get();
    accountingServices.presentError = [this](const Error& error) { profileAlerts->presentError(error); };
    accountingServices.applicationSupportFolder = support;
    // The installed program's date stands for the installation's.
    accountingServices.installationPath = QCoreApplication::applicationFilePath();
    accountingServices.localize = localize;
    accounting = std::make_unique<KVAccounting>(std::move(accountingServices));
    makeSignOnManager();
    makePreferences();
    makeExpensesController();

    makeDock();
    delegate.setOutlets({network.get(), dock.get(), profiles.get(), &regionalAnswers, {}, favouriteManager.get(),
                         [] { QCoreApplication::quit(); }, [this](const QStringList& names) {
                             return runConnectionSelectionPanel(
                                 regional.appName() + localize(QStringLiteral("window.network.available.title")), names);
                         }});
    delegate.setErrorDelegate([this] { dock->setConnectButtonEnabled(true); });

    KVRegionalMananager::Outlets outlets;
    outlets.profileManager = profileManager.get();
    outlets.favouriteManager = favouriteManager.get();
    outlets.hotspotsManager = hotspotManager.get();
    outlets.networkController = network.get();
    outlets.dockController = dock.get();
    outlets.alerts = &alerts;
    outlets.preferencesController = preferences.get();
    outlets.paneFactory = preferencePanes.get();
    outlets.appModel = appModel.get();
    outlets.cloudManager = cloudManager.get();
    makeServiceFactory();
    outlets.serviceManager = &serviceRegistry;
    outlets.serviceFactory = serviceFactory.get();
    regional.setOutlets(outlets);
}

// The preferences window, which the regional manager fills at launch with
// the General, Dock, Devices, Connections, Services and alerts panes.
void PultaroApplication::Parts::makePreferences() {
    preferences = std::make_unique<KVPreferencesWindowController>(KVPreferencesWindowController::Services{
        scheduler, center, [this]() -> QWidget* { return dock ? dock->window() : nullptr; },
        localize(QStringLiteral("preferences.window.title")), localize});
    auto icon = [](const char* name) {
        return QIcon(pn::KVThemeManager::shared().imageNamed(QString::fromLatin1(name)).pixmap(2));
    };
    ShellPreferencePanes::Makers makers;
    makers.general = [this] { return makeGeneralPane(); };
    makers.alerts = [this, icon]() -> std::shared_ptr<PreferencePane> {
        auto pane = std::make_shared<KVPNAlertsController>(KVPNAlertsController::Services{
            accounting->manager(), regional, center, defaults, localize, icon("ALERTS_icon_mac_32x32")});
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
                return name != service.uid() ? name : localize(QStringLiteral("service.%1.name").arg(name));
            },
            &defaults, localize);
        KVExpensesManager& expensesManager = accounting->manager();
        pane->setSignOnSettings(&signOn->manager());
        pane->setSimPhoneNumber({[&expensesManager]() -> std::optional<QString> {
                                     const auto* record = expensesManager.actualexpense();
                                     return record ? std::optional(record->mpn) : std::nullopt;
                                 },
                                 [&expensesManager](const QString& number) { expensesManager.setmpnValue(number); }});
        return pane;
    };
    // Asked for at launch, once the dock exists.
    makers.dock = [this, icon]() -> std::shared_ptr<PreferencePane> {
        if (!dockOrdering) return nullptr;
        return std::make_shared<KVDockPreferencesController>(KVDockPreferencesController::Services{
            *dockOrdering, defaults, localize, [](const QString& key) { return pn::zoneLocalizedString(key); },
            regional.isDE(), regional.subZone(), icon("DOCK_icon_mac_32x32")});
    };
    makers.devices = [this, icon](const QString& subzone) -> std::shared_ptr<PreferencePane> {
        return std::make_shared<KVDevicesPreferencesController>(KVDevicesPreferencesController::Services{
            localize, regional.appName(), subzone, icon("DEVICES_icon_mac_32x32")});
    };
    makers.networkProfiles = [this, icon] { return makeNetworkProfilesPane(icon("INTERNET_icon_mac_32x32")); };
    preferencePanes = std::make_unique<ShellPreferencePanes>(std::move(makers));
    appModel = std::make_unique<ShellApplicationModel>(preferences.get());
    if (regional.subZone() == QStringLiteral("es")) {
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
    generalPaneModem = std::make_unique<pn::GeneralPaneWWANModem>(
        [held]() -> std::shared_ptr<KVWWANDevice> {
            return held ? std::dynamic_pointer_cast<KVWWANDevice>(held->wwanDevice()) : nullptr;
        },
        [this] { return wwan.get(); });
    QObject::connect(network.get(), &KVNetworkController::wwanDeviceChanged, generalPaneModem.get(),
                     [modem = generalPaneModem.get()] { modem->deviceChanged(); });
    KVGeneralPreferencesController::Regional answers;
    answers.subzone = regional.subZone();
    answers.appName = regional.appName();
    answers.checkForNews = regional.isDefaultCheckForUpdates();
    answers.connectAtLaunch = regional.isDefaultCheckPolicy(QStringLiteral("connect-startup"));
    answers.reconnect = regional.isDefaultCheckPolicy(QStringLiteral("reconnect"));
    answers.launchAtLogin = regional.isDefaultCheckPolicy(QStringLiteral("launch-startup"));
    answers.showBillingInfo = pn::sections::SectionRegion::from(regional).groupG();
    answers.webDomain = pn::general::webDomainOf(regional.helpurl());
    answers.supportUrl = regional.helpurl();
    const QIcon icon(pn::KVThemeManager::shared().imageNamed(QStringLiteral("GENERAL_icon_mac_32x32")).pixmap(2));
    auto pane = std::make_shared<KVGeneralPreferencesController>(KVGeneralPreferencesController::Services{
        defaults, scheduler, workspace, *generalPaneModem, localize, icon, answers,
        QFile::decodeName(platform::installedProgramPath().c_str()), &center, &launchRequests, &alerts,
        [this] {
            if (newsWindow) newsWindow->showWindow();
        },
        ownNumberQuery.get()});
    addGeneralPaneSections(*pane);
    return pane;
}

// The Connections pane with its WWAN profiles and Wi-Fi networks views.
std::shared_ptr<PreferencePane> PultaroApplication::Parts::makeNetworkProfilesPane(const QIcon& icon) {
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
    const bool englishText = pn::StringsTables::shared().textsLocale().language() == QLocale::English;
    auto* billing = new ContractBillingSection(
        {defaults, center, localize, region, regional, expensesManager, englishText});
    auto* details = new MyDetailsSection(
        {defaults, expensesManager, localize, region, {}, &userDetailsSender, regional.userdetailsURL()});
    auto* alertLevel = new AlertLevelSection(
        {expensesManager, center, defaults, localize, region, readAlertLevels(regional.alertXMLElements())});
    pn::hostGeneralPaneSections(pane, {billing, details, alertLevel},
                                [this](const QString& title, const QString& suggestion) {
                                    alerts.runModalAlert(title, suggestion, localize(QStringLiteral("OK")), {});
                                });

    QPointer<ContractBillingSection> held(billing);
    auto regionalLoaded = [this, held] {
        if (held) held->regionalInfoAvailable(SectionRegion::from(regional));
    };
    if (regional.isConfigurationLoaded()) regionalLoaded();
    center.addObserver(billing, KVRegionalConfigurationAvailableNotification, {},
                       [regionalLoaded](const platform::Notification&) { regionalLoaded(); });
    center.addObserver(billing, kPNDeviceRegistered, {}, [billing](const platform::Notification& n) {
        auto* device = qobject_cast<KVWWANDevice*>(n.sender.value<QObject*>());
        if (!device) return;
        QPointer<KVWWANDevice> registered(device);
        auto readNumberOnSim = [registered] {
            return registered ? registered->readMSISDNFromSIM().value_or(QString()) : QString();
        };
        auto logPrepaidFromSim = [registered] {
            if (registered) registered->isCRPrepayPostpay();
        };
        billing->deviceRegistered(
            {device->name(), device->imsi(), device->isPrepaid(), readNumberOnSim, logPrepaidFromSim});
    });
    center.addObserver(billing, kNotificationAlertsModified, {}, [billing](const platform::Notification&) {
        billing->alertsModified();
    });
}

// The services' factory: the SMS service over the messaging, which the
// launch makes before the regional manager makes the services.
void PultaroApplication::Parts::makeServiceFactory() {
    ApplicationServiceFactory::Services services{
        defaults, center, scheduler, regional, localize, [this] { return messaging.get(); },
        [this]() -> ApplicationSmsWindows* { return QtShellAlerts::canShowAlerts() ? smsWindows.get() : nullptr; },
        [this](const Error& error) { profileAlerts->presentError(error); }, &launchRequests};
    services.workspace = &workspace;
    services.currentModem = [this] { return network ? network->wwanModem() : nullptr; };
    services.profileManager = profileManager.get();
    services.dock = dock.get();
    services.alerts = &alerts;
    services.observeModem = [this](QObject* receiver, std::function<void()> changed) {
        if (network) QObject::connect(network.get(), &KVNetworkController::wwanDeviceChanged, receiver, changed);
    };
    services.connectedAPN = [this] { return connectedAPN(); };
    services.hotspots = hotspotManager.get();
    serviceFactory = std::make_unique<ApplicationServiceFactory>(std::move(services));
    serviceFactory->setFavourites({favouriteManager.get(), profileManager.get(), &workspace,
                                   [this](const QString& uid) { showServiceSettings(uid); }, resources()});
}

// The access point name of the modem's link in use: the principal
// sub-profile's of the profile the delegate connected; empty without a link.
QString PultaroApplication::Parts::connectedAPN() const {
    if (!network || !network->wwanHasActiveLink() || !profileManager) return {};
    const KVProfilev2* profile = profileManager->profileFromName(delegate.currentProfileName());
    const KVSubProfilev2* sub = profile ? profile->subProfile() : nullptr;
    return sub ? sub->apn() : QString();
}

// The news controller over the regional feed address, on the operator's
// web client; its update files go into the support folder, a hotspot list
// only when it is the subzone's.
void PultaroApplication::Parts::makeNewsController(const QString& support) {
    PNNewsController::Services services{
        defaults, scheduler, center, webClient, workspace, alerts, localize, [this] { return regional.appName(); },
        [this] { return regional.isConfigurationLoaded() ? regional.newsMacUrl() : std::nullopt; }, support,
        pn::news::programBuildDate()};
    services.subzone = [this] { return regional.subZone(); };
    news = std::make_unique<PNNewsController>(std::move(services));
    if (QtShellAlerts::canShowAlerts()) newsWindow = std::make_unique<pn::news::PNNewsWindow>(*news, localize);
}

// The one web sign-on manager; the launch requests' context takes
// signOn->manager() as its sign-on launcher.
void PultaroApplication::Parts::makeSignOnManager() {
    signOn = std::make_unique<pn::signon::SignOnManagerAssembly>(pn::signon::SignOnManagerAssembly::Services{
        defaults, workspace, scheduler, resources(), pn::applicationSupportFolder(), localize,
        [this](const QString& message) {
            alerts.runModalAlert(message, QString(), localize(QStringLiteral("OK")), {});
        },
        QtShellAlerts::canShowAlerts()});
    launchRequests.signOn = &signOn->manager();
}

// The preferences window on the Services pane with one service's settings on show.
void PultaroApplication::Parts::showServiceSettings(const QString& uid) {
    preferences->selectPreferencesWithIdentifier(kServicesPreferencesPanelId);
    preferences->selectService(uid);
    preferences->showWindow();
}

void PultaroApplication::Parts::makeExpensesController() {
    KVPNExpensesController::Services services{accounting->manager(), accounting->history(), accounting->texts(),
                                              center, defaults, scheduler, regional};
    services.devices = expensesDevices.get();
    services.wifiDevice = [this] { return core->networkManager().wifiDevice().get(); };
    services.questions = &expensesQuestions;
    services.preferences = preferences.get();
    services.openUrl = [this](const QString& url) { workspace.openUrl(QUrl(url)); };
    services.workspace = &workspace;
    services.resourcesFolder = resources();
    services.installationDate = [this] { return accounting->manager().installationDate(); };
    services.localize = localize;
    expenses = std::make_unique<KVPNExpensesController>(std::move(services));
    QObject::connect(expenses.get(), &KVPNExpensesController::showRequested, &observers,
                     [this] { showExpensesWindow(); });
}

void PultaroApplication::Parts::showExpensesWindow() {
    if (!QtShellAlerts::canShowAlerts()) {
        LC_LOG_WARN("No display to show the expenses window on");
        return;
    }
    if (!expensesWindow) {
        expensesWindow = std::make_unique<KVExpensesWindow>(*expenses, accounting->history(), defaults);
        expensesQuestions.setParent(expensesWindow.get());
    }
    expensesWindow->showWindow();
}

// The dock window, following the network manager; its PIN question and the
// radio's turning on are the WWAN controller's.
void PultaroApplication::Parts::makeDock() {
    dockExpenses = std::make_unique<AccountingDockExpenses>(*accounting, [this] { showExpensesWindow(); });
    dockExpenses->setOpenDeviceSettings([this, missingLogged = false]() mutable {
        // Without a devices pane the window opens on the pane it shows.
        if (preferences->pane(kDevicePreferencesPanelId))
            preferences->showDevicesTab();
        else if (!std::exchange(missingLogged, true))
            LC_LOG_INFO("The devices preferences pane is not part of this build");
        preferences->showWindow();
    });
    dockModel = std::make_unique<ShellDockModel>(delegate, *profiles, *network, [this] {
        // The dock window does not close: quitting asks the delegate, then ends the event loop.
        if (delegate.applicationShouldTerminate()) QCoreApplication::exit(0);
    });
    dock = std::make_unique<pn::dock::KVDockWindowController>(pn::dock::DockServices{
        scheduler, center, defaults, dockRegional, *dockModel, *dockExpenses, dockAlerts, applicationTile,
        [](const QString& key) {
            return pn::StringsTables::shared().lookup(QStringLiteral("Localizable"), key).value_or(QString());
        },
        [this] { preferences->showWindow(); },
        {},
        &workspace});
    dockOrdering = std::make_unique<pn::dock::DockPreferencesOrdering>(*dock, center);
    dockAlerts.setParent(dock->window());
    alerts.setParentWindow(dock->window());
    dockTile.setWindow(dock->window());
    dockSource = std::make_unique<pn::dock::NetworkManagerDockSource>(core->networkManager());
    dockSource->setShowAvailableNetworks([this] { openAvailableNetworks(); });
    dockSource->setRoamingAdvice([this] { return network->showTheRoamingAdvice(); });
    dockSource->setExpensesDevice([this] { return network->monitorizedForExpensesDevice(); });
    dockSource->setDeviceMenu([this]() -> QMenu* { return wwan ? wwan->wwanDeviceMenu() : nullptr; });
    dock->setNetworkControllerToDock(dockSource.get());
}

void PultaroApplication::Parts::makeWWANController() {
    KVNetworkManager& manager = core->networkManager();
    wwan = std::make_unique<KVWWANController>(KVWWANControllerServices{
        scheduler, defaults, center, alerts, pn::zoneSettingsFrom(regional), KVWWANController::currentModemOf(manager),
        KVWWANController::actualProfileOf(manager), dock->window(), [] { return QtShellAlerts::canShowAlerts(); }});
    network->setWWANController(wwan.get());
}

// The messaging, once the regional document has said what its SMS service is.
void PultaroApplication::Parts::makeMessaging() {
    smsAlerts.setParentWindow(dock->window());
    messaging = std::make_unique<ApplicationMessaging>(ApplicationMessaging::Services{
        scheduler, center, defaults, regional, smsAlerts,
        ApplicationMessaging::currentModemOf(core->networkManager()), localize, pn::applicationSupportFolder(),
        [this](const Error& error) {
            // Shown once the event loop runs, after the launch's own notices.
            scheduler.after(platform::Duration{0}, [this, error] { profileAlerts->presentError(error); });
        }});
    if (messaging->controller()) {
        smsWindows = std::make_unique<ApplicationSmsWindows>(ApplicationSmsWindows::Services{
            *messaging, defaults, center, scheduler, workspace, smsAlerts, localize, regional.isDE(),
            regional.subZone(), regional.appName(), localize(QStringLiteral("window.sms.banner.title")), resources(),
            [this] { showServiceSettings(QStringLiteral("sms")); },
            [this] {
                QString why;
                if (pn::openHelpPage(&workspace, resources(), localize(QStringLiteral("file.window.help")),
                                     QStringLiteral("kova_050"), QStringLiteral("sms"),
                                     &why) != pn::HelpPageOpening::Opened)
                    LC_LOG_INFO("SMS: help page not shown: %s", qUtf8Printable(why));
            }});
    }
    makeContactsController();
    if (pn::sms::UnreadCount* unread = messaging->unreadCount()) {
        showTrayToolTip(unread->count());
        QObject::connect(unread, &pn::sms::UnreadCount::changed, &observers,
                         [this](int count) { showTrayToolTip(count); });
    }
}

// The contacts window's controller, which the dock's "addressbook" entry
// reaches through the application model.
void PultaroApplication::Parts::makeContactsController() {
    platform::AddressBook* book = messaging->addressBook();
    if (book == nullptr) return;
    contacts = std::make_unique<pn::sms::PNAdressBookController>(pn::sms::PNAdressBookController::Services{
        *book, center, workspace, localize, regional.zone(), regional.subZone(), regional.appName(),
        [this]() -> pn::sms::ComposeWindows* { return smsWindows ? smsWindows->composeWindowsMade() : nullptr; },
        [this](QWidget* parent) { openContactImport(parent); },
        [this] {
            QString why;
            if (pn::openHelpPage(&workspace, resources(), localize(QStringLiteral("file.window.help")),
                                 QStringLiteral("kova_050"), QStringLiteral("contacts"),
                                 &why) != pn::HelpPageOpening::Opened)
                LC_LOG_INFO("Contacts: help page not shown: %s", qUtf8Printable(why));
        }});
    appModel->setAddressBookController(contacts.get());
}

// The import wizard over the modem in the WWAN slot, one at a time; it goes
// when it is closed (an import still running stops there).
void PultaroApplication::Parts::openContactImport(QWidget* parent) {
    platform::AddressBook* book = messaging ? messaging->addressBook() : nullptr;
    if (book == nullptr || messaging->displayNames() == nullptr) return;
    if (contactImport) {
        contactImport->raise();
        return;
    }
    QPointer<KVNetworkManager> held(&core->networkManager());
    auto sources = pn::sms::contactImportSources(
        regional.isFerrowAvailable(),
        {scheduler, *book, *messaging->displayNames(),
         [held]() -> std::shared_ptr<KVWWANDevice> {
             return held ? std::dynamic_pointer_cast<KVWWANDevice>(held->wwanDevice()) : nullptr;
         },
         localize});
    contactImport = new pn::sms::PNContactImportWizard(std::move(sources), localize, parent);
    contactImport->setAttribute(Qt::WA_DeleteOnClose);
    contactImport->run();
}

void PultaroApplication::Parts::showTrayToolTip(int unreadMessages) {
    tile.setToolTip(trayToolTip(QCoreApplication::applicationName(), unreadMessages, localize));
}

AvailableNetworksServices PultaroApplication::Parts::availableNetworksServices() {
    return {std::make_shared<NetworkManagerNetworksSource>(core->networkManager()),
                                       scheduler,
                                       center,
                                       defaults,
                                       alerts,
                                       pn::zoneSettingsFrom(regional),
                                       [this] { return delegate.currentProfileName(); },
                                       [this](const QString& name) { dock->changeTheCurrentProfile(name); },
                                       {},
                                       {},
                                       dock->window()};
}

void PultaroApplication::Parts::openAvailableNetworks() {
    if (!QtShellAlerts::canShowAlerts()) {
        LC_LOG_WARN("No display to show the available networks on");
        return;
    }
    AvailableNetworksWindow window(availableNetworksServices());
    window.runModal();
}

std::optional<QString> PultaroApplication::Parts::askNetworkPassword(const QVariantMap& request) {
    if (!QtShellAlerts::canShowAlerts()) {
        LC_LOG_WARN("No display to ask a network's password on: taken as cancelled");
        return std::nullopt;
    }
    AvailableNetworksWindow prompt(availableNetworksServices(), request);
    return prompt.networkPassword();
}

void PultaroApplication::Parts::wireTile() {
    tile.setMenuBuilder([this] {
        std::vector<platform::AppTileMenuItem> items;
        for (const TrayMenuEntry& entry : delegate.trayMenuEntries()) {
            const bool enabled =
                entry.action != TrayMenuEntry::Action::ConnectOrDisconnect || dock->isConnectButtonEnabled();
            const TrayMenuEntry::Action action = entry.action;
            items.push_back({localize(entry.titleKey), enabled, [this, action] { delegate.trayMenuActivated(action); }});
        }
        items.push_back({localize(QStringLiteral("dock.menu.quit")), true, [] { QCoreApplication::quit(); }});
        return items;
    });
    // The tray's picture and badge follow the dock window's tile (applicationTile).
    // The WWAN controller hibernates and wakes the modem on these.
    power.setHandlers(
        [this] {
            LC_LOG_INFO("The system goes to sleep");
            center.post(kWorkspaceWillSleepNotification);
        },
        [this] {
            LC_LOG_INFO("The system woke up");
            center.post(kWorkspaceDidWakeNotification);
        });
    center.addObserver(&observers, kWorkspaceWillSleepNotification, {}, [this](const platform::Notification&) {
        if (wwan) wwan->receiveSleepNote();
    });
    center.addObserver(&observers, kWorkspaceDidWakeNotification, {}, [this](const platform::Notification&) {
        if (wwan) wwan->receiveWakeNote();
    });
}

// The update check runs once at launch, when the user lets the application
// look for news and updates (the regional default until the user chose).
void PultaroApplication::Parts::startUpdateCheck() {
    updateAlert.setParentWindow(dock->window());
    updates = std::make_unique<PNUpdatesController>(PNUpdatesController::Services{
        webClient, scheduler, defaults, center, workspace, updateAlert, pn::news::programBuildDate()});
    updates->awakeFromNib();
    if (defaults.boolean("checkForNews").value_or(regional.isDefaultCheckForUpdates()))
        updates->checkForUpdate();
    else
        LC_LOG_INFO("Update check: off in the preferences");
}

PultaroApplication::PultaroApplication(Platform platform) : parts_(std::make_unique<Parts>(platform)) {}

PultaroApplication::~PultaroApplication() {
    if (parts_ && parts_->connectionLogger) LCLog::removeLogger(parts_->connectionLogger);
}

bool PultaroApplication::launch() {
    Parts& p = *parts_;
    // A developer's loopback test servers may stand in for the operator's
    // https ones on plain http.
    pn::net::setLoopbackHttpAllowed(p.defaults.boolean(pn::net::kAllowLoopbackHttpKey).value_or(false));
    if (QtShellAlerts::canShowAlerts()) qApp->installEventFilter(&p.windowPlacement);
    p.classSetUp();
    p.makeInterface();
    p.delegate.awakeFromNib();
    p.network->setProfileManager(p.profileSource.get());
    p.wireTile();
    LC_LOG_INFO("Interface loaded");

    // The launch sequence makes the SMS service over the messaging, which
    // needs the regional document; a document that cannot be read ends the
    // launch below.
    if (!p.regional.loadConfiguration()) p.makeMessaging();
    if (const std::optional<Error> error = p.regional.applicationWillFinishLaunching()) {
        LC_LOG_ERROR("The regional configuration could not be loaded (%s %d)", error->domain.toUtf8().constData(),
                     error->code);
        return false;
    }
    // The hotspot login sends only to the partner's hosts the document names.
    p.cloudManager->setPartnerHostSuffixes(p.regional.hotspotPartnerHostSuffixes());
    // A Wi-Fi device found before the regional networks were known gets them now.
    p.network->importWifiProfiles();
    if (p.regional.isLATAM()) {
        auto files = std::make_shared<LCLogFileManagerDefaultConnections>();
        files->setMaximumNumberOfLogFiles(1);
        p.connectionLogger = pn::makeConnectionLogger(p.defaults, p.regional.isActiveLog(), files);
        LCLog::addLogger(p.connectionLogger);
    }
    p.makeWWANController();
    // The first-launch notice, which may end the application, comes before
    // any question about the modem's SIM: a modem found while it is shown
    // waits, and is asked for once the event loop runs.
    p.wwan->holdUnlock();
    if (!p.delegate.applicationDidFinishLaunching()) return false;
    p.dock->composeTitleBar();
    LC_LOG_INFO("Launch finished: %s, zone %s, subzone %s", p.regional.appName().toUtf8().constData(),
                p.regional.zone().toUtf8().constData(), p.regional.subZone().toUtf8().constData());
    p.scheduler.after(platform::Duration{0}, [wwan = QPointer<KVWWANController>(p.wwan.get())] {
        if (wwan) wwan->releaseUnlock();
    });
    if (p.messaging) p.messaging->applicationDidFinishLaunching();
    p.startUpdateCheck();
    return true;
}

void PultaroApplication::openDocuments(const QStringList& paths) {
    if (paths.isEmpty()) {
        parts_->dock->showDockWindow();
        return;
    }
    for (const QString& path : paths) parts_->delegate.openFile(path);
}

bool PultaroApplication::shouldTerminate() { return parts_->delegate.applicationShouldTerminate(); }

void PultaroApplication::willTerminate() {
    // The question about unsent messages comes while their store is open.
    if (parts_->messaging) parts_->messaging->applicationWillTerminate();
    parts_->delegate.applicationWillTerminate();
    if (parts_->signOn) parts_->signOn->manager().removeOldTemporalFiles();
}

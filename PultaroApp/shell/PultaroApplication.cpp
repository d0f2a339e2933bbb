#include "PultaroApp/shell/PultaroApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QUrl>
#include <utility>

#include "PultaroApp/foundation/logging/ConnectionLogging.h"
#include "PultaroApp/foundation/network/FetchRules.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/shell/ConnectionSelectionPanel.h"
#include "PultaroApp/shell/PultaroApplicationParts.h"
#include "PultaroApp/shell/StartUpFirstRun.h"
#include "PultaroApp/shell/SystemPowerNotifications.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "PultaroApp/shell/wwan/NetworkManagerNetworksSource.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"
#include "logcore/LCLogsDirectory.h"
#include "platform/apptile/AppTile.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/power/PowerEvents.h"

QString PultaroApplication::Parts::localize(const QString& key) {
    return pn::StringsTables::shared().localizedString(key);
}

QString PultaroApplication::Parts::resources() {
    return QFile::decodeName(platform::resourcesFolder().c_str());
}

QString PultaroApplication::Parts::imagePath(const QString& name) {
    return resources() + QStringLiteral("/images/") + name;
}

QString PultaroApplication::Parts::existingImagePath(const QString& name) {
    const QString path = imagePath(name);
    // The zone's pictures stay as they are while the program runs; the tile
    // asks for its few at every change of connection.
    static QHash<QString, bool> exists;
    auto known = exists.find(path);
    if (known == exists.end()) known = exists.insert(path, QFile::exists(path));
    return *known ? path : QString();
}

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
    wifi.deviceServices.hotspotLogin = [manager = cloudManager.get()]() -> KVNimbusManager* {
        return manager;
    };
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
    network = std::make_unique<KVNetworkController>(networkServices, core->deviceManager(),
                                                    core->networkManager(), nullptr);
    network->setAvailableNetworksWindow([this] { openAvailableNetworks(); });
    network->setPasswordQuestion([this](const QVariantMap& request) { return askNetworkPassword(request); });

    // The toast centre and the alert panels (made above with the application).
    toasts = std::make_unique<PNVisualNotificationCenter>(center, scheduler);

    // The profile manager.
    // The stores in it hold the SIM's identity, own numbers and traffic: for the user only.
    const QString support = pn::applicationSupportFolder();
    if (const std::string problem = logcore::makeOwnFolder(support.toStdString()); !problem.empty())
        LC_LOG_ERROR("Application-support folder: %s", problem.c_str());
    coreData = std::make_unique<KVCoreDataManager>(
        center, support, [this](const Error& error) { profileAlerts->presentError(error); });
    profileAlerts = std::make_unique<ShellProfileManagerAlerts>(alerts, alerts, localize);
    profileManager = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
        {regional, *coreData, defaults, center, *profileAlerts, localize}, support, pn::defaultOldPreferencesPath()});
    profiles = std::make_unique<ProfileManagerChoices>(*profileManager);
    profileSource = std::make_unique<KVProfileManagerProfiles>(*profileManager);
    // Made before the launch builds the stores, so that its configuration is in them.
    favouriteManager = std::make_unique<KVFavouriteManager>(
        KVFavouriteManager::Environment{regional, *coreData, defaults, center, *profileAlerts, localize});
    hotspotManager = std::make_unique<KVPNHotSpotsManager>(
        KVPNHotSpotsManager::Environment{regional, defaults, center, scheduler, hotspotWorker, *profileAlerts,
                                         support, resources(), localize});

    makeNewsController(support);

    // The accounting, on the shared store before the launch builds the stores.
    expensesDevices = std::make_unique<NetworkControllerExpensesDevices>(*network);
    KVAccounting::Services accountingServices{center, defaults, scheduler, regional, *coreData};
    accountingServices.devices = expensesDevices.get();
    statisticsSources = std::make_unique<ShellStatisticsSources>(
        *network, [this] { return delegate.statisticsService(); },
        [this] { return delegate.currentService(); });
    accountingServices.statisticsSources = statisticsSources.get();
    accountingServices.presentError = [this](const Error& error) { profileAlerts->presentError(error); };
    accountingServices.applicationSupportFolder = support;
    // The installed program's date stands for the installation's.
    accountingServices.installationPath = QCoreApplication::applicationFilePath();
    accountingServices.localize = localize;
    accounting = std::make_unique<KVAccounting>(std::move(accountingServices));
    makePreferences();
    makeExpensesController();

    makeDock();
    delegate.setOutlets(
        {network.get(),
         dock.get(),
         profiles.get(),
         &regionalAnswers,
         {},
         favouriteManager.get(),
         [] { QCoreApplication::quit(); },
         [this](const QStringList& names) {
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
    outlets.paneFactory = preferences.get();
    outlets.appModel = appModel.get();
    outlets.cloudManager = cloudManager.get();
    makeServiceFactory();
    outlets.serviceManager = &serviceRegistry;
    outlets.serviceFactory = serviceFactory.get();
    regional.setOutlets(outlets);
}

void PultaroApplication::Parts::makeExpensesController() {
    KVPNExpensesController::Services services{accounting->manager(),
                                              accounting->history(),
                                              accounting->texts(),
                                              center,
                                              defaults,
                                              scheduler,
                                              regional};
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
        if (preferences->window().pane(kDevicePreferencesPanelId))
            preferences->window().showDevicesTab();
        else if (!std::exchange(missingLogged, true))
            LC_LOG_INFO("The devices preferences pane is not part of this build");
        preferences->showWindow();
    });
    dockModel = std::make_unique<ShellDockModel>(delegate, *profiles, *network, [this] {
        // The dock window does not close: quitting asks the delegate, then ends the event loop.
        if (delegate.applicationShouldTerminate()) QCoreApplication::exit(0);
    });
    dock = std::make_unique<pn::dock::KVDockWindowController>(pn::dock::DockServices{
        scheduler,
        center,
        defaults,
        dockRegional,
        *dockModel,
        *dockExpenses,
        dockAlerts,
        applicationTile,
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
        scheduler, defaults, center, alerts, pn::zoneSettingsFrom(regional),
        KVWWANController::currentModemOf(manager), KVWWANController::actualProfileOf(manager), dock->window(),
        [] { return QtShellAlerts::canShowAlerts(); }});
    network->setWWANController(wwan.get());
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
            items.push_back(
                {localize(entry.titleKey), enabled, [this, action] { delegate.trayMenuActivated(action); }});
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
    center.addObserver(&observers, kWorkspaceWillSleepNotification, {},
                       [this](const platform::Notification&) {
                           if (wwan) wwan->receiveSleepNote();
                       });
    center.addObserver(&observers, kWorkspaceDidWakeNotification, {}, [this](const platform::Notification&) {
        if (wwan) wwan->receiveWakeNote();
    });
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
    // launch below. The start-up options' first-run values are written
    // first, before the event loop brings a modem's registration, drop or
    // connect, which read them.
    if (!p.regional.loadConfiguration()) {
        writeStartUpFirstRunValues(p.defaults, p.regional);
        p.makeMessaging();
    }
    if (const std::optional<Error> error = p.regional.applicationWillFinishLaunching()) {
        LC_LOG_ERROR("The regional configuration could not be loaded (%s %d)",
                     error->domain.toUtf8().constData(), error->code);
        return false;
    }
    // The hotspot login sends only to the partner's hosts the document names.
    p.cloudManager->setPartnerHostSuffixes(p.regional.hotspotPartnerHostSuffixes());
    // A Wi-Fi device found before the regional networks were known gets them now.
    p.network->importWifiProfiles();
    if (p.regional.isLATAM()) {
        auto files = std::make_shared<LCLogFileManagerDefaultConnections>();
        files->setMaximumNumberOfLogFiles(1);
        p.connectionLogger = pn::makeConnectionLogger(p.defaults, files);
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
    // Not needed for the dock's first paint: the web sign-on (its password
    // panel), the preferences window with its panes (the Services pane shows
    // the sign-on's settings), and the update check (its request, with the
    // TLS set-up it needs, later still), come right after it, one a turn.
    p.afterFirstPaint.watch(p.dock->window());
    p.afterFirstPaint.queue([&p] { p.makeSignOnManager(); });
    p.afterFirstPaint.queue([&p] { p.preferences->window(); });
    p.afterFirstPaint.queue([&p] { p.startUpdateCheck(); });
    return true;
}

void PultaroApplication::afterFirstPaint(std::function<void()> work) {
    parts_->afterFirstPaint.queue(std::move(work));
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

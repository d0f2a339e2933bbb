#include "PultaroApp/shell/PultaroApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "PultaroApp/foundation/logging/ConnectionLogging.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/KVWWANDevice.h"
#include "PultaroApp/regional/profiles/ApplicationSupportFolder.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/shell/ConnectionSelectionPanel.h"
#include "PultaroApp/shell/KVConnectRoad.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/PNVisualNotificationCenter.h"
#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/QtShellAlerts.h"
#include "PultaroApp/shell/ShellAdapters.h"
#include "PultaroApp/shell/ShellDefaults.h"
#include "PultaroApp/shell/SystemPowerNotifications.h"
#include "PultaroApp/shell/ValueTransformers.h"
#include "logcore/LCLog.h"
#include "logcore/LCLogMacros.h"
#include "platform/apptile/AppTile.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/power/PowerEvents.h"
#include "platform/scheduler/QtScheduler.h"

namespace {

QString localize(const QString& key) { return pn::StringsTables::shared().localizedString(key); }

QString resources() { return QFile::decodeName(platform::resourcesFolder().c_str()); }

QString imagePath(const QString& name) { return resources() + QStringLiteral("/images/") + name; }

}  // namespace

struct PultaroApplication::Parts {
    explicit Parts(Platform platform)
        : defaults(platform.defaults),
          tile(platform.tile),
          power(platform.power),
          wwanController(platform.wwanController),
          wifiBackend(platform.wifiBackend),
          regional(pn::RegionalSettings::fromBuild(), defaults, center),
          regionalAnswers(regional),
          toastBuilder(regionalAnswers.toastZone(), [this] { return regional.appName(); }, localize),
          warnings(defaults, panelView),
          delegate({defaults, center, scheduler, alerts, warnings, localize, nullptr}) {}

    ~Parts() {
        // Nothing posted while the parts go may reach them.
        center.removeObserver(&observers);
        center.removeObserver(&delegate);
    }

    platform::Defaults& defaults;
    platform::AppTile& tile;
    platform::PowerEvents& power;
    KVWWANControlling* wwanController;
    std::function<std::shared_ptr<platform::WifiBackend>(const QString&)> wifiBackend;
    platform::Scheduler& scheduler = platform::defaultScheduler();
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    QtShellAlerts alerts;
    KVRegionalMananager regional;
    RegionalShellAnswers regionalAnswers;
    PNVisualNotificationBuilder toastBuilder;
    WarningPanelDialog panelView;
    PNWarningController warnings;
    PNPultaroNorvane delegate;
    QObject observers;  // receiver of the tile's observations
    // Made after the network controller, but they outlive it: the network
    // manager reads the profiles until it goes.
    std::unique_ptr<KVCoreDataManager> coreData;
    std::unique_ptr<ShellProfileManagerAlerts> profileAlerts;
    std::unique_ptr<KVProfileManager> profileManager;
    std::unique_ptr<ProfileManagerChoices> profiles;
    std::unique_ptr<KVProfileManagerProfiles> profileSource;
    std::unique_ptr<KVNetworkController> network;
    std::unique_ptr<PNVisualNotificationCenter> toasts;
    std::unique_ptr<KVConnectRoad> connectRoad;
    std::shared_ptr<LCFileLoggerConnections> connectionLogger;

    void classSetUp();
    void makeInterface();
    void wireTile();
};

// What the delegate's class does before the interface loads.
void PultaroApplication::Parts::classSetUp() {
    pn::registerApplicationValueTransformers(localize);
    tile.setBadge(QString());
    tile.setIconFile(imagePath(QStringLiteral("icon_noconect.svg")));
    tile.setToolTip(QCoreApplication::applicationName());
}

void PultaroApplication::Parts::makeInterface() {
    // The network controller and its machinery.
    KVWIFIDeviceFactoryServices wifi;
    wifi.backendForInterface = wifiBackend;
    wifi.deviceServices.scheduler = &scheduler;
    wifi.deviceServices.center = &center;
    wifi.deviceServices.defaults = &defaults;
    wifi.deviceServices.zone = regional.zone();
    wifi.deviceServices.hotspotLogin = [this] { return regional.cloudManager(); };
    KVWWANDeviceZone zone{regional.isTarvo(), regional.isRoviDU(), regional.isDE(), regional.appName()};
    ConnectionMachineryServices machineryServices{scheduler, center, defaults, toastBuilder, &alerts, zone,
                                                  localize, [this] { return regional.appName(); },
                                                  resources() + QStringLiteral("/WWANDevices.plist"), wifi, nullptr};
    KVNetworkController::Services networkServices{scheduler,
                                                  center,
                                                  defaults,
                                                  alerts,
                                                  localize,
                                                  [this] { return regional.appName(); },
                                                  regionalAnswers.toastZone(),
                                                  regional.subZone(),
                                                  regional.isDE(),
                                                  [this] { return regional.cloudManager(); }};
    network = std::make_unique<KVNetworkController>(networkServices, makeConnectionMachinery(machineryServices),
                                                    wwanController);

    // The toast centre and the alert panels (made above with the application).
    toasts = std::make_unique<PNVisualNotificationCenter>(center, scheduler);

    // The profile manager.
    const QString support = pn::applicationSupportFolder();
    QDir().mkpath(support);
    coreData = std::make_unique<KVCoreDataManager>(center, support, [this](const Error& error) {
        profileAlerts->presentError(error);
    });
    profileAlerts = std::make_unique<ShellProfileManagerAlerts>(alerts, alerts, localize);
    profileManager = std::make_unique<KVProfileManager>(KVProfileManager::Environment{
        regional, *coreData, defaults, center, *profileAlerts, localize, support, pn::defaultOldPreferencesPath()});
    profiles = std::make_unique<ProfileManagerChoices>(*profileManager);
    profileSource = std::make_unique<KVProfileManagerProfiles>(*profileManager);

    connectRoad = std::make_unique<KVConnectRoad>(
        scheduler, center, [this] { return network->directConnection(); },
        [this](const QString& name) {
            const QVariantMap request = network->requestForProfile(name);
            return request.isEmpty() ? 0 : network->connectToProfile(request);
        });
    QObject::connect(network.get(), &KVNetworkController::connectingChanged, &observers, [this] {
        if (!network->isConnecting()) connectRoad->connectingEnded();
    });
    delegate.setOutlets({network.get(), connectRoad.get(), profiles.get(), &regionalAnswers, {}, {},
                         [] { QCoreApplication::quit(); }, [this](const QStringList& names) {
                             return runConnectionSelectionPanel(
                                 regional.appName() + localize(QStringLiteral("window.network.available.title")), names);
                         }});
    delegate.setErrorDelegate([this] { connectRoad->setConnectButtonEnabled(true); });

    KVRegionalMananager::Outlets outlets;
    outlets.profileManager = profileManager.get();
    outlets.networkController = network.get();
    outlets.alerts = &alerts;
    regional.setOutlets(outlets);
}

void PultaroApplication::Parts::wireTile() {
    tile.setMenuBuilder([this] {
        std::vector<platform::AppTileMenuItem> items;
        for (const TrayMenuEntry& entry : delegate.trayMenuEntries()) {
            const bool enabled =
                entry.action != TrayMenuEntry::Action::ConnectOrDisconnect || connectRoad->isConnectButtonEnabled();
            const TrayMenuEntry::Action action = entry.action;
            items.push_back({localize(entry.titleKey), enabled, [this, action] { delegate.trayMenuActivated(action); }});
        }
        items.push_back({localize(QStringLiteral("dock.menu.quit")), true, [] { QCoreApplication::quit(); }});
        return items;
    });
    auto showState = [this](const platform::Notification& note) {
        const bool up = note.name == kPNNetworkControllerConnectedNotification;
        tile.setIconFile(imagePath(up ? QStringLiteral("icon_conect.svg") : QStringLiteral("icon_noconect.svg")));
    };
    center.addObserver(&observers, kPNNetworkControllerConnectedNotification, {}, showState);
    center.addObserver(&observers, kPNNetworkControllerDisconnectedNotification, {}, showState);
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
}

PultaroApplication::PultaroApplication(Platform platform) : parts_(std::make_unique<Parts>(platform)) {}

PultaroApplication::~PultaroApplication() {
    if (parts_ && parts_->connectionLogger) LCLog::removeLogger(parts_->connectionLogger);
}

bool PultaroApplication::launch() {
    Parts& p = *parts_;
    p.classSetUp();
    p.makeInterface();
    p.delegate.awakeFromNib();
    p.network->setProfileManager(p.profileSource.get());
    p.wireTile();
    LC_LOG_INFO("Interface loaded");

    if (const std::optional<Error> error = p.regional.applicationWillFinishLaunching()) {
        LC_LOG_ERROR("The regional configuration could not be loaded (%s %d)", error->domain.toUtf8().constData(),
                     error->code);
        return false;
    }
    if (p.regional.isLATAM()) {
        auto files = std::make_shared<LCLogFileManagerDefaultConnections>();
        files->setMaximumNumberOfLogFiles(1);
        p.connectionLogger = pn::makeConnectionLogger(p.defaults, files);
        LCLog::addLogger(p.connectionLogger);
    }
    if (!p.delegate.applicationDidFinishLaunching()) return false;
    LC_LOG_INFO("Launch finished: %s, zone %s, subzone %s", p.regional.appName().toUtf8().constData(),
                p.regional.zone().toUtf8().constData(), p.regional.subZone().toUtf8().constData());
    return true;
}

void PultaroApplication::openDocuments(const QStringList& paths) {
    if (paths.isEmpty()) {
        parts_->connectRoad->showDockWindow();
        return;
    }
    for (const QString& path : paths) parts_->delegate.openFile(path);
}

bool PultaroApplication::shouldTerminate() { return parts_->delegate.applicationShouldTerminate(); }

void PultaroApplication::willTerminate() { parts_->delegate.applicationWillTerminate(); }

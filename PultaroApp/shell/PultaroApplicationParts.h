#pragma once
// The application's long-lived objects, in the order they are made and the
// reverse of the order they go. PultaroApplication.cpp wires the areas; the
// preferences (PultaroApplicationPreferences.cpp), the operator services
// (PultaroApplicationServices.cpp) and the messaging with the contacts
// (PultaroApplicationMessaging.cpp) are each assembled in a file of their own.

#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>

#include "PultaroApp/connection/core/KVConnectionCore.h"
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/expenses/ui/ExpensesQuestionBox.h"
#include "PultaroApp/expenses/ui/KVExpensesWindow.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"
#include "PultaroApp/foundation/operations/KVOperationQueue.h"
#include "PultaroApp/preferences/KVPreferencesWindowController.h"
#include "PultaroApp/preferences/general/KVGeneralPreferencesController.h"
#include "PultaroApp/regional/profiles/KVCoreDataManager.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/KVServiceManager.h"
#include "PultaroApp/services/favourites/KVFavouriteManager.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsManager.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusManager.h"
#include "PultaroApp/services/news/PNNewsController.h"
#include "PultaroApp/services/news/PNUpdatesController.h"
#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "PultaroApp/services/news/ui/PNNewsWindow.h"
#include "PultaroApp/services/news/ui/UpdateAlertBox.h"
#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"
#include "PultaroApp/services/prepay/es/ui/KVPrepayESWindowController.h"
#include "PultaroApp/services/signon/ui/SignOnManagerAssembly.h"
#include "PultaroApp/shell/AfterFirstPaint.h"
#include "PultaroApp/shell/ApplicationDockParts.h"
#include "PultaroApp/shell/ApplicationMessaging.h"
#include "PultaroApp/shell/ApplicationServices.h"
#include "PultaroApp/shell/ApplicationSmsWindows.h"
#include "PultaroApp/shell/ApplicationTile.h"
#include "PultaroApp/shell/ConnectionsPaneAssembly.h"
#include "PultaroApp/shell/DeferredPreferencesWindow.h"
#include "PultaroApp/shell/KVNetworkController.h"
#include "PultaroApp/shell/OpenedWindowPlacement.h"
#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/PNVisualNotificationCenter.h"
#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/PultaroApplication.h"
#include "PultaroApp/shell/QtShellAlerts.h"
#include "PultaroApp/shell/ShellAdapters.h"
#include "PultaroApp/shell/ShellPreferences.h"
#include "PultaroApp/shell/ShellStatisticsSources.h"
#include "PultaroApp/shell/dock/DockPreferencesOrdering.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/shell/dock/NetworkManagerDockSource.h"
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"
#include "PultaroApp/shell/wwan/GeneralPaneWWANModem.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"
#include "logcore/LCFileLoggerConnections.h"
#include "PultaroApp/sms/contactimport/ui/PNContactImportWizard.h"
#include "PultaroApp/sms/contacts/ui/PNAdressBookController.h"
#include "PultaroApp/sms/ui/QtSmsAlerts.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"
#include "platform/workspace/XdgWorkspace.h"

struct PultaroApplication::Parts {
    // The user's texts, the installed resources and their pictures.
    static QString localize(const QString& key);
    static QString resources();
    static QString imagePath(const QString& name);
    // The picture's path, empty when it is not installed.
    static QString existingImagePath(const QString& name);

    explicit Parts(Platform platform)
        : defaults(platform.defaults),
          tile(platform.tile),
          power(platform.power),
          wifiBackend(platform.wifiBackend),
          regional(pn::RegionalSettings::fromBuild(), defaults, center),
          regionalAnswers(regional),
          toastBuilder(
              regionalAnswers.toastZone(), [this] { return regional.appName(); }, localize),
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
    // a connection comes up) and its window, made when the General pane or
    // newly arrived items first show it.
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
    // The preferences window and its panes (made after the dock's first
    // paint) go before the accounting they write to.
    std::unique_ptr<DeferredPreferencesWindow> preferences;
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
    pn::OpenedWindowPlacement windowPlacement{
        [this]() -> QWidget* { return dock ? dock->window() : nullptr; }};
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
    // What the start leaves for after the dock's first paint; it goes first,
    // with whatever it still holds.
    AfterFirstPaint afterFirstPaint{scheduler};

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
    void showNewsWindow();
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

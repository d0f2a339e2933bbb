#pragma once
// The application's delegate. It finishes start-up once the interface has
// loaded, decides how a service that needs a data connection gets one (the
// service road, asking where the connection would change or cost money),
// follows the connected and disconnected notifications (waiting service,
// connected-state defaults, widget refreshes, the 8 s and 15 s
// reconnections), reports connection-start errors, confirms quitting while a
// modem link is up, routes opened documents and builds the tray menu's
// entries. It creates no manager; it reaches the network only through the
// network controller and the main window only through its connection side.
// Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"
#include "PultaroApp/services/ServiceNotifications.h"
#include "PultaroApp/shell/PNPultaroNorvaneNotifications.h"
#include "PultaroApp/shell/contracts/ShellService.h"
#include "platform/notifications/Notification.h"
#include "platform/scheduler/Scheduler.h"

class DockConnectionRoad;
class FavouriteDocumentImport;
class PNWarningController;
class ShellAlerts;
class ShellLauncherWindow;
class ShellNetwork;
class ShellProfiles;
class ShellRegional;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

inline const QString kTechnologyDisconnectedKey = QStringLiteral("technologyDisconnected");

// One entry of the tray (Dock) menu.
struct TrayMenuEntry {
    enum class Action { ShowDock, ConnectOrDisconnect, AvailableNetworks };
    QString titleKey;
    Action action;
};

class PNPultaroNorvane final : public QObject {
    Q_OBJECT
  public:
    static constexpr platform::Duration kServiceChangeReconnectDelay{8000};
    static constexpr platform::Duration kAutoReconnectDelay{15000};
    static constexpr platform::Duration kWifiImportRetryDelay{5000};
    static constexpr int kWifiImportRetries = 4;
    // Heights of the launcher's window, expanded and collapsed.
    static constexpr int kLauncherExpandedHeight = 586;
    static constexpr int kLauncherCollapsedHeight = 235;

    struct Services {
        platform::Defaults& defaults;
        platform::NotificationCenter& center;
        platform::Scheduler& scheduler;
        ShellAlerts& alerts;
        PNWarningController& warnings;
        // The localised text of a strings-table key; unset: the key itself.
        std::function<QString(const QString&)> localize;
        platform::Workspace* workspace = nullptr;
    };
    // Set by whoever assembles the application; any may stay null until then.
    struct Outlets {
        ShellNetwork* network = nullptr;
        DockConnectionRoad* dock = nullptr;
        ShellProfiles* profiles = nullptr;
        const ShellRegional* regional = nullptr;
        // Opens the preferences window on its devices tab.
        std::function<void()> showDevicesPreferences;
        // Imports favourite exchange files; none: such files are refused.
        FavouriteDocumentImport* favouriteManager = nullptr;
        // Asks the application to quit (after the first-launch notice is declined).
        std::function<void()> quitApplication;
        // The connection-selection panel: the chosen profile's name, nothing
        // when cancelled. Unset: nothing is chosen.
        std::function<std::optional<QString>(const QStringList& profiles)> chooseConnection;
        // The launcher's window with its collapse button; none: the launcher
        // is not collapsible (only the user's choice is kept).
        ShellLauncherWindow* launcher = nullptr;
    };

    explicit PNPultaroNorvane(Services services, QObject* parent = nullptr);
    ~PNPultaroNorvane() override;
    void setOutlets(Outlets outlets) { outlets_ = std::move(outlets); }

    // ---- Start-up ----
    // The interface has loaded: observers, remembered answers forgotten,
    // connected state cleared, the dock told of the default profile.
    void awakeFromNib();
    // Launching has finished: connection-log start lines (zone "latam"),
    // the first-launch notice; false when it was declined (the application quits).
    bool applicationDidFinishLaunching();
    // The three start-up lines of the connection log.
    void initialConnectionLogs();
    // The modem's SIM registered on the network.
    void deviceRegistered();

    // ---- Quitting ----
    // True: quit now. With a WWAN link up the user is asked first.
    bool applicationShouldTerminate();
    void applicationWillTerminate();
    bool shouldterminateApp() const { return shouldterminateApp_; }

    // ---- Documents ----
    // Opens a document given on the command line or by another instance.
    bool openFile(const QString& path);

    // ---- Launcher ----
    // Collapses an expanded launcher or expands a collapsed one, and keeps
    // the choice for the next start.
    void toggleLauncherSize();
    bool collapsed() const { return collapsed_; }

    // ---- Errors ----
    // An error the application is about to show: a hotspot's redirect page
    // opens in the browser. Answers the error unchanged.
    Error willPresentError(const Error& error);

    // ---- Tray menu ----
    std::vector<TrayMenuEntry> trayMenuEntries() const;
    void trayMenuActivated(TrayMenuEntry::Action action);

    // ---- The service road ----
    bool activateService(const ShellServicePtr& service) { return activateService(service, true, false); }
    bool activateService(const ShellServicePtr& service, bool showWarnings, bool difered);
    bool automaticConnectionOnStartup();
    bool doConnectionOrDisconnection();
    void cancelConnection();
    void handleConnectionError(const std::optional<Error>& error);
    void networkControllerConnected(const platform::Notification& notification);
    void networkControllerDisconnected(const platform::Notification& notification);
    void activateServiceReconnect();

    // ---- State ----
    QString currentProfileName() const { return currentProfileName_; }
    void setCurrentProfileName(const QString& name) { currentProfileName_ = name; }
    void changeCurrentProfile(const QString& name);
    bool connectionAtLaunchPerformed() const { return connectionAtLaunchPerformed_; }
    bool changingConnectionForService() const { return changingConnectionForService_; }
    const ShellServicePtr& currentService() const { return currentService_; }
    // The service the usage statistics count the connection for.
    const ShellServicePtr& statisticsService() const { return statisticsService_; }
    const ShellServicePtr& diferedService() const { return diferedService_; }
    const ShellServicePtr& serviceToReconnect() const { return serviceToReconnect_; }
    bool usedConnectButton() const { return usedConnectButton_; }
    void setUsedConnectButton(bool used) { usedConnectButton_ = used; }
    bool isAppConected() const;
    // Told of failed connection starts (the main window).
    void setErrorDelegate(std::function<void()> connectionDidFail) { errorDelegate_ = std::move(connectionDidFail); }

    // The ICC text as the connection log shows it: the digits of every pair
    // swapped and the last character dropped; empty unless 20 characters.
    static QString iccForLog(const QString& icc);

  private:
    QString text(const QString& key) const;
    QString appName() const;
    void setBoolDefault(const char* key, bool value);
    bool boolDefault(const char* key) const;
    void runService(const ShellServicePtr& service);
    bool serviceRoadWithProfile(const ShellServicePtr& service, const QString& profile, bool showWarnings,
                                bool askRadio);
    bool changeConnectionForService(const ShellServicePtr& service, const QString& profile);
    bool askBeforeConnecting(const ShellServicePtr& service, const QString& profile);
    bool askRoaming();
    void connectWithProfile(const ShellServicePtr& service, const QString& profile);
    void activateReconnectService();
    void activateDiferedService();
    void searchProfileIfConnectedByTheOS(const QString& technology);
    void scheduleReconnect(platform::Duration delay);
    void cancelReconnects();
    void importWifiProfile(const QString& elementXml, int retryCount);
    void refreshConnectButtonToolTip();
    QString serviceLabel(const ShellService& service) const;

    Services services_;
    Outlets outlets_;
    bool shouldterminateApp_ = false;
    bool connectionAtLaunchPerformed_ = false;
    bool changingConnectionForService_ = false;
    bool usedConnectButton_ = false;
    bool collapsed_ = false;
    bool connectionRequested_ = false;  // the last road asked for a connection
    QString currentProfileName_;
    ShellServicePtr currentService_;
    ShellServicePtr diferedService_;
    ShellServicePtr statisticsService_;
    ShellServicePtr directService_;
    ShellServicePtr serviceToReconnect_;
    std::function<void()> errorDelegate_;
    std::vector<platform::TimerId> reconnectTimers_;
};

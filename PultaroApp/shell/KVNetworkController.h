#pragma once
// The interface's driver of the connection objects (the device manager and
// the network manager, whose delegate it is, which the application's
// connection core owns) and the owner of the process monitor. It mirrors the network manager's devices and connection state,
// decides which device the main window follows (the monitored device) and
// which one the accounting follows, turns connect requests into network
// manager calls with the roaming question, shows the networking-event and
// Ethernet alerts, reports a link without a valid address as a toast and
// sets the technology priorities, imports the operator's Wi-Fi networks
// once, picks the default device of UK builds by a Wi-Fi scan, and logs into
// the operator's hotspot when the Wi-Fi network changes. Main thread only.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "PultaroApp/connection/KVProcessMonitor.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/shell/PNVisualNotification.h"
#include "PultaroApp/shell/ShellNetwork.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"
#include "PultaroApp/shell/contracts/KVNetworkManagerDelegate.h"

class KVNimbusManager;
class KVWWANControllerInterface;
class ShellAlerts;
class KVWWANDevice;

class KVNetworkController final : public QObject,
                                  public KVNetworkManagerDelegate,
                                  public ShellNetwork,
                                  public NetworkControlling {
    Q_OBJECT
    Q_PROPERTY(KVNetworkDevice* monitorizedDevice READ monitorizedDevice NOTIFY monitorizedDeviceChanged)
    Q_PROPERTY(KVNetworkDevice* monitorizedForExpensesDevice READ monitorizedForExpensesDevice NOTIFY
                   monitorizedForExpensesDeviceChanged)
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY connectingChanged)
    Q_PROPERTY(QString connectingTechnology READ connectingTechnology NOTIFY connectingChanged)
    Q_PROPERTY(bool disconnecting READ isDisconnecting NOTIFY disconnectingChanged)

  public:
    static inline const char* const kCaptiveNetworkAssistant = "Captive Network Assistant";
    static inline const char* const kDefaultPriorityAppliedKey = "inteface.default.priority.applied.lte";

    struct Services {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& center;
        platform::Defaults& defaults;
        ShellAlerts& alerts;
        std::function<QString(const QString&)> localize;
        std::function<QString()> appName;
        ToastZone toastZone{};
        QString subzone;  // lower case
        bool isDE = false;
        // The hotspot login manager, asked when the captive-network assistant shows up.
        std::function<KVNimbusManager*()> cloudManager;
        // The operator's Wi-Fi networks of the regional configuration; none
        // while it is not known yet (unset: never).
        std::function<std::optional<std::vector<KVWirelessProfile>>()> wifiProfiles;
        // Shows an error to the user; unset: it is only logged.
        std::function<void(const Error&)> presentError;
    };
    // Network name never imported from the regional networks.
    static inline const char* const kNotImportedSSID = "OstradaEAP";
    static constexpr platform::Duration kUKScanRetryDelay{2000};
    // Rescans after an empty scan for the UK default device (so at most 3 scans).
    static constexpr int kUKEmptyScanRescans = 2;
    // Waits for another scan to end before the UK scan gives up.
    static constexpr int kUKBusyScanRetries = 3;
    // The hotspot error that the login after a change of primary device keeps quiet.
    static constexpr int kHotspotQuietErrorCode = 30;

    // Becomes the network manager's delegate, starts the process monitor and
    // device discovery. Both managers outlive the controller.
    KVNetworkController(Services services, KVDeviceManager& devices, KVNetworkManager& manager,
                        KVWWANControllerInterface* wwanController, QObject* parent = nullptr);
    ~KVNetworkController() override;

    KVDeviceManager& deviceManager() const { return deviceManager_; }
    KVNetworkManager& networkManager() const { return networkManager_; }
    KVWWANControllerInterface* theWWANController() const { return wwanController_; }
    // The WWAN controller, set once the application has made it (it asks
    // the manager for the modem in use, so it is made after the controller).
    void setWWANController(KVWWANControllerInterface* controller) { wwanController_ = controller; }
    // Opens the available-networks window; unset: there is none to open.
    void setAvailableNetworksWindow(std::function<void()> open) { openAvailableNetworks_ = std::move(open); }
    // Asks the password of a profile that wants one (none: cancelled);
    // unset: the attempt goes on without one.
    void setPasswordQuestion(std::function<std::optional<QString>(const QVariantMap& request)> ask) {
        askPassword_ = std::move(ask);
    }
    void setProfileManager(KVWWANProfileSource* profiles) { networkManager().setWwanProfileManger(profiles); }

    KVNetworkDevice* monitorizedDevice() const { return monitorized_; }
    KVNetworkDevice* monitorizedForExpensesDevice() const { return monitorizedForExpenses_; }
    KVWWANDevice* wwanModem() const;
    QString connectingTechnology() const { return networkManager().connectingTechnology(); }

    // 1 started, 0 declined by the roaming question, -1 the manager did not start.
    int directConnection();
    // YES: go on. Asks while the modem roams and the user wants the warning.
    bool showTheRoamingAdvice();
    QString appNameTabLabel() const;
    QStringList technologyPriorities() const;
    bool changeTechPrioritiesTo(const QStringList& technologies);
    void setDefaultInterfacePriorities();
    void updateMonitorizedDevice();
    // After a change of the service order.
    void orderChangedInterfaces();

    // ---- Operator Wi-Fi networks (once per run) ----
    void importWifiProfiles();
    bool wifiImported() const { return wifiImported_; }

    // ---- UK default device ----
    // The device a UK build follows without a primary device: none while
    // connecting, disconnecting or scanning for it (a scan starts when Wi-Fi
    // is on and decides later), else the first WWAN row's device or the modem.
    KVNetworkDevice* defaultDeviceForUK();
    bool searchingWiFiDefaultUK() const { return searchingWiFiDefaultUK_; }

    // ---- Hotspot login ----
    // The Wi-Fi network changed (the Wi-Fi device's notification): logs into
    // it while Wi-Fi is followed and linked.
    void ssidChanged(const platform::Notification& note);
    // The primary device changed: logs in when Wi-Fi is followed; code 30 is quiet.
    void loginHarbourzoneIfNeeded();

    // ---- KVNetworkManagerDelegate ----
    bool shouldChangeWIFIDevice(KVNetworkManager& manager, KVNetworkDevice* current, KVNetworkDevice& device) override;
    bool shouldChangeLANDevice(KVNetworkManager& manager, KVNetworkDevice* current, KVNetworkDevice& device) override;
    bool shouldChangeWWANDevice(KVNetworkManager& manager, KVNetworkDevice* current, KVNetworkDevice& device) override;
    std::optional<QString> passwordForProfile(const QVariantMap& request) override;

    // ---- What the captive-network monitor tells ----
    void processMonitorDidDectectProcessWithName(const QString& name, qint64 pid);

    // ---- ShellNetwork ----
    bool hasWWANDevice() const override { return bool(networkManager().wwanDevice()); }
    bool wwanHasActiveLink() const override;
    bool wifiHasActiveLink() const override;
    bool wwanIsRoaming() const override;
    bool wwanRadioEnabled() const override;
    bool monitoredHasActiveLink() const override { return monitorized_ && monitorized_->hasActiveLink(); }
    QString monitoredTechnology() const override { return monitorized_ ? monitorized_->technology() : QString(); }
    QString currentSSID() const override;
    bool isConnecting() const override { return networkManager().connecting(); }
    bool isDisconnecting() const override;
    bool expectedDisconnection() const override;
    void disconnectWWAN() override;
    void setActualProfile(const QString& name) override { networkManager().setActualProfile(name); }
    QString actualProfile() const override { return networkManager().actualProfile(); }
    QVariantMap requestForProfile(const QString& name) const override;
    int connectToProfile(const QVariantMap& request) override { return networkManager().connectToProfile(request); }
    QVariantMap wwanInfo() const override;
    // The user-defined name and the access point name of the system's
    // primary dial-up service; "" when there is none.
    QString systemConnectionName() const override { return fromSystemConnection(KVUserDefinedNameKey); }
    QString systemConnectionAPN() const override { return fromSystemConnection(KVCommRemoteAddressKey); }
    bool wifiAvailable() const override;
    bool importWifiProfile(const QString& elementXml) override;
    void showAvailableNetworks() override;

    // ---- NetworkControlling (the regional manager's view) ----
    WwanDeviceInfo* wwanDevice() const override;

  signals:
    void monitorizedDeviceChanged();
    void monitorizedForExpensesDeviceChanged();
    void connectingChanged();
    void disconnectingChanged();
    void wwanDeviceChanged();
    void wifiDeviceChanged();

  private:
    class ModemInfo;
    QString text(const QString& key) const;
    // The device manager's own handle of a device it lists; null otherwise.
    std::shared_ptr<KVNetworkDevice> sharedDevice(KVNetworkDevice& device) const;
    void observeMonitored();
    // Warns when the monitored device has a link but no valid address.
    void warnIfLinkLacksAddress();
    void notifyInvalidAddressOnDevice(KVNetworkDevice& device);
    void showAlertsConnectivityIssue4();
    void showNetworkingEvent(const platform::Notification& note);
    void connectionCancelled();
    // Makes `candidate` the followed device (the accounting follows it when
    // it is the Wi-Fi device, else the modem).
    void monitorDevice(KVNetworkDevice* candidate);
    // The accounting's device for the followed one: its Wi-Fi device when
    // that is followed, else the modem.
    void followForExpenses(KVNetworkDevice* followed);
    void airportChanged();
    void searchWiFiNetworks();
    void wifiNetworksScanfininishedForDefaultProfile(const QVariantList& rows);
    // Forgets a UK scan that can no longer answer (its Wi-Fi device changed).
    void cancelSearchWiFiDefaultUK();
    void extendedLogin(bool quietCode30);
    QString fromSystemConnection(const QString& key) const;

    Services services_;
    KVDeviceManager& deviceManager_;
    KVNetworkManager& networkManager_;
    KVWWANControllerInterface* wwanController_;
    std::unique_ptr<KVProcessMonitor> captiveNetworkMonitor_;
    QPointer<KVNetworkDevice> monitorized_;
    QPointer<KVNetworkDevice> monitorizedForExpenses_;
    std::vector<QMetaObject::Connection> monitoredConnections_;
    QMetaObject::Connection lanLinkConnection_;
    std::unique_ptr<ModemInfo> modemInfo_;
    bool showingUnsupportedDialog_ = false;
    bool wifiImported_ = false;
    bool searchingWiFiDefaultUK_ = false;
    int reintentosDefaultDeviceForUK_ = 0;
    int ukBusyScanRetries_ = 0;
    // Answers of scans from before a cancelled search are ignored.
    int ukSearchRound_ = 0;
    platform::TimerId ukScanRetry_ = 0;
    QMetaObject::Connection powerConnection_;
    bool noLoginManagerLogged_ = false;
    std::function<void()> openAvailableNetworks_;
    std::function<std::optional<QString>(const QVariantMap&)> askPassword_;
};

#pragma once
// The application's one orchestrator of connections across the three
// technologies. It keeps one device per technology (each taken with its
// delegate's consent), follows which device carries the system's primary
// IPv4 interface and the system's service order, answers the priority
// questions from that order, changes the order through the privileged
// helper, builds the lists of available networks, and connects: one request,
// or an ordered list of requests tried one after another until one succeeds,
// with cancel, the Wi-Fi password retry, failure toasts and connection-log
// lines. While a WWAN link is up it offers a saved Wi-Fi network in range.
//
// Main thread only; no locks. Devices report on the main thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/manager/KVNetworkManagerModem.h"
#include "PultaroApp/connection/manager/KVNetworkManagerNotifications.h"
#include "PultaroApp/connection/manager/KVNetworkManagerWiFi.h"
#include "PultaroApp/connection/manager/KVNetworkStateSource.h"
#include "PultaroApp/connection/manager/KVWWANProfileSource.h"
#include "platform/plist/PropertyList.h"
#include "platform/scheduler/Scheduler.h"

class KVAvailableNetworksWindowController;
class KVNetworkManagerDelegate;
class PNVisualNotificationFactory;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

// User default: never offer a better Wi-Fi network.
inline constexpr char kPNSkipWiFiWarning[] = "PNSkipWiFiWarning";
// Technologies of services that no device of ours carries.
inline const QString KVBluetoothTechnology = QStringLiteral("KVBluetooth");
inline const QString KVFireWireTechnology = QStringLiteral("KVFireWire");

// What the manager works with. The references outlive the manager.
struct KVNetworkManagerServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& center;
    platform::Defaults& defaults;
    // The failure toasts.
    const PNVisualNotificationFactory& toasts;
    // The system's network state; without one there is no primary device and
    // no service order.
    KVNetworkStateSource* networkState = nullptr;
    // The localised text of a strings-table key (the display rows' texts);
    // unset: the key itself.
    std::function<QString(const QString& key)> localize;
    // The regional application name; unset: empty.
    std::function<QString()> appName;
    // Runs one request in the privileged helper tool and answers its status
    // (0 done); unset: pn::runInHelperTool.
    std::function<std::int32_t(const plist::Dictionary& request)> runHelperTool;
    // The shipped dial script "PNGPRS"; empty: the one in the resources.
    QString modemScriptPath;
};

class KVNetworkManager final : public QObject, public KVDeviceConnectionDelegate, public KVDeviceManagerDelegate {
    Q_OBJECT
    Q_PROPERTY(KVNetworkDevice* wwanDevice READ wwanDevicePointer NOTIFY wwanDeviceChanged)
    Q_PROPERTY(KVNetworkDevice* lanDevice READ lanDevicePointer NOTIFY lanDeviceChanged)
    Q_PROPERTY(KVNetworkDevice* wifiDevice READ wifiDevicePointer NOTIFY wifiDeviceChanged)
    Q_PROPERTY(KVNetworkDevice* primaryDevice READ primaryDevicePointer NOTIFY primaryDeviceChanged)
    Q_PROPERTY(QVariantList orderedInterfaces READ orderedInterfaces NOTIFY orderedInterfacesChanged)
    Q_PROPERTY(bool connecting READ connecting WRITE setConnecting NOTIFY connectingChanged)
    Q_PROPERTY(QString connectingTechnology READ connectingTechnology WRITE setConnectingTechnology NOTIFY
                   connectingTechnologyChanged)
    Q_PROPERTY(QString actualProfile READ actualProfile WRITE setActualProfile NOTIFY actualProfileChanged)
    Q_PROPERTY(bool searchingWiFi READ searchingWiFi WRITE setSearchingWiFi NOTIFY searchingWiFiChanged)

  public:
    // Wrong-password retries of one Wi-Fi attempt: the first use and two more.
    static constexpr int kMaxPasswordRetries = 2;
    // Error codes of the system's Wi-Fi framework that mean a wrong password.
    static constexpr int kWiFiWrongPasswordCodes[] = {-3924, -3905, -3900};
    static constexpr platform::Duration kFirstWiFiSearchDelay{2000};
    static constexpr platform::Duration kWiFiSearchInterval{10000};
    // The pause after the helper tool changed the service order.
    static constexpr platform::Duration kServiceOrderChangePause{1000};
    // Priority of an SSID that is no saved network.
    static constexpr int kNoWiFiPriority = 100000;

    // Becomes the device manager's delegate, starts following the network
    // state and reads it once. The devices arrive later.
    KVNetworkManager(KVDeviceManager& deviceManager, KVNetworkManagerServices services,
                     QObject* parent = nullptr);
    ~KVNetworkManager() override;

    KVDeviceManager& deviceManager() const { return deviceManager_; }
    KVNetworkManagerDelegate* delegate() const { return delegate_; }
    void setDelegate(KVNetworkManagerDelegate* delegate) { delegate_ = delegate; }
    KVWWANProfileSource* wwanProfileManger() const { return profiles_; }
    void setWwanProfileManger(KVWWANProfileSource* profiles) { profiles_ = profiles; }

    // ---- Devices ----
    const KVNetworkDevicePtr& wwanDevice() const { return wwanDevice_; }
    const KVNetworkDevicePtr& lanDevice() const { return lanDevice_; }
    const KVNetworkDevicePtr& wifiDevice() const { return wifiDevice_; }
    KVNetworkDevice* primaryDevice() const { return primaryDevice_; }
    // The modem in the WWAN slot and the Wi-Fi device's own calls; null without.
    KVNetworkManagerModem* wwanModem() const { return wwanModem_.get(); }
    KVNetworkManagerWiFi* wifi() const { return wifi_; }
    void deviceManagerDidAddDevice(const platform::Notification& notification) override;
    void deviceManagerWillRemoveDevice(const platform::Notification& notification) override;

    // ---- Primary interface and service order ----
    bool startPrimaryInterfaceMonitoring();
    void stopPrimaryInterfaceMonitoring();
    // Whether a change of the watched keys is worth an update of the primary device.
    bool isRealCallback(const QStringList& changedKeys);
    void updatePrimaryInterface();
    void updateOrderedInterfaces();
    // The interface entities of the service order, each with "serviceID" and
    // "technology", and mobile broadband's place where the order keeps one
    // (only "technology": the system has no modem service yet, and the first
    // takes that place); then the LAN and Wi-Fi links the device watchers found
    // that no service names, in the order they were found, each with
    // "DeviceName", "Hardware" and "technology" but no "serviceID" (they
    // count after every service until an order places them).
    QVariantList orderedInterfaces() const { return orderedInterfaces_; }
    static QString technologyForInterface(const QVariantMap& interfaceEntity);
    // The system's network state the manager follows; null without one.
    KVNetworkStateSource* getConfSession() const { return services_.networkState; }

    // ---- Priority ----
    std::vector<KVNetworkDevice*> prioritizedDevices() const;
    QString firstTechnologyUsingPriority() const;
    bool isWWANmorePriorityThan(const QString& technology) const;
    bool isWiFimorePriorityThan(const QString& technology) const;
    bool isWiFimorePriorityThanWWAN() const;
    KVNetworkDevice* highestPriorityDeviceAmong(KVNetworkDevice* first, KVNetworkDevice* second) const;
    // Has the helper tool set the service order; blocks while it runs and 1 s
    // after. Each entry is a service identifier (text), a link without a
    // service as orderedInterfaces() lists it (a map: its "DeviceName" is
    // sent, and the tool gives it a service), or mobile broadband's place (a
    // map of "Technology" to "WWAN", kept until the modem's first service
    // takes it). `status` gets the tool's answer (0 done).
    bool changeServiceOrder(const QVariantList& serviceOrder, std::int32_t* status = nullptr);

    // ---- Network lists ----
    QVariantList wwanAvailableNetworksOrdered() const;
    QVariantList wwanAvailableNetworks() const;
    void wwanAvailableNetworkscompleteOrdered(QVariantList* ordered, QVariantList* display) const;
    // One row for the Ethernet device while its cable has a link (it is
    // then in use, so the row is connected); none otherwise.
    QVariantList lanAvailableNetworks() const;
    // The scan rows by signal, strongest first (equal signals by "alias");
    // `withProfile` gets the rows of saved networks, in the saved order.
    QVariantList reorderArrayWifiNetworks(const QVariantList& rows, QVariantList* withProfile) const;
    // Hands the window the display list, then the dial list; scans Wi-Fi
    // first when it is on. The manager keeps the window until then.
    void availableNetworksOrderedWhenFinished(std::shared_ptr<KVAvailableNetworksWindowController> window);
    void wifiNetworksOrderedScanfininished(const QVariantList& rows,
                                           const std::shared_ptr<KVAvailableNetworksWindowController>& window);
    // The regional application name cut before its first "Latam".
    QString appNameTabLabel() const;

    // ---- Connecting ----
    // A single attempt: 0 refused or cancelled, 1 started, else the
    // device's failure.
    int connectToProfile(const QVariantMap& request) { return connectToProfile(request, true); }
    int connectToProfile(const QVariantMap& request, bool asFirstAttemp);
    // An ordered attempt over `requests`, first tried first: 0 cancelled, 1
    // started, else the last device's failure (every request failed at once).
    int connectToProfiles(const QVariantList& requests);
    void notifyCancelStartConnection();
    void logConnectionsStartConnectionInfo(const QVariantMap& request) const;

    void deviceConnectionFailedToProfile(const QVariantMap& request, const std::optional<Error>& error) override;
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap& request,
                                                 const std::optional<Error>& error) override;
    void deviceConnectionSucceedToProfile(const QVariantMap& request) override;
    std::optional<QString> passwordForProfile(const QVariantMap& request) override;
    void incrementaPasswordCount() override { ++passwordRetryCount_; }
    int passwordRetryCount() const { return passwordRetryCount_; }

    // ---- Direct connection ----
    void getNetworksForDirectConnectionAndConnect();
    void wifiNetworksScanfininishedForDirectConnection(const QVariantList& rows);
    QVariantList wifiNetworksOrderedScanfininishedForDirectConnection(const QVariantList& rows) const;
    QVariantList networksWithProfilesFrom(const QVariantList& rows) const;

    // ---- Wi-Fi offer while on WWAN ----
    void reloadWiFiNetworks();
    void startSearchingNetworks();
    void wifiNetworksScanfinished(const QVariantList& rows);
    int wifiNetworkPriority(const QString& ssid) const;
    void addWiFiToExclusionWarningList(const QString& name);
    void resetWiFiToExclusionWarningList() { wifisExcluidasDeAviso_.clear(); }
    QStringList wifisExcluidasDeAviso() const { return wifisExcluidasDeAviso_; }
    QString nameMorePriorityWiFi() const { return nameMorePriorityWiFi_; }

    // ---- State ----
    bool connecting() const { return connecting_; }
    void setConnecting(bool connecting);
    QString connectingTechnology() const { return connectingTechnology_; }
    void setConnectingTechnology(const QString& technology);
    QString actualProfile() const { return actualProfile_; }
    void setActualProfile(const QString& name);
    bool searchingWiFi() const { return searchingWiFi_; }
    void setSearchingWiFi(bool searching);
    bool isCancelConnectionProcess() const { return isCancelConnectionProcess_; }
    const QList<QVariantMap>& orderedProfiles() const { return orderedProfiles_; }
    int orderNumber() const { return orderNumber_; }

    // The device a request names ("device"), when it is one the manager
    // knows now (listed by the device manager or in a slot); else null.
    KVNetworkDevicePtr deviceOfRequest(const QVariantMap& request) const;
    static QVariant deviceValue(KVNetworkDevice* device);

  signals:
    void wwanDeviceChanged();
    void lanDeviceChanged();
    void wifiDeviceChanged();
    void primaryDeviceChanged();
    void orderedInterfacesChanged();
    void connectingChanged();
    void connectingTechnologyChanged();
    void actualProfileChanged();
    void searchingWiFiChanged();

  private:
    // The request whose callback is awaited, and its device.
    struct AwaitedAttempt {
        QVariantMap request;
        const KVNetworkDevice* device = nullptr;
        bool cancelled = false;  // the user cancelled it: a late success is not taken
    };

    KVNetworkDevice* wwanDevicePointer() const { return wwanDevice_.get(); }
    KVNetworkDevice* lanDevicePointer() const { return lanDevice_.get(); }
    KVNetworkDevice* wifiDevicePointer() const { return wifiDevice_.get(); }
    KVNetworkDevice* primaryDevicePointer() const { return primaryDevice_; }

    void setWWANSlot(KVNetworkDevicePtr device);
    void setLANSlot(KVNetworkDevicePtr device);
    void setWiFiSlot(KVNetworkDevicePtr device);
    void setPrimaryDevice(KVNetworkDevice* device);
    void postPrimaryDeviceChanged(KVNetworkDevice* device);
    KVNetworkDevicePtr listedDevice(const QObject* device) const;
    // The interface entity of each service of the order, with its identifier;
    // mobile broadband's place, where the order keeps one, as an entry with
    // neither.
    std::vector<std::pair<QString, QVariantMap>> serviceInterfaces() const;

    QVariantMap wwanRowForProfile(const KVProfilev2& profile) const;
    QVariantMap displayRowForProfile(const KVProfilev2& profile, const QVariantMap& wwanRow) const;
    // The profiles of "profilesOrder", in that order, looked up in one pass.
    std::vector<KVProfilev2*> orderedProfilesOfUser() const;
    // The rows of saved networks (matched by `key`, "name" or "alias") in the
    // saved order, and the other rows in their order.
    std::pair<QVariantList, QVariantList> splitBySavedNetworks(const QVariantList& rows, const QString& key) const;
    bool canBuildWWANRows() const;
    QString text(const QString& key) const;

    // Tries the requests of the ordered attempt from `orderNumber_` on until
    // a device takes one; `first`: the list's first request, as connectToProfiles starts it.
    int tryOrderedRequests(bool first);
    bool isAwaited(const QVariantMap& request) const;
    void endAttempt();
    void failSingleAttempt(const QVariantMap& request, const std::optional<Error>& error);
    void failOrderedRequest(const QVariantMap& request, const std::optional<Error>& error);
    // A success that came after the user cancelled: the link goes down and
    // the attempt ends as cancelled.
    void endCancelledAttemptThatSucceeded(const QVariantMap& request);
    void queueFailureToast(const std::optional<Error>& error, const QVariantMap& request);
    void post(const QString& name, const QVariantMap& userInfo = {});

    void scheduleWiFiSearch(platform::Duration delay);

    KVDeviceManager& deviceManager_;
    KVNetworkManagerServices services_;
    KVNetworkManagerDelegate* delegate_ = nullptr;
    KVWWANProfileSource* profiles_ = nullptr;

    KVNetworkDevicePtr wwanDevice_;
    std::shared_ptr<KVNetworkManagerModem> wwanModem_;
    KVNetworkDevicePtr lanDevice_;
    KVNetworkDevicePtr wifiDevice_;
    KVNetworkManagerWiFi* wifi_ = nullptr;  // the Wi-Fi slot's device, seen as Wi-Fi
    KVNetworkDevice* primaryDevice_ = nullptr;  // one of the slots' devices, or null
    QVariantList orderedInterfaces_;
    std::optional<QVariantMap> lastIPStatus_;
    bool monitoring_ = false;
    bool notifiedWiFiMorePriority_ = false;

    bool connecting_ = false;
    QString connectingTechnology_ = KVWWANTechnology;
    QString actualProfile_;
    bool isCancelConnectionProcess_ = false;
    QList<QVariantMap> orderedProfiles_;
    int orderNumber_ = 0;
    int passwordRetryCount_ = 0;
    std::optional<AwaitedAttempt> awaited_;

    bool searchingWiFi_ = false;
    QString nameMorePriorityWiFi_;
    QStringList wifisExcluidasDeAviso_;
    platform::TimerId wifiSearchTimer_ = 0;
};

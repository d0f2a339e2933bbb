#pragma once
// The computer's Wi-Fi as a connectable device: scans, joins networks for the
// network manager (asking for passwords and warning before open networks),
// keeps the saved networks in order, follows the network it is on and its
// signal, and logs into the operator's partner hotspot after joining it.
//
// Threads: the device lives on the main thread. Every call into the system's
// Wi-Fi (the backend) runs on the device's one-at-a-time queue; joins and scans
// are queued without waiting and their outcome comes back on the main thread,
// the other calls wait for the worker. The worker never waits for the main
// thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/manager/KVNetworkManagerWiFi.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceControls.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceNotifications.h"
#include "PultaroApp/connection/wifi/KVWirelessProfile.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "platform/scheduler/Scheduler.h"
#include "platform/wifi/WifiBackend.h"

class KVNimbusManager;
class KVOpenNetworkWarning;
class KVOperationQueue;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

// What the Wi-Fi device needs of the application; everything outlives it.
struct KVWIFIDeviceServices {
    platform::Scheduler* scheduler = nullptr;      // required
    platform::NotificationCenter* center = nullptr;
    platform::Defaults* defaults = nullptr;         // "PNSkipWiFiWarningConnectOpen"
    KVOpenNetworkWarning* openNetworkWarning = nullptr;  // none: open networks are joined without asking
    // The hotspot login manager (the regional manager's cloudManager), asked
    // on the worker; none or a null answer: no hotspot needs a login.
    std::function<KVNimbusManager*()> hotspotLogin;
    QString zone;
    // The interface's byte counters for the data session; /sys/class/net
    // when empty.
    KVDataSession::CountersReader readCounters;
};

class KVWIFIDevice final : public KVNetworkDevice, public KVNetworkManagerWiFi, public KVWIFIDeviceControls {
    Q_OBJECT
    Q_PROPERTY(QString currentSSID READ currentSSID NOTIFY currentSSIDChanged)
    // As the backend gave it when the device was made; the hotspot login and
    // the Wi-Fi detector read it.
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString aliasForCurrentSSID READ aliasForCurrentSSID NOTIFY currentSSIDChanged)
    Q_PROPERTY(bool isActiveAirportProperty READ isActiveAirport NOTIFY isActiveAirportPropertyChanged)
    Q_PROPERTY(QString signalLevelImage READ signalLevelImage NOTIFY signalLevelImageChanged)
  public:
    static inline const QString PNSkipWiFiWarningConnectOpen = QStringLiteral("PNSkipWiFiWarningConnectOpen");
    static constexpr platform::Duration kSignalRefreshInterval{10000};
    static constexpr platform::Duration kFailedLoginDisassociateDelay{30000};
    // Error codes of failed joins, in "KOVAErrorDomain"; the wrong password is
    // one of the codes after which the network manager asks again.
    static constexpr int kWrongPasswordError = -3924;
    static constexpr int kNetworkNotFoundError = -3930;
    static constexpr int kJoinFailedError = -3931;
    // Changes of the saved networks: refused by the system's policy, refused
    // for another reason, or not made (a network that isn't saved).
    static constexpr int kChangeNotAllowedError = -3932;
    static constexpr int kChangeRefusedError = -3933;
    static constexpr int kChangeFailedError = -3934;

    // Made for the interface `interfaceName` over a backend that is present.
    KVWIFIDevice(const QString& interfaceName, std::shared_ptr<platform::WifiBackend> backend,
                 KVWIFIDeviceServices services);
    ~KVWIFIDevice() override;

    // The device contract.
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate, bool iterate) override;
    bool containsInterfaceNamed(const QString& interfaceName) const override { return interfaceName == interfaceName_; }
    bool disconnect() override { return true; }
    QString name() const override { return name_; }
    void setName(const QString& name) override;
    QString technology() const override { return KVWIFITechnology; }
    QString deviceFile() const override { return QStringLiteral("/dev/") + interfaceName_; }
    QString interfaceName() const override { return interfaceName_; }
    bool hasActiveLink() const override { return hasActiveLink_; }
    bool hasValidAddress() const override { return hasActiveLink_; }
    bool isRoaming() const override { return false; }
    KVDataSession* dataSession() const override { return dataSession_; }

    // What the network manager asks.
    bool isActiveAirport() const override { return power_; }
    bool isWifiAvailable() const override { return true; }
    QString currentSSID() const override { return QString::fromUtf8(currentSSID_); }
    void updateSSID() override;
    std::optional<QStringList> preferredNetworkSSIDs() const override;
    QString aliasForSSID(const QString& ssid) const override;
    void scanForNetworks(ScanHandler done) override;
    QVariantMap removeWiFiPasswordForSSID(const QVariantMap& request) override;

    // The network as last learned, raw.
    QByteArray currentRawSSID() const { return currentSSID_; }
    QString aliasForCurrentSSID() const;
    QString signalLevelImage() const { return signalLevelImage_; }
    int signalStrength() const { return signalLevel_; }
    QString macAddress() const { return macAddress_; }
    // Switches the Wi-Fi on or off; waits.
    bool setPower(bool on);
    // Logs into the operator's hotspot when the current network is one, on
    // the worker; answers through `done` on the main thread, and on failure
    // leaves the network 30 s later.
    void extendedLoginForImsi(const std::optional<QString>& imsi, HotspotLoginDone done) override;
    void updatetothisSSID(const QString& ssid) override { setCurrentSSID(ssid.toUtf8()); }
    QMetaObject::Connection observePower(QObject* context, std::function<void()> changed) override {
        return connect(this, &KVWIFIDevice::isActiveAirportPropertyChanged, context, std::move(changed));
    }

    // The saved networks, most preferred first (waits for the worker).
    std::vector<KVWirelessProfile> preferredNetworks() const;
    // The same; none when the system's list can't be read (its Wi-Fi
    // service is gone).
    std::optional<std::vector<KVWirelessProfile>> readPreferredNetworks() const;
    std::map<QByteArray, KVWirelessProfile> preferredNetworksBySSID() const;
    bool isPreferredNetwork(const QByteArray& ssid) const;
    // The saved password of a network; none without one (waits).
    std::optional<QString> savedPassword(const QByteArray& ssid) const;
    // The changes below answer false when the system refused them or they
    // could not be made; `error` then says why, in words for the user
    // (kChangeNotAllowedError when the system's policy refused the user).
    // Adds the network or updates the saved one of its SSID, then puts it last
    // (appending) or first.
    bool addPreferredProfile(const KVWirelessProfile& profile, bool appending = true) override;
    bool addPreferredProfile(const KVWirelessProfile& profile, bool appending, Error* error);
    bool deletePreferredProfile(const KVWirelessProfile& profile, Error* error = nullptr);
    // The listed networks become the whole list, in this order; entries not
    // saved are skipped, a repeated SSID keeps its first place.
    bool setPreferredNetworks(const std::vector<KVWirelessProfile>& profiles, Error* error = nullptr);
    // Only reorders: the listed networks first, in this order; the saved ones
    // not listed (saved since the list was read) stay, after them.
    bool orderPreferredNetworks(const std::vector<KVWirelessProfile>& profiles, Error* error = nullptr);
    // Replaces `old` by `replacement` at the same place; false when `old`
    // isn't saved.
    bool updatePreferredProfile(const KVWirelessProfile& old, const KVWirelessProfile& replacement,
                                Error* error = nullptr);
    bool hasEnterpriseNetworks() const;
    bool deleteEnterpriseNetworks();

  signals:
    void currentSSIDChanged();
    void isActiveAirportPropertyChanged();
    void signalLevelImageChanged();

  private:
    struct LinkState {
        std::optional<QByteArray> ssid;
        int rssi = 0;
        bool power = false;
    };
    struct JoinOutcome {
        platform::WifiJoinResult result;
        bool loginFailed = false;
        std::optional<Error> loginError;
    };

    // Worker side.
    LinkState readLinkState();
    JoinOutcome attach(const platform::WifiNetwork& network, const std::optional<QString>& password,
                       const std::optional<QString>& imsi);
    // `ssid` is the network joined, read before the login: the login can take
    // long enough for the link to change.
    bool loginIfHotspot(const std::optional<QString>& imsi, const std::optional<QByteArray>& ssid, Error* error);
    bool addPreferredOnWorker(const KVWirelessProfile& profile, bool appending, platform::WifiFailure* failure);
    std::vector<KVWirelessProfile> preferredOnWorker();

    // Main side.
    void applyLinkState(const LinkState& state);
    void setCurrentSSID(const QByteArray& ssid);
    void setSignalLevel(int level);
    void finishJoin(const QVariantMap& request, KVDeviceConnectionDelegate* delegate, bool iterate,
                    const QByteArray& ssid, const JoinOutcome& outcome);
    void scheduleDisassociation(const QByteArray& ssid);
    void post(const QString& notification);
    // Runs `task` on the main thread if the device still exists.
    void toMain(std::function<void(KVWIFIDevice&)> task);

    const QString interfaceName_;
    const std::shared_ptr<platform::WifiBackend> backend_;
    const KVWIFIDeviceServices services_;
    platform::Scheduler& scheduler_;
    QString name_;
    QString macAddress_;
    QByteArray currentSSID_;
    QByteArray backupSSID_;
    bool hasActiveLink_ = false;
    bool power_ = false;
    int signalLevel_ = 5;
    QString signalLevelImage_;
    bool retryPassword_ = false;
    QByteArray ssidRetryPassword_;
    // Counts successful joins, so a disassociation planned after a failed
    // login is dropped when another network was joined meanwhile.
    std::uint64_t joinGeneration_ = 0;
    platform::TimerId signalTimer_ = 0;
    platform::TimerId disassociateTimer_ = 0;
    KVDataSession* dataSession_ = nullptr;  // a child: it moves to the main thread with the device
    // Shared with the tasks that hop to the main thread: false once the
    // device is gone.
    std::shared_ptr<std::atomic<bool>> alive_;
    // Set as the device goes, before the worker is joined: a hotspot login
    // under way there gives up instead of holding the quit for minutes.
    std::atomic<bool> stopHotspotLogin_{false};
    // Last, so it stops (joins its thread) before the rest goes.
    std::unique_ptr<KVOperationQueue> worker_;
};

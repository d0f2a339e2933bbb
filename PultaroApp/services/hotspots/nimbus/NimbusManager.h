#pragma once
// The login client of the partner's Wi-Fi hotspots ("Harbourzone"): the
// gateway's WISPr block names the login address, the SIM's IMSI is the user
// name and the Wi-Fi MAC address the password; a refused pair is registered
// with the operator's registration service first.
//
// Two routes over the same protocol, whose answers WisprLoginRules weighs
// for both:
// - loginWithImsi() is a state machine on the main thread over the network
//   manager handed in; stateChanged() follows it (the login window). Its
//   waits and a pending login's delays run on the scheduler.
// - wispLoginWithImsi() blocks the calling thread, the Wi-Fi device's worker
//   (the regional manager's instance, whose Wi-Fi watching never starts).
//
// Threads: everything but wispLoginWithImsi() on the main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

#include "PultaroApp/connection/KVWifiDetector.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"
#include "PultaroApp/services/hotspots/nimbus/WisprLoginRules.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/Scheduler.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {
class Defaults;
}
namespace pn {
class StringsTables;
}

namespace pn::hotspots {

class NimbusSyncLogin;

enum NimbusState : int {
    kNimbusNotSeen = 0,           // another network, or Wi-Fi off
    kNimbusDetected = 10,         // the partner network, or a login started
    kNimbusLoginSent = 20,        // the login address is known and the login sent
    kNimbusLoggedIn = 30,         // the gateway accepted the login
    kNimbusRegistering = 40,      // the login was refused; registering the pair
    kNimbusFailed = 60,           // a request failed or a reply made no sense
    kNimbusPartnersPartner = 70,  // a partner's partner location: no login here
};

class NimbusManager final : public QObject, public KVNimbusManager, public KVWifiDetectorDelegate {
    Q_OBJECT
  public:
    struct Services {
        QNetworkAccessManager& network;
        platform::Scheduler& scheduler;
        platform::Defaults& defaults;
        platform::NotificationCenter& center;
        NimbusSettings settings;
        // The texts of the registration error; the shared tables when null.
        const pn::StringsTables* strings = nullptr;
    };

    explicit NimbusManager(Services services, QObject* parent = nullptr);
    ~NimbusManager() override;

    int state() const { return state_; }
    QString deviceImsi() const { return deviceImsi_; }
    QString wifiMac() const { return wifiMac_; }
    QString lastLoginUrl() const { return lastLoginUrl_; }

    // The partner's host suffixes (the regional document's), once it is read.
    void setPartnerHostSuffixes(const QStringList& suffixes);

    void startWifiMonitoring() { detector_.start(); }

    // Starts the asynchronous route from state 10 (cancelling one under way);
    // false, in state 60, when the landing page could not be requested. The
    // log-off address a login's answer names is kept in the user defaults,
    // as the blocking route keeps it.
    bool loginWithImsi(const QString& imsi, const QString& mac);

    // KVNimbusManager
    bool supportsSSID(const QString& ssid) const override { return ssid == kHarbourzoneSSID; }
    bool wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                           const std::atomic<bool>* stop) override;
    void wifiNetworkChanged(bool enabled, const QString& ssid) override;
    // KVWifiDetectorDelegate
    void wifiNetworkChangend(const KVWifiInfo& info) override;

  signals:
    void stateChanged(int state);

  private:
    void setState(int state);
    // Does what the login's rules say next.
    void take(const WisprStep& step);
    bool send(const WisprRequest& request);
    bool issue(const WisprRequest& request, const std::optional<QByteArray>& form);
    void restartWait();
    void waitEnded();
    std::chrono::milliseconds timeLeft() const;
    void resetConnection();
    void dropReply();
    void replyArrived();
    void replyFinished();

    Services services_;
    KVWifiDetector detector_;
    std::unique_ptr<NimbusSyncLogin> sync_;
    int state_ = kNimbusNotSeen;
    std::optional<WisprLoginRules> rules_;
    QPointer<QNetworkReply> reply_;
    QByteArray receivedData_;
    bool tooLarge_ = false;
    // The wait of the request under way, which its redirects and polls share.
    platform::TimerId wait_ = 0;
    std::chrono::steady_clock::time_point waitEnds_;
    // A poll waiting for the delay the gateway named.
    platform::TimerId delayed_ = 0;
    QString deviceImsi_;
    QString wifiMac_;
    QString lastLoginUrl_;
};

}  // namespace pn::hotspots

#pragma once
// The login client of the partner's Wi-Fi hotspots ("Harbourzone"): the
// gateway's WISPr block names the login address, the SIM's IMSI is the user
// name and the Wi-Fi MAC address the password; a refused pair is registered
// with the operator's registration service first.
//
// Two routes over the same protocol:
// - loginWithImsi() is a state machine on the main thread over the network
//   manager handed in; stateChanged() follows it (the login window).
// - wispLoginWithImsi() blocks the calling thread, the Wi-Fi device's worker
//   (the regional manager's instance, whose Wi-Fi watching never starts).
//
// Threads: everything but wispLoginWithImsi() on the main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "PultaroApp/connection/KVWifiDetector.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"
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
    // false, in state 60, when the landing page could not be requested.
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
    bool startRequest(const QUrl& url, const std::optional<QByteArray>& formBody);
    bool sendRequest(const QUrl& url, const std::optional<QByteArray>& formBody);
    void followFormRedirect(const QUrl& next, int status);
    bool startLoginRequest(const QString& loginUrl);
    void resetConnection();
    void dropReply();
    void fail(const char* reason);
    void replyArrived();
    void replyFinished();
    void handleDetected(const QString& reply);
    void handleUnlogged(const QString& reply);
    void handleUnregistered(const QString& reply);

    Services services_;
    KVWifiDetector detector_;
    std::unique_ptr<NimbusSyncLogin> sync_;
    int state_ = kNimbusNotSeen;
    QPointer<QNetworkReply> reply_;
    QByteArray receivedData_;
    platform::TimerId timeout_ = 0;
    bool timedOut_ = false;
    bool tooLarge_ = false;
    // The login's and the registration's redirects are followed here, hop by
    // hop, each hop's reply read before it is weighed.
    bool formChain_ = false;
    std::optional<QByteArray> formBody_;  // sent again by a 307 or 308
    int formRedirects_ = 0;
    QString deviceImsi_;
    QString wifiMac_;
    QString lastLoginUrl_;
    int loginAttempts_ = 0;
};

}  // namespace pn::hotspots

#pragma once
// Devices for the network manager's tests. Each answers its connection
// attempts from a script of outcomes: succeed or fail later through the
// delegate (on the main thread, after kAnswerDelay of virtual time), fail at
// once, refuse (the user declined at the device), or never answer until the
// attempt is stopped. The modem and the Wi-Fi device add what the manager
// asks of them beyond the device contract.

#include <QVariantMap>
#include <deque>
#include <optional>
#include <vector>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/manager/KVNetworkManagerModem.h"
#include "PultaroApp/connection/manager/KVNetworkManagerWiFi.h"
#include "platform/scheduler/Scheduler.h"

namespace nmtest {

enum class Outcome { Succeed, FailLater, FailAtOnce, Refuse, NeverAnswer };

inline constexpr platform::Duration kAnswerDelay{500};

class FakeDevice : public KVNetworkDevice {
  public:
    FakeDevice(platform::Scheduler& scheduler, QString name, QString technology, QString interfaceName)
        : scheduler_(scheduler),
          name_(std::move(name)),
          technology_(std::move(technology)),
          interfaceName_(std::move(interfaceName)) {}

    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override {
        requests.push_back(request);
        const Outcome outcome = nextOutcome();
        switch (outcome) {
            case Outcome::Refuse:
                return 0;
            case Outcome::FailAtOnce:
                return -1;
            case Outcome::NeverAnswer:
                pending_ = Pending{std::move(request), delegate, iterate};
                return 1;
            case Outcome::Succeed:
            case Outcome::FailLater:
                pending_ = Pending{std::move(request), delegate, iterate};
                scheduler_.after(kAnswerDelay, [this, outcome] { answer(outcome == Outcome::Succeed); });
                return 1;
        }
        return -1;
    }

    // Delivers the awaited answer now: success, or failure with `failure`.
    void answer(bool success) {
        if (!pending_) return;
        const Pending pending = *pending_;
        pending_.reset();
        const QVariantMap request = requestForCallback(pending.request);
        if (success) {
            setLink(true);
            pending.delegate->deviceConnectionSucceedToProfile(request);
        } else if (pending.iterate) {
            pending.delegate->deviceSmartConnectionFailed_NextProfile(request, failure);
        } else {
            pending.delegate->deviceConnectionFailedToProfile(request, failure);
        }
    }
    bool isAwaitingAnswer() const { return pending_.has_value(); }

    bool containsInterfaceNamed(const QString& name) const override { return name == interfaceName_; }
    bool disconnect() override {
        setLink(false);
        return true;
    }
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    QString technology() const override { return technology_; }
    QString deviceFile() const override { return {}; }
    QString interfaceName() const override { return interfaceName_; }
    bool hasActiveLink() const override { return link_; }
    bool hasValidAddress() const override { return link_; }
    bool isRoaming() const override { return false; }

    void setLink(bool up) {
        if (up == link_) return;
        link_ = up;
        emit hasActiveLinkChanged();
    }

    // Taken first to last; `otherwise` once they run out.
    std::deque<Outcome> outcomes;
    Outcome otherwise = Outcome::Succeed;
    std::optional<Error> failure;
    std::vector<QVariantMap> requests;

  protected:
    struct Pending {
        QVariantMap request;
        KVDeviceConnectionDelegate* delegate;
        bool iterate;
    };
    virtual QVariantMap requestForCallback(const QVariantMap& request) const { return request; }
    Outcome nextOutcome() {
        if (outcomes.empty()) return otherwise;
        const Outcome outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
    }

    platform::Scheduler& scheduler_;
    std::optional<Pending> pending_;

  private:
    QString name_;
    const QString technology_;
    const QString interfaceName_;
    bool link_ = false;
};

// A modem: asks the delegate for the password when the request says
// "askPassword" (none given fails at once), hands back its own copy of the
// request without "device" and no error; a stop fails the attempt under way
// (on the main thread's next turn).
class FakeWWANDevice final : public FakeDevice, public KVNetworkManagerModem {
  public:
    FakeWWANDevice(platform::Scheduler& scheduler, QString name = QStringLiteral("Modem"),
                   QString interfaceName = QStringLiteral("ppp0"))
        : FakeDevice(scheduler, std::move(name), KVWWANTechnology, std::move(interfaceName)) {}

    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override {
        if (request.value(QStringLiteral("askPassword")).toBool() && !delegate->passwordForProfile(request))
            return -1;
        return FakeDevice::connectToProfile(std::move(request), delegate, iterate);
    }

    bool isRadioEnabled() const override { return radio; }
    int signalLevel() const override { return signal; }
    QString signalLevelImage() const override { return image; }
    QString techLabel() const override { return label; }
    QString imsi() const override { return imsiText; }
    KVProfileContext profileContext() const override { return {imsiText, prepaid}; }
    void disconnectStop() override {
        ++stops;
        if (pending_) scheduler_.soon([this] { answer(false); });
    }

    bool radio = true;
    int signal = 4;
    QString image = QStringLiteral("04_icn_cobertura");
    QString label = QStringLiteral("3G");
    QString imsiText;
    bool prepaid = false;
    int stops = 0;

  protected:
    QVariantMap requestForCallback(const QVariantMap& request) const override {
        QVariantMap copy = request;
        copy.remove(QStringLiteral("device"));
        return copy;
    }
};

// The Wi-Fi device. A join asks the delegate for the password when the
// network was marked (removeWiFiPasswordForSSID) or none is stored, and uses
// the stored one otherwise; a password other than `correctPassword` fails
// later with the framework's wrong-password code. Without a correct
// password set, the outcomes decide.
class FakeWiFiDevice : public FakeDevice, public KVNetworkManagerWiFi {
  public:
    static constexpr int kWrongPassword = -3924;

    explicit FakeWiFiDevice(platform::Scheduler& scheduler, QString interfaceName = QStringLiteral("wlan0"))
        : FakeDevice(scheduler, QStringLiteral("Wi-Fi"), KVWIFITechnology, std::move(interfaceName)) {}

    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override {
        if (!correctPassword) return FakeDevice::connectToProfile(std::move(request), delegate, iterate);
        const QString ssid = request.value(QStringLiteral("name")).toString();
        if (askPassword.contains(ssid) || !storedPassword) {
            const std::optional<QString> typed = delegate->passwordForProfile(request);
            if (!typed) return 0;
            askPassword.removeAll(ssid);
            storedPassword = typed;
        } else {
            delegate->incrementaPasswordCount();
        }
        const bool right = storedPassword == correctPassword;
        failure = right ? std::nullopt : std::optional<Error>(Error{QStringLiteral("CWErrorDomain"), kWrongPassword, {}});
        outcomes.push_front(right ? Outcome::Succeed : Outcome::FailLater);
        return FakeDevice::connectToProfile(std::move(request), delegate, iterate);
    }

    bool isActiveAirport() const override { return available && powered; }
    bool isWifiAvailable() const override { return available; }
    QString currentSSID() const override { return current; }
    void updateSSID() override { ++ssidUpdates; }
    std::optional<QStringList> preferredNetworkSSIDs() const override { return preferred; }
    QString aliasForSSID(const QString& ssid) const override { return ssid; }
    void scanForNetworks(ScanHandler done) override {
        ++scans;
        scheduler_.soon([rows = inRange, done = std::move(done)] { done(rows); });
    }
    QVariantMap removeWiFiPasswordForSSID(const QVariantMap& request) override {
        askPassword.append(request.value(QStringLiteral("name")).toString());
        return request;
    }

    bool available = true;
    bool powered = true;
    QString current;
    std::optional<QStringList> preferred = QStringList();
    QVariantList inRange;
    std::optional<QString> correctPassword;
    std::optional<QString> storedPassword;
    QStringList askPassword;
    int scans = 0;
    int ssidUpdates = 0;
};

}  // namespace nmtest

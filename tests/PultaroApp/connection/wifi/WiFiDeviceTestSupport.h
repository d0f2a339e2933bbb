/*
 * Runs the real KVWIFIDevice against scripted collaborators. A test fills the backend and the
 * scripts, makeDevice() hands pointers to them to a new device, and calls on that device then pass
 * work to its worker thread. settle() lets that work and its main-thread answers finish, after
 * which the test reads what the delegate, warning and login recorded. The login runs on the
 * worker, so its gate uses a mutex and its flags for the test thread are atomic. The fixture owns
 * the collaborators, which have to outlive the device.
 */
#pragma once
// A Wi-Fi device over the in-memory backend with a virtual-time scheduler, a
// recording connection delegate, an open-network warning and a hotspot login
// that tests script.

#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/connection/wifi/KVOpenNetworkWarning.h"
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/wifi/FakeWifiBackend.h"

// Writes calls of different kinds to one list, so a test can compare their order. lastError keeps
// the latest failure; a later success does not clear it.
class RecordingWiFiDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap&, const std::optional<Error>& error) override {
        events << QStringLiteral("failed");
        lastError = error;
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap&, const std::optional<Error>& error) override {
        events << QStringLiteral("failed-next");
        lastError = error;
    }
    void deviceConnectionSucceedToProfile(const QVariantMap&) override { events << QStringLiteral("succeeded"); }
    std::optional<QString> passwordForProfile(const QVariantMap&) override {
        events << QStringLiteral("asked-password");
        // An empty queue acts as a cancelled prompt, so a test that expects a join with a typed
        // password must queue one first.
        if (passwords.empty()) return std::nullopt;
        std::optional<QString> answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    void incrementaPasswordCount() override { events << QStringLiteral("stored-password"); }

    std::deque<std::optional<QString>> passwords;  // answers of the password prompt
    QStringList events;
    std::optional<Error> lastError;
};

class ScriptedOpenNetworkWarning final : public KVOpenNetworkWarning {
  public:
    bool confirmJoiningOpenNetwork(const QString& alias, bool& dontAskAgain) override {
        asked << alias;
        // Set whether or not the join is accepted, so a test can combine the two answers freely.
        dontAskAgain = tickDontAskAgain;
        return accept;
    }
    bool accept = true;
    bool tickDontAskAgain = false;
    QStringList asked;
};

class ScriptedHotspotLogin final : public KVNimbusManager {
  public:
    // Harbourzone is the one network with a login; joins to other SSIDs skip it.
    bool supportsSSID(const QString& ssid) const override { return ssid == QLatin1String("Harbourzone"); }
    bool wispLoginWithImsi(const std::optional<QString>& imsi, const QString& mac, Error* error,
                           const std::atomic<bool>* stop) override {
        // Counted before the gate, so a test can see that a login is held. logins is written after
        // the gate and lists just those that got through.
        ++entered;
        {
            // Held until release(), the stop, or a bound that keeps a
            // missing stop from hanging the test.
            std::unique_lock lock(gateMutex);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Wakes every 10 ms because setting the stop flag does not signal the condition
            // variable; release() does.
            while (held && !(stop && *stop) && std::chrono::steady_clock::now() < giveUp)
                gateChanged.wait_for(lock, std::chrono::milliseconds(10));
            // A stopped login returns without an entry in logins and without an error. One that
            // ran out of time goes on as if released.
            if (held && stop && *stop) {
                stopped = true;
                return false;
            }
        }
        // A missing IMSI is written as "-", followed by the MAC address as it was received.
        logins << (imsi.value_or(QStringLiteral("-")) + QLatin1Char(' ') + mac);
        if (!succeeds && error) *error = Error{QStringLiteral("KVNimbusErrorDomain"), 20, {}};
        return succeeds;
    }
    void wifiNetworkChanged(bool, const QString&) override {}
    // Holds logins (on the worker) until release().
    void hold() {
        std::lock_guard lock(gateMutex);
        held = true;
    }
    void release() {
        {
            std::lock_guard lock(gateMutex);
            held = false;
        }
        gateChanged.notify_all();
    }
    // Read on the worker without a lock, so set it before the login is started.
    bool succeeds = true;
    std::atomic<int> entered = 0;     // logins begun on the worker
    std::atomic<bool> stopped = false;  // a held login gave up on the stop
    QStringList logins;  // thread-safe enough: written on the worker, read after settle()

  private:
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool held = false;
};

class WiFiDeviceFixture {
  public:
    WiFiDeviceFixture() : defaults(platform::Defaults::inMemory()), center(scheduler) {
        backend->setMacAddress(QStringLiteral("00:1b:63:84:45:e6"));
    }

    // Settles once, so the device's first work is done before the test acts. Networks and scripts
    // that should count from the start must be set before this call.
    KVWIFIDevice& makeDevice() {
        KVWIFIDeviceServices services;
        services.scheduler = &scheduler;
        services.center = &center;
        services.defaults = &defaults;
        services.openNetworkWarning = &warning;
        services.hotspotLogin = [this] { return &hotspot; };
        // Looks the interface up at each reading, so a test can change counters later. A name
        // without an entry reads as no counters, not as zero.
        services.readCounters = [this](const std::string& name) -> std::optional<platform::InterfaceCounters> {
            const auto found = counters.find(name);
            if (found == counters.end()) return std::nullopt;
            return found->second;
        };
        device = std::make_unique<KVWIFIDevice>(QStringLiteral("wlan0"), backend, services);
        settle();
        return *device;
    }

    // Lets the worker finish what it was given and runs what it handed back
    // to the main thread, a few rounds deep.
    void settle() {
        // An answer run on the main thread can give the worker new work, hence several rounds.
        // preferredNetworks() is called for its wait, not its list. The device must exist; after a
        // reset, run the scheduler directly.
        for (int i = 0; i < 4; ++i) {
            (void)device->preferredNetworks();
            scheduler.runPending();
        }
    }

    QVariantMap request(const QByteArray& ssid, int securityMode) const {
        return {{QStringLiteral("network"), ssid},
                {QStringLiteral("name"), QString::fromUtf8(ssid)},
                {QStringLiteral("securityType"), securityMode},
                {QStringLiteral("technology"), KVWIFITechnology}};
    }

    // The password is the one the network accepts; a saved one is set separately and may differ.
    // The default of -60 dBm gives four bars.
    void addInRange(const QByteArray& ssid, int mode, std::optional<QString> password = {}, int rssi = -60,
                    bool hidden = false) {
        backend->addNetworkInRange({{ssid, rssi, mode}, hidden, std::move(password)});
    }

    std::vector<QByteArray> savedSSIDs() const {
        std::vector<QByteArray> ssids;
        for (const auto& s : backend->saved()) ssids.push_back(s.network.ssid);
        return ssids;
    }

    platform::FakeScheduler scheduler;
    platform::Defaults defaults;
    platform::NotificationCenter center;
    std::shared_ptr<platform::FakeWifiBackend> backend = std::make_shared<platform::FakeWifiBackend>();
    RecordingWiFiDelegate delegate;
    ScriptedOpenNetworkWarning warning;
    ScriptedHotspotLogin hotspot;
    // The interfaces' byte counters the data session reads, by name.
    std::map<std::string, platform::InterfaceCounters> counters;
    // Declared last and so destroyed first, while the scheduler, the center and the scripts it
    // points to still exist.
    std::unique_ptr<KVWIFIDevice> device;
};

#pragma once
// A whole simulated USB modem found through the hardware registry and made
// into a device by the modem factory with the zone's device table, as the
// application does; the device runs on the test's thread with timers in
// virtual time, and records what it posts and the alerts it raises.

#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "PultaroApp/connection/devices/KVDeviceConnectionDelegate.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "tests/PultaroApp/modem/port/ModemPortTestSupport.h"
#include "platform/bundle/ResourcesFolder.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/SimulatedModemRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace modemtest {

// The factory's manager: devices are taken as they come; changes run at once.
class DeviceCatcher final : public KVDeviceManagerForFactories {
  public:
    void addDevice(KVNetworkDevicePtr device) override { devices.push_back(std::move(device)); }
    void removeDevice(KVNetworkDevicePtr device) override { std::erase(devices, device); }
    void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) override {
        change(*device);
    }
    std::vector<KVNetworkDevicePtr> devices;
};

class RecordingAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        alerts << title + " | " + message + " | " + button;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override { alerts << "fatal"; }
    QStringList alerts;
};

// The outcomes a device reports, in order: "succeeded", "failed", "next".
class OutcomeDelegate final : public KVDeviceConnectionDelegate {
  public:
    void deviceConnectionFailedToProfile(const QVariantMap&, const std::optional<Error>&) override {
        outcomes << "failed";
    }
    void deviceSmartConnectionFailed_NextProfile(const QVariantMap&, const std::optional<Error>&) override {
        outcomes << "next";
    }
    void deviceConnectionSucceedToProfile(const QVariantMap&) override { outcomes << "succeeded"; }
    std::optional<QString> passwordForProfile(const QVariantMap&) override { return std::nullopt; }
    void incrementaPasswordCount() override {}
    QStringList outcomes;
};

// A connect request for the simulated modem's network, with the modem
// script the network manager adds to every modem's request.
inline QVariantMap simulatedNetworkProfile() {
    return {{"device", "modem"},     {"longAPN", "internet.norvane"},
            {"automaticDNS", true},  {"name", "Norvane"},
            {"modemScript", "PNGPRS"},
            {"originalModemScript", QString::fromStdString(platform::resourcesFolder() + "/modem-scripts/PNGPRS")}};
}

class SimulatedDevice {
  public:
    // `adjust` may change what the device works with (its helper tool, its
    // connection, its network configuration) before the factory gets it;
    // `tun` names the modem's network data port (root only), none when empty.
    explicit SimulatedDevice(const std::string& script = {}, const std::string& family = "generic",
                             bool logATCommands = false,
                             const std::function<void(KVWWANDeviceServices&)>& adjust = {},
                             const std::string& tun = {})
        : sim_(options(script, family, tun)),
          registry_(sim_.devicePath()),
          factory_(catcher_, QString::fromStdString(platform::resourcesFolder() + "/WWANDevices.plist"),
                   services(adjust)) {
        if (logATCommands) defaults_.set(KVModemPort::kLogATCommandsKey.toStdString(), true);
        center_.addObserver(nullptr, {}, {}, [this](const platform::Notification& n) { posted_ << n.name; });
        for (const auto& object : registry_.startWatching()) factory_.handleHardwareInsertion(object);
        if (catcher_.devices.empty()) throw std::runtime_error("the simulated modem made no device");
        device_ = std::dynamic_pointer_cast<KVWWANDevice>(catcher_.devices.front());
    }
    ~SimulatedDevice() { registry_.stopWatching(); }

    KVWWANDevice& device() { return *device_; }
    std::shared_ptr<KVWWANDevice> sharedDevice() { return device_; }
    modemsim::ModemSimProcess& sim() { return sim_; }
    PauseRecordingScheduler& scheduler() { return scheduler_; }
    platform::Defaults& defaults() { return defaults_; }
    platform::NotificationCenter& center() { return center_; }
    QStringList& posted() { return posted_; }
    QStringList& alerts() { return alerts_.alerts; }

    // Opened and set up as the controller starts a modem.
    void activate() {
        if (!device_->activateDeviceControl()) throw std::runtime_error("the simulated modem did not open");
    }

    // Waits (in real time, bounded) for the queued update to finish, then
    // delivers its result and whatever else is due on the main thread.
    void finishUpdate() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (device_->isUpdatePending() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        scheduler_.runPending();
    }
    // One maintenance cycle, waited for.
    void cycle() {
        device_->updateDevice();
        finishUpdate();
    }

    // Hands the registry's removals to the factory, once the modem's
    // directory shows it unplugged (waited for in real time, bounded).
    void removeAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!catcher_.devices.empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& event : registry_.takeEvents()) {
                if (event.kind == platform::HwEvent::Kind::Removal) factory_.handleHardwareRemoval(event.object);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Hands the registry's changes to the factory until a device is complete
    // again (after a replug; real time, bounded); it becomes device().
    bool rediscover() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (catcher_.devices.empty() && std::chrono::steady_clock::now() < deadline) {
            for (const auto& event : registry_.takeEvents()) {
                if (event.kind == platform::HwEvent::Kind::Arrival)
                    factory_.handleHardwareInsertion(event.object);
                else
                    factory_.handleHardwareRemoval(event.object);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (catcher_.devices.empty()) return false;
        device_ = std::dynamic_pointer_cast<KVWWANDevice>(catcher_.devices.front());
        return device_ != nullptr;
    }

    // The AT commands the modem has received since the last call.
    std::vector<std::string> newLines() {
        std::vector<std::string> all = sim_.receivedLines();
        std::vector<std::string> fresh(all.begin() + std::min(seen_, all.size()), all.end());
        seen_ = all.size();
        return fresh;
    }

  private:
    KVWWANDeviceServices services(const std::function<void(KVWWANDeviceServices&)>& adjust) {
        KVWWANDeviceServices made{scheduler_, defaults_, center_, &alerts_, {}, nullptr};
        if (adjust) adjust(made);
        return made;
    }
    static modemsim::ModemSimProcess::Options options(const std::string& script, const std::string& family,
                                                      const std::string& tun) {
        modemsim::ModemSimProcess::Options o;
        o.tun = tun;
        o.profile = family;
        o.script = script;
        o.wholeModem = true;
        return o;
    }

    modemsim::ModemSimProcess sim_;
    platform::SimulatedModemRegistry registry_;
    PauseRecordingScheduler scheduler_;
    platform::Defaults defaults_ = platform::Defaults::inMemory();
    platform::NotificationCenter center_{scheduler_};
    RecordingAlerts alerts_;
    QStringList posted_;
    DeviceCatcher catcher_;
    KVWWANDeviceFactory factory_;
    std::shared_ptr<KVWWANDevice> device_;
    std::size_t seen_ = 0;
};

// Runs the main thread's turns until `done` holds (bounded, in real time:
// the modem answers on its own time).
template <class Done>
bool waitFor(SimulatedDevice& modem, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        modem.scheduler().runPending();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

}  // namespace modemtest

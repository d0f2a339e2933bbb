#pragma once
// The connection objects of the application, assembled and owned in one
// place for whoever drives connections (the application's network
// controller, wwanctl, the whole-road tests): the system's dynamic store and
// network state, the PPP daemons' runner through the privileged helper tool,
// the device manager (modems from the device table, Ethernet devices, Wi-Fi
// when given) and the network manager over it.
//
// The dial-up connections it makes are known by their daemon's interface, so
// that a connected modem's link ("ppp0") counts as the modem's service and
// the modem becomes the primary device; a daemon this run did not start is
// known by the helper's record of it. A modem whose dial-up service still
// has a daemon running from an earlier run (one that was killed) takes that
// link up as it arrives (KVWWANDevice::adoptLeftLink).
//
// Usage, on the main thread once the Qt application object exists:
//   KVConnectionCore core({scheduler, center, defaults, toasts});
//   core.networkManager().setDelegate(&controller);         // takes the devices
//   core.networkManager().setWwanProfileManger(&profiles);  // the WWAN rows
//   core.start();                                           // discovery begins
// Devices then arrive through the device manager's notifications. A modem's
// dial-up connection runs its daemon through this assembly's runner: let go
// of the devices (and their connections) before the assembly goes.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/connection/manager/KVDeviceManager.h"
#include "PultaroApp/connection/helper/HelperPppRunner.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/connection/manager/KVSystemNetworkState.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceFactory.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

namespace platform {
class PppNetConnection;
}  // namespace platform

// What the assembly is made with. The references outlive the assembly.
struct KVConnectionCoreServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& center;
    platform::Defaults& defaults;
    // The network manager's failure toasts.
    const PNVisualNotificationFactory& toasts;
    // The hardware; null: the system's registry (which also shows the
    // simulated modem that PULTARO_SIMULATED_MODEM names).
    std::shared_ptr<platform::HardwareRegistry> registry{};
    // The device table; empty: WWANDevices.plist of the resources.
    QString deviceTablePath{};
    // The system's Wi-Fi; none: no Wi-Fi device.
    KVWIFIDeviceFactoryServices wifi{};
    // The modems' SIM-failure alert, zone and texts (see KVWWANDeviceServices).
    UserAlerts* alerts = nullptr;
    KVWWANDeviceZone zone{};
    const pn::StringsTables* strings = nullptr;
    // The network manager's texts (see KVNetworkManagerServices).
    std::function<QString(const QString& key)> localize{};
    std::function<QString()> appName{};
    // Runs one request in the privileged helper tool (dial-up service,
    // service order, PPP daemon start and stop) and answers its outcome;
    // empty: pn::runInHelperTool. Benchmarks wrap it to leave the run out.
    pn::HelperPppRunner::ToolRun runHelperTool{};
};

class KVConnectionCore final {
  public:
    explicit KVConnectionCore(KVConnectionCoreServices services);
    // Stops discovery first; dial-up links outlive it (they linger, as the
    // system's connections do).
    ~KVConnectionCore();
    KVConnectionCore(const KVConnectionCore&) = delete;
    KVConnectionCore& operator=(const KVConnectionCore&) = delete;

    KVDeviceManager& deviceManager() { return *deviceManager_; }
    KVNetworkManager& networkManager() { return *networkManager_; }
    // The system's network state the network manager follows; null when the
    // kernel's routing socket could not be had.
    KVSystemNetworkState* networkState() { return networkState_.get(); }

    // Starts device discovery.
    void start();

    // The dial-up connection whose PPP daemon has this interface, while one
    // of this assembly's connections is started; else null.
    platform::PppNetConnection* dialupConnectionWithInterface(const QString& interfaceName) const;

  private:
    std::shared_ptr<platform::NetConnection> makeDialupConnection(const QString& serviceID);

    pn::HelperPppRunner::ToolRun runHelperTool_;
    pn::HelperPppRunner pppRunner_;
    std::vector<std::weak_ptr<platform::PppNetConnection>> dialupConnections_;
    std::shared_ptr<platform::DynamicStore> dynamicStore_;
    std::unique_ptr<KVSystemNetworkState> networkState_;
    std::unique_ptr<KVDeviceManager> deviceManager_;
    std::unique_ptr<KVNetworkManager> networkManager_;
};

#pragma once
// The connection machinery the network controller owns: the device manager
// with its factories, the network manager on it, and the system network
// state they read. Built in one place so that another assembly can take
// its place.

#include <functional>
#include <memory>

#include "PultaroApp/connection/devices/KVDeviceManager.h"
#include "PultaroApp/connection/manager/KVNetworkManager.h"
#include "PultaroApp/connection/manager/KVSystemNetworkState.h"

class PNVisualNotificationFactory;
class UserAlerts;

struct ConnectionMachineryServices {
    platform::Scheduler& scheduler;
    platform::NotificationCenter& center;
    platform::Defaults& defaults;
    const PNVisualNotificationFactory& toasts;
    UserAlerts* alerts = nullptr;
    KVWWANDeviceZone zone{};
    std::function<QString(const QString&)> localize;
    std::function<QString()> appName;
    QString deviceTablePath;
    // The Wi-Fi of the system; none: no Wi-Fi device.
    KVWIFIDeviceFactoryServices wifi;
    // The hardware; the system's (udev and the simulated modem) when null.
    std::shared_ptr<platform::HardwareRegistry> registry;
};

struct ConnectionMachinery {
    std::shared_ptr<platform::DynamicStore> dynamicStore;
    std::unique_ptr<KVSystemNetworkState> networkState;
    std::unique_ptr<KVDeviceManager> deviceManager;
    std::unique_ptr<KVNetworkManager> networkManager;

    ConnectionMachinery() = default;
    ConnectionMachinery(ConnectionMachinery&&) = default;
    ConnectionMachinery& operator=(ConnectionMachinery&&) = default;
    // The network manager goes before the device manager it delegates for.
    ~ConnectionMachinery() {
        networkManager.reset();
        deviceManager.reset();
    }
};

// Discovery is not started: the network controller starts it once it is the
// network manager's delegate.
ConnectionMachinery makeConnectionMachinery(ConnectionMachineryServices services);

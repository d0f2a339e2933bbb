#pragma once
// Finds modems as the application does, on the main thread: the system's
// hardware registry feeds the modem factory with the objects present at the
// start and with every later arrival and removal (read when the registry's
// event descriptor becomes readable). Complete modems and their removal are
// reported through the callbacks, each from the event loop rather than from
// inside the factory.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "platform/hardware/HardwareRegistry.h"

class ModemDiscovery final : public QObject, private KVDeviceManagerForFactories {
  public:
    using DeviceHandler = std::function<void(const std::shared_ptr<KVWWANDevice>&)>;

    ModemDiscovery(std::shared_ptr<platform::HardwareRegistry> registry, const QString& tablePath,
                   KVWWANDeviceServices services, DeviceHandler arrived, DeviceHandler removed);
    ~ModemDiscovery() override;

    // Starts watching and offers the present objects to the factory; false
    // when the registry gives no event descriptor (later changes can't be seen).
    bool start();

  private:
    void addDevice(KVNetworkDevicePtr device) override;
    void removeDevice(KVNetworkDevicePtr device) override;
    void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) override;
    void takeEvents();

    std::shared_ptr<platform::HardwareRegistry> registry_;
    platform::Scheduler& scheduler_;
    KVWWANDeviceFactory factory_;
    DeviceHandler arrived_;
    DeviceHandler removed_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

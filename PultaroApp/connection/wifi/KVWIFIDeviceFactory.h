#pragma once
// The Wi-Fi factory, asked second: it takes the first wireless network
// interface whose system Wi-Fi answers, makes the Wi-Fi device for it and
// hands it to the device manager. No adapter, or a Wi-Fi service that isn't
// running, means no Wi-Fi device; the application goes on without one. The
// Wi-Fi device is never removed.

#include <functional>
#include <memory>

#include "PultaroApp/connection/devices/KVNetworkDeviceFactory.h"
#include "PultaroApp/connection/wifi/KVWIFIDevice.h"

struct KVWIFIDeviceFactoryServices {
    // The system's Wi-Fi for one interface; none when there is no way to it.
    std::function<std::shared_ptr<platform::WifiBackend>(const QString& interfaceName)> backendForInterface;
    KVWIFIDeviceServices deviceServices;
};

class KVWIFIDeviceFactory final : public KVNetworkDeviceFactory {
  public:
    KVWIFIDeviceFactory(KVDeviceManagerForFactories& deviceManager, KVWIFIDeviceFactoryServices services);
    QString name() const override { return QStringLiteral("KVWIFIDeviceFactory"); }
    // Runs on the discovery thread.
    bool handleHardwareInsertion(const platform::HwObjectPtr& object) override;
    bool handleHardwareRemoval(const platform::HwObjectPtr&) override { return false; }

  private:
    KVDeviceManagerForFactories& deviceManager_;
    const KVWIFIDeviceFactoryServices services_;
    bool madeDevice_ = false;
};

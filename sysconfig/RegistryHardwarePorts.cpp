// HardwarePorts over a hardware registry, which the caller chooses.

#include "sysconfig/HardwarePorts.h"

namespace sysconfig {

namespace {

std::string textOf(const platform::HwObject& object, const char* key) {
    return platform::propertyText(object.property(key)).value_or(std::string());
}

class RegistryHardwarePorts : public HardwarePorts {
  public:
    explicit RegistryHardwarePorts(std::shared_ptr<platform::HardwareRegistry> registry)
        : registry_(std::move(registry)) {}

    std::vector<SerialClient> serialClients() override {
        std::vector<SerialClient> clients;
        for (const auto& port : registry_->objectsOfClass(platform::kSerialClientClass)) {
            SerialClient client{textOf(*port, platform::kTTYDeviceKey), textOf(*port, platform::kTTYBaseNameKey),
                                textOf(*port, platform::kSerialClientTypeKey), std::nullopt};
            if (client.ttyDevice.empty()) continue;
            client.usbProductName = platform::propertyText(platform::findProperty(*port, platform::kProductNameKey));
            clients.push_back(std::move(client));
        }
        return clients;
    }

    std::vector<NetworkInterface> networkInterfaces() override {
        std::vector<NetworkInterface> interfaces;
        for (const auto& object : registry_->objectsOfClass(platform::kEthernetInterfaceClass)) {
            NetworkInterface i;
            i.bsdName = textOf(*object, platform::kBSDNameKey);
            if (i.bsdName.empty()) continue;
            i.type = textOf(*object, platform::kDevTypeKey) == "wlan" ? "IEEE80211" : "Ethernet";
            i.displayName = i.bsdName;
            i.macAddress = platform::propertyText(object->property(platform::kMACAddressKey));
            interfaces.push_back(std::move(i));
        }
        for (const auto& serial : serialClients()) {
            if (serial.clientType != kModemSerialStream) continue;
            interfaces.push_back(
                {serial.ttyDevice, "Modem", serial.usbProductName.value_or(serial.ttyDevice), {}});
        }
        return interfaces;
    }

  private:
    const std::shared_ptr<platform::HardwareRegistry> registry_;
};

}  // namespace

std::shared_ptr<HardwarePorts> makeRegistryHardwarePorts(std::shared_ptr<platform::HardwareRegistry> registry) {
    return std::make_shared<RegistryHardwarePorts>(std::move(registry));
}

}  // namespace sysconfig

// HardwarePorts over a hardware registry, which the caller chooses.

#include "sysconfig/HardwarePorts.h"

namespace sysconfig {

namespace {

std::string textOf(const platform::HwObject& object, const char* key) {
    return platform::propertyText(object.property(key)).value_or(std::string());
}

std::optional<SerialClient> serialClientOf(const platform::HwObject& port) {
    SerialClient client{textOf(port, platform::kTTYDeviceKey), textOf(port, platform::kTTYBaseNameKey),
                        textOf(port, platform::kSerialClientTypeKey), std::nullopt};
    if (client.ttyDevice.empty()) return std::nullopt;
    client.usbProductName = platform::propertyText(platform::findProperty(port, platform::kProductNameKey));
    return client;
}

std::optional<NetworkInterface> interfaceOf(const platform::HwObject& object) {
    NetworkInterface i;
    i.bsdName = textOf(object, platform::kBSDNameKey);
    if (i.bsdName.empty()) return std::nullopt;
    const std::string kind = textOf(object, platform::kDevTypeKey);
    i.type = kind == "wlan" ? "IEEE80211" : "Ethernet";
    i.displayName = i.bsdName;
    i.macAddress = platform::propertyText(object.property(platform::kMACAddressKey));
    const auto isVirtual = object.property(platform::kVirtualInterfaceKey);
    i.machineLink =
        (kind.empty() || kind == "wlan") && !(isVirtual && *isVirtual != platform::HwValue(std::int64_t{0}));
    return i;
}

// A serial port carrying a modem is an interface of its own.
std::optional<NetworkInterface> modemInterfaceOf(const SerialClient& serial) {
    if (serial.clientType != kModemSerialStream) return std::nullopt;
    return NetworkInterface{serial.ttyDevice, "Modem", serial.usbProductName.value_or(serial.ttyDevice), {}};
}

class RegistryHardwarePorts : public HardwarePorts {
  public:
    explicit RegistryHardwarePorts(std::shared_ptr<platform::HardwareRegistry> registry)
        : registry_(std::move(registry)) {}

    std::vector<SerialClient> serialClients() override {
        std::vector<SerialClient> clients;
        for (const auto& port : registry_->objectsOfClass(platform::kSerialClientClass)) {
            if (auto client = serialClientOf(*port)) clients.push_back(std::move(*client));
        }
        return clients;
    }

    std::vector<NetworkInterface> networkInterfaces() override {
        std::vector<NetworkInterface> interfaces;
        for (const auto& object : registry_->objectsOfClass(platform::kEthernetInterfaceClass)) {
            if (auto i = interfaceOf(*object)) interfaces.push_back(std::move(*i));
        }
        for (const auto& serial : serialClients()) {
            if (auto i = modemInterfaceOf(serial)) interfaces.push_back(std::move(*i));
        }
        return interfaces;
    }

    std::optional<NetworkInterface> networkInterfaceNamed(const std::string& name) override {
        if (const auto object = registry_->objectNamed(platform::kEthernetInterfaceClass, name)) {
            if (auto i = interfaceOf(*object); i && i->bsdName == name) return i;
        }
        if (const auto port = registry_->objectNamed(platform::kSerialClientClass, name)) {
            if (auto client = serialClientOf(*port)) return modemInterfaceOf(*client);
        }
        return std::nullopt;
    }

  private:
    const std::shared_ptr<platform::HardwareRegistry> registry_;
};

}  // namespace

std::optional<NetworkInterface> HardwarePorts::networkInterfaceNamed(const std::string& name) {
    for (NetworkInterface& interface : networkInterfaces()) {
        if (interface.bsdName == name) return std::move(interface);
    }
    return std::nullopt;
}

std::shared_ptr<HardwarePorts> makeRegistryHardwarePorts(std::shared_ptr<platform::HardwareRegistry> registry) {
    return std::make_shared<RegistryHardwarePorts>(std::move(registry));
}

}  // namespace sysconfig

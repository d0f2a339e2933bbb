// HardwarePorts over a hardware registry, which the caller chooses.

#include <set>

#include "sysconfig/HardwarePorts.h"

namespace sysconfig {

namespace {

// No text gives an empty string, so callers test for emptiness.
std::string textOf(const platform::HwObject& object, const char* key) {
    return platform::propertyText(object.property(key)).value_or(std::string());
}

std::optional<SerialClient> serialClientOf(const platform::HwObject& port) {
    SerialClient client{textOf(port, platform::kTTYDeviceKey), textOf(port, platform::kTTYBaseNameKey),
                        textOf(port, platform::kSerialClientTypeKey), std::nullopt};
    // A port without a device name can't be opened or named, so it is no client.
    if (client.ttyDevice.empty()) return std::nullopt;
    client.usbProductName = platform::propertyText(platform::findProperty(port, platform::kProductNameKey));
    return client;
}

// The path of the USB device the object sits on; empty when it is on none.
std::string usbDevicePath(const platform::HwObjectPtr& object) {
    const platform::HwObjectPtr device = platform::findAncestor(object, platform::kUsbDeviceClass);
    return device == nullptr ? std::string() : device->path();
}

// The USB devices that carry a modem's serial port: a network interface of
// theirs is the modem's (an NDIS modem's data port), never a cable.
std::set<std::string> modemDevices(const platform::HardwareRegistry& registry) {
    std::set<std::string> devices;
    for (const auto& port : registry.objectsOfClass(platform::kSerialClientClass)) {
        if (textOf(*port, platform::kSerialClientTypeKey) != kModemSerialStream) continue;
        // Ports on no USB device are left out, so the set never holds an empty path. interfaceOf
        // relies on that: an interface on no USB device has an empty path and must not match.
        // Several ports of one modem make one entry.
        if (std::string device = usbDevicePath(port); !device.empty()) devices.insert(std::move(device));
    }
    return devices;
}

std::optional<NetworkInterface> interfaceOf(const platform::HwObjectPtr& object,
                                            const std::set<std::string>& modems) {
    NetworkInterface i;
    i.bsdName = textOf(*object, platform::kBSDNameKey);
    // Without a BSD name there is nothing to refer to the interface by, so it is left out.
    if (i.bsdName.empty()) return std::nullopt;
    const std::string kind = textOf(*object, platform::kDevTypeKey);
    // Each kind other than "wlan" is reported as Ethernet; machineLink below tells the plain ones
    // from the rest.
    i.type = kind == "wlan" ? "IEEE80211" : "Ethernet";
    i.displayName = i.bsdName;
    i.macAddress = platform::propertyText(object->property(platform::kMACAddressKey));
    const auto isVirtual = object->property(platform::kVirtualInterfaceKey);
    // True only for an interface of no special kind or "wlan", that isn't virtual and isn't a
    // modem's data port. A missing virtual property counts as 0. A kind of "bridge", for example,
    // gives type "Ethernet" but machineLink false.
    i.machineLink = (kind.empty() || kind == "wlan") &&
                    !(isVirtual && *isVirtual != platform::HwValue(std::int64_t{0})) &&
                    !modems.contains(usbDevicePath(object));
    return i;
}

// A serial port carrying a modem is an interface of its own.
std::optional<NetworkInterface> modemInterfaceOf(const SerialClient& serial) {
    if (serial.clientType != kModemSerialStream) return std::nullopt;
    // The tty device serves as the interface's name, and also as its display name when no USB
    // product name is known.
    return NetworkInterface{serial.ttyDevice, "Modem", serial.usbProductName.value_or(serial.ttyDevice), {}};
}

// Keeps no list of its own: each call asks the registry again, so an answer reflects what the
// registry holds at that time.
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
        // Collected once for the whole pass instead of once for each interface.
        const std::set<std::string> modems = modemDevices(*registry_);
        for (const auto& object : registry_->objectsOfClass(platform::kEthernetInterfaceClass)) {
            if (auto i = interfaceOf(object, modems)) interfaces.push_back(std::move(*i));
        }
        // Modem ports follow the network interfaces, so the result isn't sorted by name. Serial
        // ports of other types are skipped by modemInterfaceOf.
        for (const auto& serial : serialClients()) {
            if (auto i = modemInterfaceOf(serial)) interfaces.push_back(std::move(*i));
        }
        return interfaces;
    }

    // Looks up the one object by name instead of building the whole list as the base class does.
    // Network interfaces are tried before serial ports, the same order as in networkInterfaces().
    std::optional<NetworkInterface> networkInterfaceNamed(const std::string& name) override {
        if (const auto object = registry_->objectNamed(platform::kEthernetInterfaceClass, name)) {
            // Only an interface on a USB device may be a modem's: the serial
            // ports are looked at for that one alone.
            const std::set<std::string> modems =
                usbDevicePath(object).empty() ? std::set<std::string>{} : modemDevices(*registry_);
            // The object's BSD name property is compared again, since that is the name callers get
            // back; on a mismatch the serial ports are still tried.
            if (auto i = interfaceOf(object, modems); i && i->bsdName == name) return i;
        }
        if (const auto port = registry_->objectNamed(platform::kSerialClientClass, name)) {
            // A serial port that carries no modem is found here but still answers nothing.
            if (auto client = serialClientOf(*port)) return modemInterfaceOf(*client);
        }
        return std::nullopt;
    }

  private:
    const std::shared_ptr<platform::HardwareRegistry> registry_;
};

}  // namespace

// The general way for implementations that don't override it: lists every interface and takes the
// first match. Moving the match out is fine because the list is a temporary that ends with the
// loop.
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

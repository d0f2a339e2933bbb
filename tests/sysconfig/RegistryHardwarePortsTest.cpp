// The serial-port and interface scan over a hardware registry.

#include <gtest/gtest.h>

#include <map>

#include "platform/hardware/FakeHardwareRegistry.h"
#include "sysconfig/HardwarePorts.h"

using platform::HwProperties;

namespace {

// Builds small hardware trees in a fake registry and checks what the scan makes of them: serial
// clients, network interfaces, lookups by name and which links count as the machine's own. The
// shared tree here has a USB stick with a modem port, an RS-232 port with no parent, a Wi-Fi
// interface and a plain Ethernet one. The third argument of add names the parent entry, and along
// that chain the stick's product name reaches its port. Entries are added out of name order, so
// the order expected from the scan is not simply the order of adding.
std::shared_ptr<platform::FakeHardwareRegistry> stickAndLaptop() {
    auto registry = std::make_shared<platform::FakeHardwareRegistry>();
    registry->add("/usb/1-1", platform::kUsbDeviceClass, {}, {{platform::kProductNameKey, std::string("Stick")}});
    registry->add("/usb/1-1/0", platform::kUsbInterfaceClass, "/usb/1-1");
    registry->add("/usb/1-1/0/ttyUSB0", platform::kSerialClientClass, "/usb/1-1/0",
                  {{platform::kTTYDeviceKey, std::string("ttyUSB0")},
                   {platform::kTTYBaseNameKey, std::string("usbmodem")},
                   {platform::kSerialClientTypeKey, std::string(platform::kModemSerialStream)}});
    registry->add("/pnp/ttyS0", platform::kSerialClientClass, {},
                  {{platform::kTTYDeviceKey, std::string("ttyS0")},
                   {platform::kTTYBaseNameKey, std::string("serial")},
                   {platform::kSerialClientTypeKey, std::string(platform::kRS232SerialStream)}});
    registry->add("/pci/net/wlan0", platform::kEthernetInterfaceClass, {},
                  {{platform::kBSDNameKey, std::string("wlan0")},
                   {platform::kDevTypeKey, std::string("wlan")},
                   {platform::kMACAddressKey, std::string("02:00:00:00:00:01")}});
    registry->add("/pci/net/eth0", platform::kEthernetInterfaceClass, {}, {{platform::kBSDNameKey, std::string("eth0")}});
    return registry;
}

}  // namespace

TEST(RegistryHardwarePorts, SerialPortsAndInterfacesComeFromTheRegistryWithTheirUsbProduct) {
    auto ports = sysconfig::makeRegistryHardwarePorts(stickAndLaptop());
    const auto serial = ports->serialClients();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(serial.size(), 2u);
    EXPECT_EQ(serial[0].ttyDevice, "ttyS0");
    EXPECT_EQ(serial[0].clientType, sysconfig::kRS232SerialStream);
    // The RS-232 port has no USB device above it, so the product name is absent, not an empty
    // string.
    EXPECT_EQ(serial[0].usbProductName, std::nullopt);
    EXPECT_EQ(serial[1].ttyDevice, "ttyUSB0");
    EXPECT_EQ(serial[1].ttyBaseName, "usbmodem");
    // Found two levels up: from the port to its USB interface, then to the device that holds the
    // product name.
    EXPECT_EQ(serial[1].usbProductName, "Stick");

    const auto interfaces = ports->networkInterfaces();
    ASSERT_EQ(interfaces.size(), 3u) << "two interfaces and the modem port";
    EXPECT_EQ(interfaces[0].bsdName, "eth0");
    // eth0 carries no device type in the registry and is reported as Ethernet, while the type
    // "wlan" of the next entry becomes "IEEE80211".
    EXPECT_EQ(interfaces[0].type, "Ethernet");
    EXPECT_EQ(interfaces[1].bsdName, "wlan0");
    EXPECT_EQ(interfaces[1].type, "IEEE80211");
    EXPECT_EQ(interfaces[1].macAddress, "02:00:00:00:00:01");
    // The modem port is listed as an interface under its tty name and shown by its product name.
    EXPECT_EQ(interfaces[2].bsdName, "ttyUSB0");
    EXPECT_EQ(interfaces[2].type, "Modem");
    EXPECT_EQ(interfaces[2].displayName, "Stick");
}

// One interface by its name is the one the listing holds: a network
// interface, or a serial port carrying a modem; a plain serial port is none.
TEST(RegistryHardwarePorts, AnInterfaceLookedUpByNameIsTheOneListed) {
    auto ports = sysconfig::makeRegistryHardwarePorts(stickAndLaptop());
    const auto listed = ports->networkInterfaces();
    for (const auto& interface : listed) {
        SCOPED_TRACE(interface.bsdName);
        const auto found = ports->networkInterfaceNamed(interface.bsdName);
        // Stops here when nothing is found, since the lines below dereference the result.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->type, interface.type);
        EXPECT_EQ(found->displayName, interface.displayName);
        EXPECT_EQ(found->macAddress, interface.macAddress);
    }
    // ttyS0 is in the registry but carries no modem, wwan0 is not in this tree, and an empty name
    // must not match anything.
    for (const char* name : {"ttyS0", "wwan0", ""}) EXPECT_FALSE(ports->networkInterfaceNamed(name)) << name;
}

// The machine's own cables and Wi-Fi are told apart from the interfaces of
// bridges, veth pairs, tunnels and modems (an NDIS modem's Ethernet-type
// port too), as the device watchers tell them.
TEST(RegistryHardwarePorts, TheMachinesLinksAreHardwareCablesAndWiFi) {
    auto registry = stickAndLaptop();
    // Like eth0 it has no device type, so the virtual mark is what sets it apart.
    registry->add(
        "/virtual/net/veth0", platform::kEthernetInterfaceClass, {},
        {{platform::kBSDNameKey, std::string("veth0")}, {platform::kVirtualInterfaceKey, std::int64_t{1}}});
    // Registered without a parent, so the device type "wwan" is the mark this entry carries.
    registry->add(
        "/usb/1-1/net/wwan0", platform::kEthernetInterfaceClass, {},
        {{platform::kBSDNameKey, std::string("wwan0")}, {platform::kDevTypeKey, std::string("wwan")}});
    // An NDIS modem's data port is a plain Ethernet-type interface beside the
    // modem's serial port; a USB network adapter has no such port.
    registry->add("/usb/1-1/1", platform::kUsbInterfaceClass, "/usb/1-1");
    // Nothing on this entry itself tells it from eth0. The way to the answer is up to the stick at
    // /usb/1-1 and down its other interface to the modem's ttyUSB0.
    registry->add("/usb/1-1/1/net/usb0", platform::kEthernetInterfaceClass, "/usb/1-1/1",
                  {{platform::kBSDNameKey, std::string("usb0")}});
    registry->add("/usb/2-1", platform::kUsbDeviceClass, {},
                  {{platform::kProductNameKey, std::string("Adapter")}});
    // The same shape as the stick, device, interface and Ethernet port, but with no serial port
    // below the device. eth1 therefore stays a machine link, which shows that being on USB does
    // not rule a link out.
    registry->add("/usb/2-1/0", platform::kUsbInterfaceClass, "/usb/2-1");
    registry->add("/usb/2-1/0/net/eth1", platform::kEthernetInterfaceClass, "/usb/2-1/0",
                  {{platform::kBSDNameKey, std::string("eth1")}});
    const auto ports = sysconfig::makeRegistryHardwarePorts(registry);
    // Keyed by name, so the comparison below does not depend on the listing's order, yet a missing
    // or extra interface still fails it.
    std::map<std::string, bool> machineLink;
    for (const auto& interface : ports->networkInterfaces()) {
        machineLink[interface.bsdName] = interface.machineLink;
        // The lookup by name must agree with the listing on this field too, which the lookup test
        // above does not compare.
        EXPECT_EQ(ports->networkInterfaceNamed(interface.bsdName)->machineLink, interface.machineLink)
            << interface.bsdName << " looked up by its name";
    }
    EXPECT_EQ(machineLink, (std::map<std::string, bool>{{"eth0", true},
                                                        {"eth1", true},
                                                        {"wlan0", true},
                                                        {"veth0", false},
                                                        {"wwan0", false},
                                                        {"usb0", false},
                                                        {"ttyUSB0", false}}));
}

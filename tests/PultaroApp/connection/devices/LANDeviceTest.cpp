// The link watcher of a network interface, the Ethernet device and its
// factory, over the in-memory dynamic store and registry.
#include <gtest/gtest.h>

#include "PultaroApp/connection/devices/KVLANDevice.h"
#include "PultaroApp/connection/devices/KVLANDeviceFactory.h"
#include "PultaroApp/connection/session/KVDataSession.h"
#include "platform/dynamicstore/InMemoryDynamicStore.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/scheduler/FakeScheduler.h"
#include "support/TempFolder.h"

using platform::HwProperties;
using platform::InMemoryDynamicStore;

namespace {

// Counts emissions, so a test can tell a real change from an update that left the state as it was.
struct SignalCount {
    int link = 0;
    int address = 0;
};

// Works for the port and for the device alike, since both have signals of these names. The lambdas
// keep a reference to the counter, which must be alive whenever a signal fires.
template <class Watched>
void countSignals(Watched* watched, SignalCount& count) {
    QObject::connect(watched, &Watched::hasActiveLinkChanged, [&count] { ++count.link; });
    QObject::connect(watched, &Watched::hasValidAddressChanged, [&count] { ++count.address; });
}

}  // namespace

TEST(LANPort, AnAddressIsUsableUnlessItIsLinkLocal) {
    const struct {
        std::vector<std::string> addresses;
        bool valid;
    } cases[] = {
        {{"169.254.10.20"}, false},
        {{"169.254.10.20", "192.168.1.5"}, true},
        {{"169.1.2.3"}, true},  // outside 169.254.0.0/16
        {{"169.255.0.1"}, true},
        {{}, false},
        {{"not an address", "169.254.0.1"}, false},
        {{"10.0.0.256"}, false},
        {{"10.0.0.1.2"}, false},
        {{"10.0.0.1"}, true},
    };
    for (const auto& c : cases) {
        auto store = std::make_shared<InMemoryDynamicStore>();
        // The link is up in every row, because an address is not counted while the link is down
        // and all rows would then come out false.
        store->setLink("eth0", true);
        store->setIPv4Addresses("eth0", c.addresses);
        // The store is filled before the port is made and nothing changes afterwards, so the port
        // must read the current state when it is created and not wait for a first change.
        auto port = KVLANPort::watching(QStringLiteral("eth0"), KVDataPortRole, KVLANTechnology, store);
        ASSERT_TRUE(port);
        EXPECT_TRUE(port->hasActiveLink());
        EXPECT_EQ(port->hasValidAddress(), c.valid) << testing::PrintToString(c.addresses);
    }
}

TEST(LANPort, FollowsTheStoreAndKeepsTheAddressFlagWhileTheLinkIsDown) {
    auto store = std::make_shared<InMemoryDynamicStore>();
    auto port = KVLANPort::watching(QStringLiteral("eth0"), KVDataPortRole, KVLANTechnology, store);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->name(), "data (/dev/eth0)");
    EXPECT_FALSE(port->hasActiveLink()) << "no link entry yet";
    SignalCount count;
    countSignals(port.get(), count);

    store->setIPv4Addresses("eth0", {"192.168.1.5"});
    EXPECT_FALSE(port->hasValidAddress()) << "the address counts only once the link is up";
    // The address was already in the store, so the link coming up must make the port read it
    // again: both flags turn true on this one change.
    store->setLink("eth0", true);
    EXPECT_TRUE(port->hasActiveLink());
    EXPECT_TRUE(port->hasValidAddress());

    store->setLink("eth0", false);
    store->setIPv4Addresses("eth0", {"169.254.3.4"});
    EXPECT_FALSE(port->hasActiveLink());
    EXPECT_TRUE(port->hasValidAddress()) << "a link that is down keeps the last flag";

    store->remove(platform::interfaceLinkKey("eth0"));
    EXPECT_FALSE(port->hasActiveLink()) << "a missing link entry changes nothing";

    store->setLink("eth0", true);
    EXPECT_FALSE(port->hasValidAddress());
    store->remove(platform::interfaceIPv4Key("eth0"));
    EXPECT_FALSE(port->hasValidAddress());
    // The link went up, down and up again, which makes three. The address flag turned true with
    // the first link and false with the second, which makes two; removing the link entry, or the
    // address when the flag is already false, emits nothing.
    EXPECT_EQ(count.link, 3);
    EXPECT_EQ(count.address, 2);

    // Other interfaces' keys do not reach it; once gone it hears nothing.
    store->setLink("eth1", false);
    EXPECT_TRUE(port->hasActiveLink());
    port.reset();
    store->setLink("eth0", false);
}

TEST(LANPort, TheWiFiNetworkNameComesFromTheStoreOrIsWiFi) {
    auto store = std::make_shared<InMemoryDynamicStore>();
    auto port = KVLANPort::watching(QStringLiteral("wlan0"), KVDataPortRole, KVWIFITechnology, store);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->getSSIDFromSystem(), "Wi-Fi");
    // An entry without SSID_STR is treated like no entry, so the fallback name stays.
    store->set(platform::interfaceAirPortKey("wlan0"), plist::Dictionary{{"BSSID", "00:11:22:33:44:55"}});
    EXPECT_EQ(port->getSSIDFromSystem(), "Wi-Fi");
    store->set(platform::interfaceAirPortKey("wlan0"), plist::Dictionary{{"SSID_STR", "Cafe Norte"}});
    // The name is looked up in the store at each call, so the new entry shows without making the
    // port again.
    EXPECT_EQ(port->getSSIDFromSystem(), "Cafe Norte");
}

TEST(LANPort, NoStoreGivesNoPort) {
    // A null store is refused with a null port, so callers must check the result before using it.
    EXPECT_FALSE(KVLANPort::watching(QStringLiteral("eth0"), KVDataPortRole, KVLANTechnology, nullptr));
}

TEST(LANDevice, ReportsItsPortsLinkAndAddressAndIsNeverConnected) {
    auto store = std::make_shared<InMemoryDynamicStore>();
    // Set before the device is made, so its data session must start monitoring during
    // construction, with no link signal to trigger it.
    store->setLink("eth0", true);
    platform::FakeHardwareRegistry registry;
    auto object = registry.add("/sys/devices/pci0000:00/net/eth0", platform::kEthernetInterfaceClass, {},
                               HwProperties{{platform::kBSDNameKey, std::string("eth0")}});
    platform::FakeScheduler scheduler;
    KVLANDevice device(object, store, scheduler);
    EXPECT_EQ(device.name(), "LAN (/dev/eth0)");
    EXPECT_EQ(device.technology(), "LAN");
    EXPECT_EQ(device.deviceFile(), "/dev/eth0");
    EXPECT_EQ(device.interfaceName(), "eth0");
    EXPECT_TRUE(device.containsInterfaceNamed(QStringLiteral("eth0")));
    EXPECT_FALSE(device.containsInterfaceNamed(QStringLiteral("eth1")));
    EXPECT_TRUE(device.hasActiveLink());
    EXPECT_FALSE(device.hasValidAddress());
    EXPECT_FALSE(device.isRoaming());
    ASSERT_NE(device.dataSession(), nullptr);
    EXPECT_TRUE(device.dataSession()->isMonitoring()) << "made with its link up, it counts at once";

    SignalCount count;
    countSignals(&device, count);
    // The link is already up, so the address counts at once and gives the single address signal.
    store->setIPv4Addresses("eth0", {"192.168.1.5"});
    EXPECT_TRUE(device.hasValidAddress());
    // The session follows the link and stops with it. The address flag is kept while the link is
    // down, so its count stays at one.
    store->setLink("eth0", false);
    EXPECT_FALSE(device.hasActiveLink());
    EXPECT_FALSE(device.dataSession()->isMonitoring());
    EXPECT_EQ(count.link, 1);
    EXPECT_EQ(count.address, 1);

    // There is nothing to dial on a wired interface: connecting is refused with -1, while
    // disconnecting reports success and leaves the link state as it was.
    EXPECT_EQ(device.connectToProfile({{QStringLiteral("name"), QStringLiteral("Office")}}, nullptr, true),
              -1);
    EXPECT_TRUE(device.disconnect());
    EXPECT_FALSE(device.hasActiveLink());
}

TEST(LANDevice, WithoutAnInterfaceNameItHasNoPortAndNoLink) {
    auto store = std::make_shared<InMemoryDynamicStore>();
    platform::FakeHardwareRegistry registry;
    platform::FakeScheduler scheduler;
    // Registered without properties, so there is no interface name to watch. The device is still
    // usable: its texts are empty and the link and address questions answer false without a port
    // behind them.
    KVLANDevice device(registry.add("/sys/devices/x/net/unnamed", platform::kEthernetInterfaceClass), store,
                       scheduler);
    EXPECT_EQ(device.name(), "LAN ()");
    EXPECT_EQ(device.deviceFile(), "");
    EXPECT_FALSE(device.lanPort());
    EXPECT_FALSE(device.hasActiveLink());
    EXPECT_FALSE(device.hasValidAddress());
}

namespace {

// Takes the manager's place and keeps what the factory hands over. A removal fails the test at
// once, and changes are ignored.
class AddedDevices : public KVDeviceManagerForFactories {
  public:
    void addDevice(KVNetworkDevicePtr device) override { added.push_back(std::move(device)); }
    void removeDevice(KVNetworkDevicePtr) override { ADD_FAILURE() << "the LAN factory removes nothing"; }
    void changeDevice(KVNetworkDevicePtr, std::function<void(KVNetworkDevice&)>) override {}
    std::vector<KVNetworkDevicePtr> added;
};

// Vendor 4817 makes modems; "0" is the any-vendor entry, no vendor at all.
const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>4817</key><dict><key>0</key><dict><key>name</key><string>Modem</string></dict></dict>
  <key>0</key><dict><key>0</key><dict><key>name</key><string>Any</string></dict></dict>
</dict></plist>)";

}  // namespace

TEST(LANDeviceFactory, TakesWiredHardwareInterfacesThatAreNoModemsOnly) {
    TempFolder folder;
    TempFolder::write(folder.file("WWANDevices.plist"), kTable);
    platform::FakeHardwareRegistry registry;
    registry.add("/usb/modem", platform::kUsbDeviceClass, {},
                 HwProperties{{platform::kVendorIDKey, std::int64_t{4817}}});
    // Vendor 3034 is not in the table and could match only its "0" entry. If that entry counted as
    // a vendor for everyone, this adapter would be declined as a modem.
    registry.add("/usb/adapter", platform::kUsbDeviceClass, {},
                 HwProperties{{platform::kVendorIDKey, std::int64_t{3034}}});
    auto named = [](const char* name) { return HwProperties{{platform::kBSDNameKey, std::string(name)}}; };
    // The properties come in by value, so the caller's set is unchanged and the result is a copy
    // with one more key.
    auto with = [](HwProperties properties, const char* key, platform::HwValue value) {
        properties.emplace(key, std::move(value));
        return properties;
    };
    // The network objects carry no vendor themselves: for eth1 and eth2 it is found on the USB
    // device above them, and eth0 has no parent and so no vendor. The Wi-Fi and virtual rows
    // differ from eth0 by one property each, which is then what rules them out.
    const struct {
        platform::HwObjectPtr object;
        bool taken;
        const char* why;
    } cases[] = {
        {registry.add("/pci/eth0", platform::kEthernetInterfaceClass, {}, named("eth0")), true,
         "built-in Ethernet"},
        {registry.add("/usb/adapter/eth1", platform::kEthernetInterfaceClass, "/usb/adapter", named("eth1")),
         true, "a USB adapter of a vendor the table does not list"},
        {registry.add("/usb/modem/eth2", platform::kEthernetInterfaceClass, "/usb/modem", named("eth2")),
         false, "a network interface of a modem vendor"},
        {registry.add("/pci/wlan0", platform::kEthernetInterfaceClass, {},
                      with(named("wlan0"), platform::kDevTypeKey, std::string("wlan"))),
         false, "Wi-Fi"},
        {registry.add("/virtual/veth0", platform::kEthernetInterfaceClass, {},
                      with(named("veth0"), platform::kVirtualInterfaceKey, std::int64_t{1})),
         false, "no hardware behind it"},
        {registry.add("/usb/adapter/ttyUSB0", platform::kSerialClientClass, "/usb/adapter"), false,
         "a serial port"},
    };

    AddedDevices manager;
    platform::FakeScheduler scheduler;
    KVLANDeviceFactory factory(manager, std::make_shared<InMemoryDynamicStore>(),
                               QString::fromStdString(folder.file("WWANDevices.plist")), scheduler);
    for (const auto& c : cases) {
        const std::size_t before = manager.added.size();
        EXPECT_EQ(factory.handleHardwareInsertion(c.object), c.taken) << c.why;
        // An accepted interface adds exactly one device and a declined one adds none.
        EXPECT_EQ(manager.added.size(), before + (c.taken ? 1 : 0)) << c.why;
        // Removal is never claimed, not even for an interface the factory accepted.
        EXPECT_FALSE(factory.handleHardwareRemoval(c.object)) << c.why;
    }
    // Checked with an assertion because the next lines index both devices, which stand in the
    // order of the rows.
    ASSERT_EQ(manager.added.size(), 2u);
    EXPECT_EQ(manager.added[0]->name(), "LAN (/dev/eth0)");
    EXPECT_EQ(manager.added[1]->technology(), "LAN");

    KVLANDeviceFactory withoutStore(manager, nullptr,
                                    QString::fromStdString(folder.file("WWANDevices.plist")), scheduler);
    // The same object was accepted by the first factory, so only the missing store can be the
    // cause of the refusal.
    EXPECT_FALSE(withoutStore.handleHardwareInsertion(cases[0].object)) << "no store, no link to watch";
    // A table that can't be read gives an empty set of modem vendors and not a failure.
    EXPECT_EQ(KVLANDeviceFactory::modemVendors(QString::fromStdString(folder.file("none.plist"))),
              std::set<std::int64_t>{});
}

// The simulated modem's device directory, written here as the simulator
// writes it: links first, then "device.plist" renamed into place.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>

#include "platform/hardware/SimulatedModemRegistry.h"
#include "support/TempFolder.h"

using platform::HwEvent;
using platform::HwObjectPtr;
using platform::HwValue;

namespace {

// Gives one dict per port, in the order of the list, and an empty string for no ports. Names go in
// without XML escaping, so they must not contain markup characters.
std::string portsXml(const std::vector<std::pair<std::string, int>>& ports) {
    std::string xml;
    for (const auto& [name, interface] : ports)
        xml += "<dict><key>name</key><string>" + name + "</string><key>interface</key><integer>" +
               std::to_string(interface) + "</integer></dict>";
    return xml;
}

// The defaults describe a modem with serial ports only. With an empty network name the "network"
// key is left out altogether, not written with an empty value.
std::string description(const std::string& serial, const std::vector<std::pair<std::string, int>>& ports,
                        int product = 31236, const std::string& network = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>idVendor</key><integer>4617</integer><key>idProduct</key><integer>" +
           std::to_string(product) +
           "</integer><key>family</key><string>halden</string><key>serial</key><string>" + serial +
           "</string><key>ports</key><array>" + portsXml(ports) + "</array>" +
           (network.empty() ? "" : "<key>network</key><string>" + network + "</string>") + "</dict></plist>";
}

class SimulatedModemRegistryTest : public testing::Test {
  protected:
    // The fixture makes only the outer folder; this one appears with makeFolder(), so a test can
    // start watching before it exists.
    std::string dir() const { return folder_.path() + "/modem"; }

    // A link can be made whether or not its terminal exists. It throws if the name is already
    // taken, so an old link has to be removed first.
    void link(const std::string& name, const std::string& terminal = "/dev/pts/99") {
        std::filesystem::create_symlink(terminal, dir() + "/" + name);
    }
    // Removes the link, not what it points at; a name that isn't there is no error.
    void unlink(const std::string& name) { std::filesystem::remove(dir() + "/" + name); }
    // The text is written under another name in the same directory and then renamed over the old
    // description, so a reader sees either the old one or the new one, never half of it.
    void writeDescription(const std::string& text) {
        TempFolder::write(dir() + "/.device.plist.new", text);
        std::filesystem::rename(dir() + "/.device.plist.new", dir() + "/device.plist");
    }
    // The folder as the simulator makes it: its user's own.
    void makeFolder() {
        // An existing folder is no error, which plugging again relies on, because unplug() leaves
        // the folder in place.
        std::filesystem::create_directories(dir());
        std::filesystem::permissions(dir(), std::filesystem::perms::owner_all);
    }
    // The links come before the description, since a description that names a port without its
    // link shows no modem.
    void plug(const std::string& serial = "SIM4242") {
        makeFolder();
        link("ttySIM0");
        link("ttySIM1");
        writeDescription(description(serial, {{"ttySIM0", 0}, {"ttySIM1", 1}}));
    }
    void unplug() {
        // The reverse of plug(): the description goes first, so it never names links that are
        // already gone.
        std::filesystem::remove(dir() + "/device.plist");
        unlink("ttySIM0");
        unlink("ttySIM1");
    }

    // Collects until nothing has been ready for 50 ms. It doesn't stop at an expected number, so
    // the size checks in the tests also catch events too many.
    std::vector<HwEvent> events() {
        std::vector<HwEvent> all;
        pollfd ready{registry_.eventDescriptor(), POLLIN, 0};
        while (::poll(&ready, 1, 50) > 0) {
            for (auto& e : registry_.takeEvents()) all.push_back(std::move(e));
        }
        return all;
    }

    TempFolder folder_;
    // Declared after folder_, because members are built in the order of declaration and this one
    // needs the folder's path.
    platform::SimulatedModemRegistry registry_{folder_.path() + "/modem"};
};

std::string textOf(const HwObjectPtr& object, const char* key) {
    return platform::propertyText(object->property(key)).value_or("<none>");
}

}  // namespace

TEST_F(SimulatedModemRegistryTest, ShowsTheModemAsAUsbDeviceWithOnePortPerLink) {
    plug();
    auto present = registry_.startWatching();
    ASSERT_EQ(present.size(), 2u);
    for (int interface : {0, 1}) {
        // The ports come in the order of the description, so here the index equals the interface
        // number.
        const HwObjectPtr& port = present[interface];
        const std::string name = "ttySIM" + std::to_string(interface);
        EXPECT_EQ(port->className(), platform::kSerialClientClass);
        EXPECT_EQ(textOf(port, platform::kCalloutDeviceKey), dir() + "/" + name);
        EXPECT_EQ(textOf(port, platform::kTTYDeviceKey), name);
        EXPECT_EQ(platform::findProperty(*port, platform::kInterfaceNumberKey), HwValue(std::int64_t{interface}));
        EXPECT_EQ(platform::findProperty(*port, platform::kVendorIDKey), HwValue(std::int64_t{4617}));
        EXPECT_EQ(platform::findProperty(*port, platform::kProductIDKey), HwValue(std::int64_t{31236}));
        // The path of the USB device is "simulated:" followed by the serial from the description.
        EXPECT_EQ(platform::findAncestor(port, platform::kUsbDeviceClass)->path(), "simulated:SIM4242");
    }
    EXPECT_EQ(registry_.objectsOfClass(platform::kUsbDeviceClass).size(), 1u);
    EXPECT_EQ(registry_.objectAtPath("simulated:SIM4242")->className(), platform::kUsbDeviceClass);
}

// The modem's network data port is an Ethernet-type interface of the same USB device.
TEST_F(SimulatedModemRegistryTest, ShowsTheNetworkDataPortAsAnEthernetInterface) {
    makeFolder();
    link("ttySIM0");
    writeDescription(description("SIM4242", {{"ttySIM0", 0}}, 31239, "simnet0"));
    auto present = registry_.startWatching();
    // One serial port and the network interface, which comes after the port. The USB device itself
    // is not in the list.
    ASSERT_EQ(present.size(), 2u);
    const HwObjectPtr& network = present[1];
    EXPECT_EQ(network->className(), platform::kEthernetInterfaceClass);
    EXPECT_EQ(textOf(network, platform::kBSDNameKey), "simnet0");
    EXPECT_EQ(platform::findProperty(*network, platform::kProductIDKey), HwValue(std::int64_t{31239}));
    EXPECT_EQ(platform::findAncestor(network, platform::kUsbDeviceClass)->path(), "simulated:SIM4242");
}

TEST_F(SimulatedModemRegistryTest, PlugLatePortAndUnplugArriveAsArrivalsAndRemovals) {
    EXPECT_TRUE(registry_.startWatching().empty()) << "no directory yet: no modem";
    plug();
    auto plugged = events();
    // Two ports give two events; the USB device has no arrival of its own.
    ASSERT_EQ(plugged.size(), 2u);
    EXPECT_EQ(plugged[0].kind, HwEvent::Kind::Arrival);
    EXPECT_EQ(textOf(plugged[1].object, platform::kTTYDeviceKey), "ttySIM1");

    link("ttySIM2");
    // The description is replaced as a whole, so the two old ports are named again and must be
    // recognised as unchanged.
    writeDescription(description("SIM4242", {{"ttySIM0", 0}, {"ttySIM1", 1}, {"ttySIM2", 2}}));
    auto late = events();
    ASSERT_EQ(late.size(), 1u) << "only the new port arrives";
    EXPECT_EQ(late[0].kind, HwEvent::Kind::Arrival);
    EXPECT_EQ(platform::findProperty(*late[0].object, platform::kInterfaceNumberKey), HwValue(std::int64_t{2}));

    unplug();
    // unplug() removes only the two links that plug() makes, so the third has to go here.
    unlink("ttySIM2");
    auto gone = events();
    ASSERT_EQ(gone.size(), 3u);
    for (const auto& e : gone) EXPECT_EQ(e.kind, HwEvent::Kind::Removal);

    plug();
    EXPECT_EQ(events().size(), 2u) << "a replug arrives again";

    // Unplugged and plugged again between two reads, on new terminals: the
    // paths are the same, the ports are not.
    unplug();
    link("ttySIM0", "/dev/pts/98");
    link("ttySIM1", "/dev/pts/97");
    writeDescription(description("SIM4242", {{"ttySIM0", 0}, {"ttySIM1", 1}}));
    auto replugged = events();
    // Two removals and then two arrivals: the old ports go before the new ones come, so a listener
    // that keeps ports by path doesn't drop a new one by mistake.
    ASSERT_EQ(replugged.size(), 4u);
    EXPECT_EQ(replugged[0].kind, HwEvent::Kind::Removal);
    EXPECT_EQ(replugged[3].kind, HwEvent::Kind::Arrival);
}

TEST_F(SimulatedModemRegistryTest, ADescriptionThatCantBeTrustedShowsNoModem) {
    makeFolder();
    link("ttySIM0");
    link("ttySIM1");
    // Links for ttySIM0 and ttySIM1 exist throughout. 300 doesn't fit into 8 bits, 70000 is beyond
    // 65535, and "simnetwork012345" has 16 characters where Linux allows 15 in an interface name.
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"not a property list", "<plist><dict>"},
        {"a port without its link", description("SIM1", {{"ttySIM0", 0}, {"ttySIM7", 1}})},
        {"a name outside the directory", description("SIM1", {{"../ttySIM0", 0}})},
        {"an interface out of range", description("SIM1", {{"ttySIM0", 300}})},
        {"the same interface twice", description("SIM1", {{"ttySIM0", 0}, {"ttySIM1", 0}})},
        {"a product beyond 16 bits", description("SIM1", {{"ttySIM0", 0}}, 70000)},
        {"a serial with a slash", description("SIM/1", {{"ttySIM0", 0}})},
        {"a network name with a slash", description("SIM1", {{"ttySIM0", 0}}, 31239, "sim/net0")},
        {"a network name too long", description("SIM1", {{"ttySIM0", 0}}, 31239, "simnetwork012345")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        writeDescription(c.text);
        // Each call to startWatching() has to read the directory anew, because the same registry
        // serves every case.
        EXPECT_TRUE(registry_.startWatching().empty());
    }
    // The counter-check: with the same folder and links a good description is accepted, so the
    // refusals above came from the text.
    writeDescription(description("SIM1", {{"ttySIM0", 0}, {"ttySIM1", 1}}));
    EXPECT_EQ(registry_.startWatching().size(), 2u) << "the same directory, well described";
}

// The application would send the PIN to whatever the links point at.
TEST_F(SimulatedModemRegistryTest, AFolderOthersMayChangeShowsNoModem) {
    plug();
    // Adds one bit to the mode, 0700 to 0702, and leaves links and description as they were. The
    // same files are accepted again once the bit is gone.
    std::filesystem::permissions(dir(), std::filesystem::perms::others_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(registry_.startWatching().empty());
    std::filesystem::permissions(dir(), std::filesystem::perms::owner_all);
    EXPECT_EQ(registry_.startWatching().size(), 2u);
}

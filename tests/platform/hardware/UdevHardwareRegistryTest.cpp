// The udev backend against a recorded USB modem (three serial ports and a
// network interface) in a umockdev test bed. Runs under umockdev-wrapper,
// which routes libudev to the test bed.

#include <gtest/gtest.h>
#include <poll.h>
#include <umockdev.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/hardware/UdevHardwareRegistry.h"

using platform::HwEvent;
using platform::HwObjectPtr;
using platform::HwValue;

namespace {

// The USB device of the recorded modem, used as the prefix of its ports' paths. Paths given to the
// uevent and remove calls start with /sys, while the "P:" lines of device descriptions leave it
// out.
constexpr const char* kModem = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";

std::string textOf(const HwObjectPtr& object, const char* key) {
    return platform::propertyText(object->property(key)).value_or("<none>");
}

class UdevHardwareRegistryTest : public testing::Test {
  protected:
    void SetUp() override {
        // umockdev-wrapper works by preloading its library. Without it libudev would list the
        // devices of the machine the test runs on. The fatal assertion keeps the test body from
        // running.
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload != nullptr && std::strstr(preload, "umockdev") != nullptr)
            << "run this test through umockdev-wrapper";
        testbed_ = umockdev_testbed_new();
        GError* error = nullptr;
        // PN_SOURCE_DIR is a string literal that the compiler joins with the rest of the path. On
        // failure the GError holds the reason, which is printed if there is one.
        ASSERT_TRUE(umockdev_testbed_add_from_file(
            testbed_, PN_SOURCE_DIR "/tests/platform/hardware/usb-modem.umockdev", &error))
            << (error != nullptr ? error->message : "");
    }
    void TearDown() override {
        // TearDown() runs even when SetUp() stopped early, before the test bed was made.
        if (testbed_ != nullptr) g_object_unref(testbed_);
    }

    // The events that arrive until `count` are in or `turns` tenths of a second pass.
    std::vector<HwEvent> waitForEvents(std::size_t count, int turns = 50) {
        // With the default of 50 turns the wait lasts at most about 5 seconds. Events are taken in
        // whole batches, so more than count may come back, and that is why callers check the exact
        // size. Once count is reached it stops, and later events stay unread.
        std::vector<HwEvent> events;
        for (int turn = 0; turn < turns && events.size() < count; ++turn) {
            pollfd ready{registry_.eventDescriptor(), POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            for (auto& event : registry_.takeEvents()) events.push_back(std::move(event));
        }
        return events;
    }

    std::map<std::string, HwObjectPtr> byName(const std::vector<HwObjectPtr>& objects) {
        std::map<std::string, HwObjectPtr> named;
        for (const auto& object : objects) {
            const char* key = object->className() == platform::kSerialClientClass ? platform::kTTYDeviceKey
                                                                                   : platform::kBSDNameKey;
            named.emplace(textOf(object, key), object);
        }
        return named;
    }

    UMockdevTestbed* testbed_ = nullptr;
    // Built with the fixture, before SetUp() makes the test bed, so it is first asked for devices
    // in the test body.
    platform::UdevHardwareRegistry registry_;
};

}  // namespace

TEST_F(UdevHardwareRegistryTest, ShowsTheModemsPortsWithTheirIdentityAndNothingElse) {
    auto present = byName(registry_.startWatching());
    ASSERT_EQ(present.size(), 4u) << "three serial ports and wwan0; no console, no loopback";

    struct Expected {
        const char* name;
        const char* interface;
    };
    // The tty numbers and the USB interface numbers differ from ttyUSB1 on, because interface 1 is
    // the network interface wwan0.
    for (auto [name, interface] : {Expected{"ttyUSB0", "0"}, Expected{"ttyUSB1", "2"}, Expected{"ttyUSB2", "3"}}) {
        SCOPED_TRACE(name);
        // Checked first because operator[] would insert a null pointer for a missing name, and the
        // next lines would dereference it.
        ASSERT_TRUE(present.contains(name));
        const HwObjectPtr& port = present[name];
        EXPECT_EQ(port->className(), platform::kSerialClientClass);
        EXPECT_EQ(textOf(port, platform::kCalloutDeviceKey), std::string("/dev/") + name);
        EXPECT_EQ(textOf(port, platform::kTTYDeviceKey), name);
        EXPECT_EQ(textOf(port, platform::kSerialClientTypeKey), platform::kModemSerialStream);
        EXPECT_EQ(platform::propertyText(platform::findProperty(*port, platform::kInterfaceNumberKey)), interface);
        EXPECT_EQ(platform::findProperty(*port, platform::kVendorIDKey), HwValue(std::int64_t{4817}));
        EXPECT_EQ(platform::findProperty(*port, platform::kProductIDKey), HwValue(std::int64_t{5382}));
        EXPECT_EQ(textOf(platform::findAncestor(port, platform::kUsbDeviceClass), platform::kProductNameKey),
                  "Mobile Broadband Stick");
        EXPECT_EQ(platform::findAncestor(port, platform::kUsbDeviceClass)->path(), kModem)
            << "every port of the modem has the USB device as its root";
    }
    ASSERT_TRUE(present.contains("wwan0"));
    const HwObjectPtr& net = present["wwan0"];
    EXPECT_EQ(net->className(), platform::kEthernetInterfaceClass);
    EXPECT_EQ(textOf(net, platform::kMACAddressKey), "0e:5c:2a:91:44:07");
    EXPECT_EQ(textOf(net, platform::kDevTypeKey), "wwan");
    // The number belongs to the USB interface above wwan0 and is found starting from the network
    // object.
    EXPECT_EQ(platform::propertyText(platform::findProperty(*net, platform::kInterfaceNumberKey)), "1");
    EXPECT_EQ(platform::findAncestor(net, platform::kUsbDeviceClass)->path(), kModem);

    EXPECT_EQ(registry_.objectsOfClass(platform::kSerialClientClass).size(), 3u);
    // The USB device is found when its class is asked for, although startWatching() didn't list
    // it.
    ASSERT_EQ(registry_.objectsOfClass(platform::kUsbDeviceClass).size(), 1u);
    EXPECT_EQ(registry_.objectAtPath(std::string(kModem) + "/1-2:1.2/ttyUSB1/tty/ttyUSB1")->className(),
              platform::kSerialClientClass);
}

TEST_F(UdevHardwareRegistryTest, ReportsAPortThatComesAndGoesWithTheIdentityItCameWith) {
    // The ports already present are of no interest here, but watching has to start before the new
    // port is announced.
    registry_.startWatching();
    ASSERT_GE(registry_.eventDescriptor(), 0);

    const std::string interface = std::string(kModem) + "/1-2:1.4";
    const std::string tty = interface + "/ttyUSB3/tty/ttyUSB3";
    GError* error = nullptr;
    // Adds a fourth serial port on a new interface below the recorded USB device, which is where
    // its vendor number has to come from.
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_,
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.4\n"
                                                 "E: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n"
                                                 "A: bInterfaceNumber=04\n\n"
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.4/ttyUSB3/tty/ttyUSB3\n"
                                                 "N: ttyUSB3\nE: DEVNAME=/dev/ttyUSB3\nE: SUBSYSTEM=tty\n",
                                                 &error));
    umockdev_testbed_uevent(testbed_, tty.c_str(), "add");
    auto arrived = waitForEvents(1);
    ASSERT_EQ(arrived.size(), 1u) << "one arrival, however often it is announced";
    EXPECT_EQ(arrived[0].kind, HwEvent::Kind::Arrival);
    EXPECT_EQ(textOf(arrived[0].object, platform::kCalloutDeviceKey), "/dev/ttyUSB3");
    // The attribute in sysfs reads "04"; the property is the number, so its text has no leading
    // zero.
    EXPECT_EQ(platform::propertyText(platform::findProperty(*arrived[0].object, platform::kInterfaceNumberKey)),
              "4");

    // The removal is announced while the device still exists in the test bed, and the folders are
    // deleted before the registry reads the event. By then sysfs can't tell what the port was, so
    // the identity checked below must have been kept since the arrival.
    umockdev_testbed_uevent(testbed_, tty.c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, tty.c_str());
    umockdev_testbed_remove_device(testbed_, interface.c_str());
    auto removed = waitForEvents(1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].kind, HwEvent::Kind::Removal);
    EXPECT_EQ(removed[0].object, arrived[0].object) << "the removal carries the object cached at arrival";
    EXPECT_EQ(platform::findProperty(*removed[0].object, platform::kVendorIDKey), HwValue(std::int64_t{4817}));

    // A whole modem unplugged: each of its ports goes, with its identity.
    for (const char* port : {"/1-2:1.0/ttyUSB0/tty/ttyUSB0", "/1-2:1.2/ttyUSB1/tty/ttyUSB1",
                             "/1-2:1.3/ttyUSB2/tty/ttyUSB2", "/1-2:1.1/net/wwan0"}) {
        // Each port is announced as removed first. Removing the USB device then takes its whole
        // tree away, again before any event is read, so the ancestor must come from the objects
        // already held.
        const std::string path = std::string(kModem) + port;
        umockdev_testbed_uevent(testbed_, path.c_str(), "remove");
    }
    umockdev_testbed_remove_device(testbed_, kModem);
    auto unplugged = waitForEvents(4);
    // The three recorded serial ports and wwan0. ttyUSB3 was removed above and must not be
    // reported a second time.
    ASSERT_EQ(unplugged.size(), 4u);
    for (const auto& event : unplugged) {
        EXPECT_EQ(event.kind, HwEvent::Kind::Removal);
        EXPECT_EQ(platform::findAncestor(event.object, platform::kUsbDeviceClass)->path(), kModem);
    }
}

TEST_F(UdevHardwareRegistryTest, APortWhoseDeviceVanishedBeforeItWasReadIsSkipped) {
    registry_.startWatching();
    // An announced serial port whose USB device can no longer be read.
    GError* error = nullptr;
    // The USB device is given without a vendor or product number, and the interface 1-3:1.0
    // between it and the port has no entry of its own.
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_,
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3\n"
                                                 "E: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n\n"
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/ttyUSB9/tty/ttyUSB9\n"
                                                 "N: ttyUSB9\nE: DEVNAME=/dev/ttyUSB9\nE: SUBSYSTEM=tty\n",
                                                 &error));
    const char* tty = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0/ttyUSB9/tty/ttyUSB9";
    umockdev_testbed_uevent(testbed_, tty, "add");
    // Sent before the registry reads anything, so both messages are waiting when it first looks.
    umockdev_testbed_uevent(testbed_, tty, "remove");
    // Five turns are half a second. As nothing is expected, the whole time is always spent, so it
    // is kept short.
    EXPECT_TRUE(waitForEvents(1, 5).empty()) << "neither an arrival nor the removal of something never shown";
}

TEST_F(UdevHardwareRegistryTest, MarksNetworkInterfacesWithoutHardwareAsVirtual) {
    GError* error = nullptr;
    // The interface lies under /devices/virtual, with no USB or PCI device above it. It is added
    // before watching starts, so it must show up in the first listing.
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_,
                                                 "P: /devices/virtual/net/veth0\n"
                                                 "E: INTERFACE=veth0\n"
                                                 "E: SUBSYSTEM=net\n"
                                                 "A: address=02:00:00:00:00:01\n",
                                                 &error))
        << (error != nullptr ? error->message : "");
    auto present = byName(registry_.startWatching());
    ASSERT_TRUE(present.contains("veth0"));
    EXPECT_EQ(present["veth0"]->property(platform::kVirtualInterfaceKey), HwValue(std::int64_t{1}));
    ASSERT_TRUE(present.contains("wwan0"));
    // On an interface with hardware the property is missing, not 0, so its presence is what tells
    // the two apart.
    EXPECT_FALSE(present["wwan0"]->property(platform::kVirtualInterfaceKey));
}

TEST_F(UdevHardwareRegistryTest, GivesAPortTheMakersNameThatARuleSetOnItOrItsInterface) {
    GError* error = nullptr;
    // Both new ports hang on interface 1-2:1.4, which carries the name atext0. ttyUSB4 also has a
    // name of its own, ttyUSB3 has none.
    ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_,
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.4\n"
                                                 "E: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n"
                                                 "E: VXPortNameValue=atext0\nA: bInterfaceNumber=04\n\n"
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.4/ttyUSB3/tty/ttyUSB3\n"
                                                 "N: ttyUSB3\nE: DEVNAME=/dev/ttyUSB3\nE: SUBSYSTEM=tty\n\n"
                                                 "P: /devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.4/ttyUSB4/tty/ttyUSB4\n"
                                                 "N: ttyUSB4\nE: DEVNAME=/dev/ttyUSB4\nE: SUBSYSTEM=tty\n"
                                                 "E: VXPortNameValue=modem0\n",
                                                 &error))
        << (error != nullptr ? error->message : "");
    auto present = byName(registry_.startWatching());
    struct Row {
        const char* port;
        const char* name;
    };
    // ttyUSB3 takes atext0 from its interface, ttyUSB4 keeps its own modem0 in preference to it,
    // and ttyUSB0 has no name at either place.
    for (auto [port, name] : {Row{"ttyUSB3", "atext0"}, Row{"ttyUSB4", "modem0"}, Row{"ttyUSB0", "<none>"}}) {
        SCOPED_TRACE(port);
        ASSERT_TRUE(present.contains(port));
        EXPECT_EQ(textOf(present[port], platform::kMakerPortNameKey), name);
    }
}

// One device looked up by its name is the one the listing shows, with its
// USB parents; other classes, unknown names and names that would reach
// another folder of sysfs find nothing.
TEST_F(UdevHardwareRegistryTest, LooksOneDeviceUpByItsName) {
    // Neither the listing nor the lookup needs startWatching() to have been called.
    const auto listed = byName(registry_.objectsOfClass(platform::kSerialClientClass));
    const HwObjectPtr port = registry_.objectNamed(platform::kSerialClientClass, "ttyUSB1");
    ASSERT_TRUE(port);
    // The paths are compared, not the pointers, so the lookup may build an object of its own.
    EXPECT_EQ(port->path(), listed.at("ttyUSB1")->path());
    EXPECT_EQ(platform::propertyText(platform::findProperty(*port, platform::kInterfaceNumberKey)), "2");
    EXPECT_EQ(platform::findAncestor(port, platform::kUsbDeviceClass)->path(), kModem);

    const HwObjectPtr net = registry_.objectNamed(platform::kEthernetInterfaceClass, "wwan0");
    ASSERT_TRUE(net);
    EXPECT_EQ(textOf(net, platform::kBSDNameKey), "wwan0");
    EXPECT_EQ(platform::findAncestor(net, platform::kUsbDeviceClass)->path(), kModem);

    struct Missing {
        const char* className;
        const char* name;
    };
    // In order: two names that exist in the other class, a port that doesn't exist, an empty name,
    // two names that climb out of the class's folder, and a class whose devices don't go by tty
    // names. "../net/wwan0" is the telling one: wwan0 exists, so a name simply joined to the tty
    // folder could reach it.
    for (const Missing& m : {Missing{platform::kSerialClientClass, "wwan0"},
                             Missing{platform::kEthernetInterfaceClass, "ttyUSB1"},
                             Missing{platform::kSerialClientClass, "ttyUSB9"},
                             Missing{platform::kSerialClientClass, ""},
                             Missing{platform::kSerialClientClass, "../net/wwan0"},
                             Missing{platform::kSerialClientClass, ".."},
                             Missing{platform::kUsbInterfaceClass, "ttyUSB1"}}) {
        SCOPED_TRACE(std::string(m.className) + " " + m.name);
        EXPECT_FALSE(registry_.objectNamed(m.className, m.name));
    }
}

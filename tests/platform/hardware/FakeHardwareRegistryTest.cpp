/*
 * Builds small device trees by hand in a fake hardware registry and checks what its readers see.
 * Objects are added with a path, a class and, if wanted, a parent's path and properties; lookups
 * by path or class then find them, and changes made through one handle show through the others.
 * Once startWatching() has returned the objects already present, later additions and removals
 * queue up as events. The event descriptor is readable while events wait, and takeEvents() empties
 * the queue.
 */
#include <gtest/gtest.h>
#include <poll.h>

#include "platform/hardware/FakeHardwareRegistry.h"

using platform::FakeHardwareRegistry;
using platform::HwObjectPtr;
using platform::HwValue;

TEST(FakeHardwareRegistry, ObjectsWalkToTheirParentsAndSeePropertiesChangeLive) {
    FakeHardwareRegistry registry;
    auto usb = registry.add("/devices/usb1/1-1", "usb_device");
    // The third argument names the parent by its path. Nothing is added for 1-1:1.0 in between, so
    // the parent of the tty is the USB device itself.
    auto tty = registry.add("/devices/usb1/1-1/1-1:1.0/ttyUSB0", "tty", "/devices/usb1/1-1");
    registry.add("/devices/usb1/1-1/1-1:1.2/ttyUSB2", "tty", "/devices/usb1/1-1");

    const HwObjectPtr port = registry.objectAtPath("/devices/usb1/1-1/1-1:1.0/ttyUSB0");
    ASSERT_TRUE(port);
    ASSERT_TRUE(port->parent());
    EXPECT_EQ(port->parent()->path(), "/devices/usb1/1-1");
    EXPECT_EQ(port->parent()->parent(), nullptr);

    EXPECT_FALSE(port->property("DEVNAME"));
    tty->setProperty("DEVNAME", std::string("/dev/ttyUSB0"));
    usb->setProperty("idVendor", std::int64_t{0x12d1});
    EXPECT_EQ(port->property("DEVNAME"), HwValue(std::string("/dev/ttyUSB0")));
    EXPECT_EQ(port->parent()->property("idVendor"), HwValue(std::int64_t{0x12d1}));
    tty->removeProperty("DEVNAME");
    EXPECT_FALSE(port->property("DEVNAME"));

    const auto ttys = registry.objectsOfClass("tty");
    ASSERT_EQ(ttys.size(), 2u);
    EXPECT_EQ(ttys[0]->path(), "/devices/usb1/1-1/1-1:1.0/ttyUSB0");
    EXPECT_EQ(ttys[1]->path(), "/devices/usb1/1-1/1-1:1.2/ttyUSB2");

    registry.remove("/devices/usb1/1-1/1-1:1.0/ttyUSB0");
    EXPECT_EQ(registry.objectAtPath("/devices/usb1/1-1/1-1:1.0/ttyUSB0"), nullptr);
    EXPECT_EQ(port->path(), "/devices/usb1/1-1/1-1:1.0/ttyUSB0") << "a held object stays usable";
}

TEST(FakeHardwareRegistry, WatchingReportsPortsThatComeAndGoAndWakesThePoller) {
    FakeHardwareRegistry registry;
    registry.add("/usb/1-1", platform::kUsbDeviceClass);
    registry.add("/usb/1-1/tty0", platform::kSerialClientClass, "/usb/1-1");
    EXPECT_EQ(registry.eventDescriptor(), -1) << "nothing to poll before watching";

    const auto present = registry.startWatching();
    ASSERT_EQ(present.size(), 1u) << "only ports and interfaces are watched";
    EXPECT_EQ(present[0]->path(), "/usb/1-1/tty0");
    // The same pollfd serves all three polls, so the descriptor must not change while watching.
    // The timeout of 0 asks for the state now, without waiting.
    pollfd ready{registry.eventDescriptor(), POLLIN, 0};
    EXPECT_EQ(::poll(&ready, 1, 0), 0);

    auto net = registry.add("/usb/1-1/net0", platform::kEthernetInterfaceClass, "/usb/1-1",
                            {{platform::kBSDNameKey, std::string("wwan0")}});
    registry.remove("/usb/1-1/tty0");
    EXPECT_EQ(::poll(&ready, 1, 0), 1);
    const auto events = registry.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, platform::HwEvent::Kind::Arrival);
    EXPECT_EQ(events[0].object, net);
    EXPECT_EQ(events[1].kind, platform::HwEvent::Kind::Removal);
    // The removal carries the very object that startWatching() returned, so a listener can match
    // the two by pointer.
    EXPECT_EQ(events[1].object, present[0]);
    EXPECT_EQ(::poll(&ready, 1, 0), 0) << "taken events leave nothing to wake for";
}

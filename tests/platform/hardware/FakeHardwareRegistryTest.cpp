#include <gtest/gtest.h>

#include "platform/hardware/FakeHardwareRegistry.h"

using platform::FakeHardwareRegistry;
using platform::HwObjectPtr;
using platform::HwValue;

TEST(FakeHardwareRegistry, ObjectsWalkToTheirParentsAndSeePropertiesChangeLive) {
    FakeHardwareRegistry registry;
    auto usb = registry.add("/devices/usb1/1-1", "usb_device");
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

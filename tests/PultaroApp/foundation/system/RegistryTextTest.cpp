/*
 * Looks up text properties on a three-level fake device tree: a USB device, its interface and a
 * serial port, where the search starts. Each test sets properties on some of these entries and
 * then calls the lookup, whose pauses run on a fake scheduler. That scheduler's clock therefore
 * tells how long the lookup waited.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "PultaroApp/foundation/system/RegistryText.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/scheduler/FakeScheduler.h"

using namespace std::chrono_literals;

namespace {

class RegistryTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        usb_ = registry_.add("/usb1/1-1", "usb_device");
        interface_ = registry_.add("/usb1/1-1/1-1:1.0", "usb_interface", "/usb1/1-1");
        tty_ = registry_.add("/usb1/1-1/1-1:1.0/ttyUSB0", "tty", "/usb1/1-1/1-1:1.0");
    }
    QString lookUp(const char* key) {
        return kvoa_StringValueFromIOObject(registry_.objectAtPath("/usb1/1-1/1-1:1.0/ttyUSB0"), key,
                                            scheduler_);
    }
    // Counts from the clock's epoch, so it equals the lookup's waiting time only while nothing
    // else has moved the fake clock.
    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            scheduler_.clock().monotonicNow().time_since_epoch());
    }

    platform::FakeScheduler scheduler_;
    platform::FakeHardwareRegistry registry_;
    std::shared_ptr<platform::FakeHwObject> usb_, interface_, tty_;
};

}  // namespace

TEST_F(RegistryTextTest, SearchesTheEntryThenItsAncestorsAndAnswersNumbersInDecimal) {
    tty_->setProperty("DEVNAME", std::string("/dev/ttyUSB0"));
    interface_->setProperty("bInterfaceNumber", std::int64_t{0});
    usb_->setProperty("idVendor", std::int64_t{4817});
    // 2^40 needs more than 32 bits, so a lookup that narrowed the number would fail here.
    usb_->setProperty("serial", std::int64_t{1LL << 40});
    usb_->setProperty("DEVNAME", std::string("/dev/bus/usb/001/002"));
    tty_->setProperty("empty", std::string());

    EXPECT_EQ(lookUp("DEVNAME"), "/dev/ttyUSB0") << "the entry's own value wins";
    EXPECT_EQ(lookUp("bInterfaceNumber"), "0");
    EXPECT_EQ(lookUp("idVendor"), "4817");
    EXPECT_EQ(lookUp("serial"), "1099511627776");
    const QString empty = lookUp("empty");
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(elapsed(), 0ms) << "found at the first try, no pause";
}

TEST_F(RegistryTextTest, APropertyThatAppearsAfterASecondIsFoundOnTheSecondTry) {
    // Scheduled before the lookup starts, so it can fire only while the lookup is pausing.
    scheduler_.after(1s, [this] { usb_->setProperty("idProduct", std::int64_t{5382}); });
    EXPECT_EQ(lookUp("idProduct"), "5382");
    EXPECT_EQ(elapsed(), 1s);
}

TEST_F(RegistryTextTest, GivesUpWithNullAfterThreeTriesAndThreePauses) {
    // One millisecond after the last pause ends at 3 s, so the value must not be found.
    scheduler_.after(3s + 1ms, [this] { usb_->setProperty("late", std::string("too late")); });
    EXPECT_TRUE(lookUp("late").isNull());
    EXPECT_EQ(elapsed(), 3s);
    EXPECT_TRUE(kvoa_StringValueFromIOObject(nullptr, "DEVNAME", scheduler_).isNull());
}

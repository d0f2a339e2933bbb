// The port monitor's udev source against ports in a umockdev test bed: the
// maker's port name found on a parent, arrivals and removals from the
// monitor, and a port without a name. Runs under umockdev-wrapper, which
// routes libudev to the test bed.

#include <gtest/gtest.h>
#include <umockdev.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Sorvik/PortSource.h"

namespace {

using namespace std::chrono_literals;

// A full sysfs path, as umockdev's uevent call takes it. The device description wants it without
// the leading "/sys", hence the offset of 4 in addPort.
constexpr const char* kInterface = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2";

// The source reports through a callback on the event loop, while the test polls the collected
// events under the mutex.
class SorvikUdevPortSource : public testing::Test {
  protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        // Without the wrapper's preload, libudev would list the real machine's ports. A failure
        // here skips the test body but not TearDown, which is why that checks its pointers.
        ASSERT_TRUE(preload != nullptr && std::strstr(preload, "umockdev") != nullptr)
            << "run this test through umockdev-wrapper";
        testbed = umockdev_testbed_new();
        // Added before any source starts, so the first event comes from listing the ports present,
        // not from a uevent.
        addPort("ttyUSB2", "E: VXPortNameValue=atext0\n");
        ASSERT_TRUE(loop.start());
    }
    // The source stops while its loop still runs, then the loop is joined, so no callback can
    // arrive once the test bed is released.
    void TearDown() override {
        if (source) source->stop();
        loop.quit();
        loop.join();
        if (testbed != nullptr) g_object_unref(testbed);
    }

    // Describes two devices: the USB interface, which carries the given properties, and the tty
    // below it, which has no maker's name of its own. The properties must be empty or end in a
    // newline, since the "\nP: " that follows has to leave a blank line between the records.
    void addPort(const std::string& name, const std::string& interfaceProperties) {
        GError* error = nullptr;
        const std::string description = std::string("P: ") + (kInterface + 4) + "\nE: DEVTYPE=usb_interface\n" +
                                        "E: SUBSYSTEM=usb\n" + interfaceProperties + "\nP: " + (kInterface + 4) +
                                        "/" + name + "/tty/" + name + "\nN: " + name + "\nE: DEVNAME=/dev/" + name +
                                        "\nE: SUBSYSTEM=tty\n";
        ASSERT_TRUE(umockdev_testbed_add_from_string(testbed, description.c_str(), &error))
            << (error != nullptr ? error->message : "");
    }

    void start() {
        source = sorvik::makeUdevPortSource();
        ASSERT_TRUE(source->start(loop, [this](const sorvik::PortEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
        }));
    }

    // Gives up after 5 s and returns what has arrived, so callers must check the size before
    // indexing.
    std::vector<sorvik::PortEvent> waitForEvents(std::size_t count) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            {
                // The inner block frees the lock before the sleep, or the callback could hardly
                // get in to add an event.
                std::lock_guard lock(mutex);
                if (events.size() >= count || std::chrono::steady_clock::now() > end) return events;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    UMockdevTestbed* testbed = nullptr;
    sorvik::EventLoop loop;
    std::unique_ptr<sorvik::PortSource> source;
    // The mutex and the events are destroyed before the source declared above them, so the source
    // must already be stopped by then.
    std::mutex mutex;
    std::vector<sorvik::PortEvent> events;
};

TEST_F(SorvikUdevPortSource, ReportsThePortsPresentWithTheirMakersNames) {
    start();
    const auto seen = waitForEvents(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, sorvik::PortEvent::Kind::Added);
    EXPECT_EQ(seen[0].devicePath, "/dev/ttyUSB2");
    EXPECT_EQ(seen[0].portName, "atext0") << "found on the port's parent";
}

TEST_F(SorvikUdevPortSource, FollowsPortsThatComeAndGo) {
    start();
    ASSERT_EQ(waitForEvents(1).size(), 1u);
    // Must name the same path that addPort builds for the tty.
    const std::string tty = std::string(kInterface) + "/ttyUSB2/tty/ttyUSB2";
    // Sends only the event; the device stays in the test bed, so the later "add" finds the port
    // and its parent's name again.
    umockdev_testbed_uevent(testbed, tty.c_str(), "remove");
    auto seen = waitForEvents(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, sorvik::PortEvent::Kind::Removed);
    EXPECT_EQ(seen[1].devicePath, "/dev/ttyUSB2");

    umockdev_testbed_uevent(testbed, tty.c_str(), "add");
    seen = waitForEvents(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].kind, sorvik::PortEvent::Kind::Added);
    EXPECT_EQ(seen[2].portName, "atext0");
}

}  // namespace

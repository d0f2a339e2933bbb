// The port monitor's source over a hardware registry (the in-memory one):
// the serial ports present and those that come and go, each with the
// maker's port name from the port or a parent, and the ports listed by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Sorvik/PortSource.h"

namespace {

using namespace std::chrono_literals;
using sorvik::PortEvent;

constexpr const char* kInterface = "/sys/usb1/1-2/1-2:1.2";

class SorvikPortSource : public testing::Test {
  protected:
    // Builds a USB device with one interface, which carries the maker's name "atext0", and the
    // port ttyUSB2 below it. The port has no name of its own, so the name can only come from the
    // parent. The network interface is there to be passed over: it must not be reported as a port.
    void SetUp() override {
        hardware->add("/sys/usb1/1-2", platform::kUsbDeviceClass);
        hardware->add(kInterface, platform::kUsbInterfaceClass, "/sys/usb1/1-2",
                      {{platform::kMakerPortNameKey, std::string("atext0")}});
        addPort("ttyUSB2", kInterface);
        hardware->add("/sys/net/wwan0", platform::kEthernetInterfaceClass, "/sys/usb1/1-2",
                      {{platform::kBSDNameKey, std::string("wwan0")}});
        ASSERT_TRUE(loop.start());
    }
    // The source is stopped while its loop still runs; only then is the loop told to quit and
    // joined.
    void TearDown() override {
        source.stop();
        loop.quit();
        loop.join();
    }

    // A callout path already given in the additional properties is kept, because emplace doesn't
    // replace an existing key. The name fixes both paths: "ttyUSB2" becomes /dev/ttyUSB2 for the
    // port and /sys/tty/ttyUSB2 for its registry entry.
    void addPort(const std::string& name, std::string_view parent, platform::HwProperties more = {}) {
        more.emplace(platform::kCalloutDeviceKey, "/dev/" + name);
        hardware->add("/sys/tty/" + name, platform::kSerialClientClass, parent, std::move(more));
    }
    void start() {
        ASSERT_TRUE(source.start(loop, [this](const PortEvent& event) {
            std::lock_guard lock(mutex);
            events.push_back(event);
            changed.notify_all();
        }));
    }
    // The events reported once `count` are in; the deadline only bounds a
    // failing test.
    std::vector<PortEvent> eventsOnce(std::size_t count) {
        std::unique_lock lock(mutex);
        // On a timeout the caller gets whatever has come in, which is why the tests assert the
        // size before they index. The list holds the events since the start, not just the new
        // ones.
        changed.wait_for(lock, 5s, [&] { return events.size() >= count; });
        return events;
    }

    std::shared_ptr<platform::FakeHardwareRegistry> hardware =
        std::make_shared<platform::FakeHardwareRegistry>();
    sorvik::EventLoop loop;
    // The mutex, the condition and the event list are declared after the source and so are
    // destroyed before it; the handler uses them, and for this reason TearDown must have stopped
    // the source by then.
    sorvik::PortSource source{hardware};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PortEvent> events;
};

TEST_F(SorvikPortSource, ReportsTheSerialPortsPresentWithTheirMakersNames) {
    addPort("ttyUSB3", kInterface, {{platform::kMakerPortNameKey, std::string("modem1")}});
    addPort("ttyS0", {});
    start();
    const auto seen = eventsOnce(3);
    ASSERT_EQ(seen.size(), 3u) << "serial ports only";
    struct Row {
        const char* path;
        const char* name;
    };
    // The rows are in the order of the paths, not of adding: ttyS0 was added last and is expected
    // first. It has no parent and no name, so its name is empty, while ttyUSB3 has "modem1" of its
    // own and doesn't take "atext0" from the interface.
    for (std::size_t i = 0; const Row& row : {Row{"/dev/ttyS0", ""}, Row{"/dev/ttyUSB2", "atext0"},
                                              Row{"/dev/ttyUSB3", "modem1"}}) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(seen[i].kind, PortEvent::Kind::Added);
        EXPECT_EQ(seen[i].devicePath, row.path);
        EXPECT_EQ(seen[i].portName, row.name) << "the port's own name before its parent's";
        ++i;
    }
}

TEST_F(SorvikPortSource, FollowsPortsThatComeAndGoUntilStopped) {
    start();
    ASSERT_EQ(eventsOnce(1).size(), 1u);

    hardware->remove("/sys/tty/ttyUSB2");
    // Counts from the start: the first event is the port found at the beginning, so the removal is
    // the second, at index 1.
    auto seen = eventsOnce(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, PortEvent::Kind::Removed);
    EXPECT_EQ(seen[1].devicePath, "/dev/ttyUSB2");
    EXPECT_EQ(seen[1].portName, "atext0") << "a removal says which port went";

    addPort("ttyUSB2", kInterface);
    seen = eventsOnce(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].kind, PortEvent::Kind::Added);
    EXPECT_EQ(seen[2].portName, "atext0");

    source.stop();
    EXPECT_EQ(hardware->eventDescriptor(), -1) << "the registry no longer watched";
}

TEST_F(SorvikPortSource, APortExistsWhileTheRegistryShowsIt) {
    // The source was not started in this test, so the answer can't come from events seen earlier.
    // The removal below shows at once for the same reason.
    EXPECT_TRUE(source.exists("/dev/ttyUSB2")) << "known without watching";
    EXPECT_FALSE(source.exists("/dev/ttyUSB9"));
    hardware->remove("/sys/tty/ttyUSB2");
    EXPECT_FALSE(source.exists("/dev/ttyUSB2"));
}

TEST(SorvikListedPorts, TakesEachNamedPathAndSkipsMalformedItems) {
    struct Row {
        const char* list;
        std::vector<std::pair<std::string, std::string>> ports;  // path, name
    };
    // In the second list "=/dev/pts/4" has no name, "atext" no equals sign, "modem=" no path, and
    // one item is empty; each is dropped without ending the list, so the last item still counts.
    // An empty list gives a registry without ports.
    const Row rows[] = {
        {"atext=/dev/pts/4,modem=/tmp/sim/ppp", {{"/dev/pts/4", "atext"}, {"/tmp/sim/ppp", "modem"}}},
        {"=/dev/pts/4,atext,modem=,,at=/dev/pts/5", {{"/dev/pts/5", "at"}}},
        {"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        auto registry = sorvik::listedPorts(row.list);
        std::vector<std::pair<std::string, std::string>> ports;
        // A property that is missing reads as an empty string, so it fails the comparison below
        // with a readable difference.
        for (const auto& port : registry->objectsOfClass(platform::kSerialClientClass)) {
            ports.emplace_back(
                platform::propertyText(port->property(platform::kCalloutDeviceKey)).value_or(""),
                platform::propertyText(port->property(platform::kMakerPortNameKey)).value_or(""));
        }
        EXPECT_EQ(ports, row.ports);
    }
}

}  // namespace

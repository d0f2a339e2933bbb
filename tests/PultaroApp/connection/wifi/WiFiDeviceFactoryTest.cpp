// The Wi-Fi factory takes the first wireless interface whose system Wi-Fi
// answers; anything else leaves the application without a Wi-Fi device.

#include <gtest/gtest.h>

#include <stdexcept>

#include "PultaroApp/connection/wifi/KVWIFIDeviceFactory.h"
#include "platform/hardware/SnapshotHwObject.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/wifi/FakeWifiBackend.h"

namespace {

// Offers hardware objects to the Wi-Fi factory and checks which of them become devices. A table
// pairs each object with a way the backend can behave; the factory asks its services for a backend
// and hands an accepted device to this manager, which only stores it. Each case has its own
// factory and manager, because a factory that has taken one device refuses the next.
class RecordingManager final : public KVDeviceManagerForFactories {
  public:
    void addDevice(KVNetworkDevicePtr device) override { added.push_back(std::move(device)); }
    void removeDevice(KVNetworkDevicePtr) override {}
    void changeDevice(KVNetworkDevicePtr, std::function<void(KVNetworkDevice&)>) override {}
    std::vector<KVNetworkDevicePtr> added;
};

platform::HwObjectPtr interface(const std::string& name, const std::string& devType,
                                const std::string& className = platform::kEthernetInterfaceClass) {
    platform::HwProperties properties;
    properties.emplace(platform::kBSDNameKey, name);
    // An empty type leaves the property out altogether, which is how the Ethernet case is
    // described.
    if (!devType.empty()) properties.emplace(platform::kDevTypeKey, devType);
    return std::make_shared<platform::SnapshotHwObject>(className, "/sys/class/net/" + name, properties, nullptr);
}

enum class Backend { Present, Absent, None, Throws };

struct Case {
    const char* what;
    platform::HwObjectPtr object;
    Backend backend;
    bool taken;
};

}  // namespace

TEST(WiFiDeviceFactory, TakesOnlyAWirelessInterfaceWithWorkingWiFi) {
    // The serial port carries the "wlan" type under another class, so the type alone is not enough
    // to be taken.
    const Case cases[] = {
        {"wireless interface", interface("wlan0", "wlan"), Backend::Present, true},
        {"Ethernet interface", interface("eth0", ""), Backend::Present, false},
        {"modem's network interface", interface("wwan0", "wwan"), Backend::Present, false},
        {"serial port", interface("ttyUSB0", "wlan", platform::kSerialClientClass), Backend::Present, false},
        {"Wi-Fi service not running", interface("wlan0", "wlan"), Backend::Absent, false},
        {"no way to the Wi-Fi", interface("wlan0", "wlan"), Backend::None, false},
        {"backend that fails", interface("wlan0", "wlan"), Backend::Throws, false},
    };
    for (const Case& c : cases) {
        platform::FakeScheduler scheduler;
        RecordingManager manager;
        KVWIFIDeviceFactoryServices services;
        services.deviceServices.scheduler = &scheduler;
        services.backendForInterface = [&](const QString&) -> std::shared_ptr<platform::WifiBackend> {
            auto backend = std::make_shared<platform::FakeWifiBackend>();
            switch (c.backend) {
                case Backend::Present: return backend;
                // The backend exists but reports no Wi-Fi, unlike None, where there is no object
                // at all.
                case Backend::Absent: backend->setPresent(false); return backend;
                case Backend::None: return nullptr;
                // The exception must stay inside handleHardwareInsertion(), which is expected to
                // answer false; if it escaped, the test would fail.
                case Backend::Throws: throw std::runtime_error("no bus");
            }
            return nullptr;
        };
        KVWIFIDeviceFactory factory(manager, services);
        EXPECT_EQ(factory.handleHardwareInsertion(c.object), c.taken) << c.what;
        // An assertion that stops the test, because front() below needs an element.
        ASSERT_EQ(manager.added.size(), c.taken ? 1u : 0u) << c.what;
        if (c.taken) {
            EXPECT_EQ(manager.added.front()->name(), "Airport (wlan0)");
            EXPECT_EQ(manager.added.front()->technology(), KVWIFITechnology);
            // wlan1 would get a working backend as well, so only the device already taken can be
            // the reason for the refusal.
            EXPECT_FALSE(factory.handleHardwareInsertion(interface("wlan1", "wlan"))) << "one Wi-Fi device";
            EXPECT_FALSE(factory.handleHardwareRemoval(c.object)) << "never removed";
        }
    }
}

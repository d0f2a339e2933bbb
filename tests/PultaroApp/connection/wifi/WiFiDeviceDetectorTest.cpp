// The Wi-Fi detector over a real Wi-Fi device: the network name and the
// adapter's address come from the device's own properties.
#include <gtest/gtest.h>

#include "PultaroApp/connection/KVWifiDetector.h"
#include "WiFiDeviceTestSupport.h"

namespace {

// Records what a Wi-Fi detector reports while a device joins two networks in turn. The device gets
// its address from the fixture's backend, the detector passes network name and address to its
// delegate, and the delegate keeps them as one line of text per call.
class SeenNetworks : public KVWifiDetectorDelegate {
  public:
    void wifiNetworkChangend(const KVWifiInfo& info) override {
        seen << info.ssid().value_or(QStringLiteral("<none>")) + QLatin1Char(' ') +
                    info.macAddress().value_or(QStringLiteral("<none>"));
    }
    QStringList seen;
};

class WiFiDeviceDetectorTest : public ::testing::Test, public WiFiDeviceFixture {};

}  // namespace

TEST_F(WiFiDeviceDetectorTest, GetsTheNetworkAndTheAdaptersAddressFromTheDevice) {
    backend->setMacAddress(QStringLiteral("0a:1b:2c:3d:4e:5f"));
    addInRange("Home", 0);
    addInRange("Cafe Norte", 0);
    KVWifiDetector detector(center);
    SeenNetworks networks;
    detector.setDelegate(&networks);
    // The detector is started before the device exists, so it has to pick up a device that appears
    // later.
    detector.start();
    KVWIFIDevice& wifi = makeDevice();
    EXPECT_EQ(wifi.property("macAddress").toString(), "0a:1b:2c:3d:4e:5f");

    ASSERT_EQ(wifi.connectToProfile(request("Home", 0), &delegate, false), 1);
    settle();
    ASSERT_EQ(wifi.connectToProfile(request("Cafe Norte", 0), &delegate, false), 1);
    settle();
    // Exactly one report per join, in order; a repeated report would fail here too.
    EXPECT_EQ(networks.seen, (QStringList{"Home 0a:1b:2c:3d:4e:5f", "Cafe Norte 0a:1b:2c:3d:4e:5f"}));
    detector.stop();
}

// The Wi-Fi detector between the Wi-Fi device's notification and its delegate.
#include <gtest/gtest.h>

#include <QObject>
#include <QVariant>

#include "PultaroApp/connection/KVWifiDetector.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// Keeps each delegate call as one "<network name> <address>" string, so a test can compare a whole
// sequence at once, order and repeats included.
class Changes : public KVWifiDetectorDelegate {
  public:
    void wifiNetworkChangend(const KVWifiInfo& info) override {
        seen.push_back(info.ssid().value_or(QStringLiteral("<none>")).toStdString() + " " +
                       info.macAddress().value_or(QString()).toStdString());
    }
    std::vector<std::string> seen;
};

class WifiDetectorTest : public testing::Test {
  protected:
    void post(const QVariant& ssid) {
        // The notification carries just its name and sender, so the property has to be set before
        // the post for the detector to read the new name from the device.
        device_.setProperty("currentSSID", ssid);
        center_.post(KVSSIDChangedNotification, platform::senderOf(&device_));
    }

    platform::FakeScheduler scheduler_;
    platform::NotificationCenter center_{scheduler_};
    QObject device_;  // stands in for the Wi-Fi device and its properties
    // Members are built in order of declaration: the center needs the scheduler and the detector
    // needs the center, so these lines can't be swapped.
    KVWifiDetector detector_{center_};
    Changes changes_;
};

}  // namespace

TEST_F(WifiDetectorTest, TellsTheDelegateOnlyWhenTheNetworkNameChanges) {
    device_.setProperty("macAddress", QStringLiteral("00:11:22:33:44:55"));
    detector_.setDelegate(&changes_);
    detector_.start();
    detector_.start();  // again: still one observer

    // Six posts give four entries. The second "Cafe Norte" and the second empty name repeat the
    // one before and are dropped, while the last "Hotspot" counts again because the comparison is
    // with the latest state, not with all names seen.
    post(QStringLiteral("Cafe Norte"));
    post(QStringLiteral("Cafe Norte"));
    post(QStringLiteral("Hotspot"));
    post(QVariant());  // left the network
    post(QVariant());
    post(QStringLiteral("Hotspot"));
    EXPECT_EQ(changes_.seen,
              (std::vector<std::string>{"Cafe Norte 00:11:22:33:44:55", "Hotspot 00:11:22:33:44:55",
                                        "<none> 00:11:22:33:44:55", "Hotspot 00:11:22:33:44:55"}));
    ASSERT_TRUE(detector_.lastWifiInfo());
    EXPECT_TRUE(detector_.lastWifiInfo()->enabled());

    detector_.stop();
    // This name differs from the last one, so a detector still observing would have added a fifth
    // entry.
    post(QStringLiteral("Elsewhere"));
    EXPECT_EQ(changes_.seen.size(), 4u);
}

TEST_F(WifiDetectorTest, ADetectorNeverStartedNeverCallsItsDelegate) {
    detector_.setDelegate(&changes_);
    post(QStringLiteral("Cafe Norte"));
    EXPECT_TRUE(changes_.seen.empty());
    EXPECT_FALSE(detector_.lastWifiInfo());
}

TEST(WifiInfo, ADisabledInfoHasNeitherNameNorAddress) {
    // Both values are passed in, so it is the false flag alone that hides them.
    const KVWifiInfo disabled(QStringLiteral("Cafe Norte"), QStringLiteral("00:11:22:33:44:55"), false);
    EXPECT_FALSE(disabled.ssid());
    EXPECT_FALSE(disabled.macAddress());
    EXPECT_FALSE(disabled.enabled());
}

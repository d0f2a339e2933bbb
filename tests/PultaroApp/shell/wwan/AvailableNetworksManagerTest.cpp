// The available-networks window over the application's network manager (its
// devices faked): the rows of a search, a connection made through the
// manager, the Wi-Fi rows of a scan that missed them, and a disconnection
// that reaches only the chosen row's device.

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <memory>

#include "PultaroApp/connection/manager/FakeNetworkDevices.h"
#include "PultaroApp/connection/manager/NetworkManagerTestSupport.h"
#include "PultaroApp/shell/wwan/AvailableNetworksWindow.h"
#include "PultaroApp/shell/wwan/NetworkManagerNetworksSource.h"
#include "PultaroApp/widgets/views/KVTableView.h"
#include "WWANTestSupport.h"

namespace nmtest {
namespace {

// Drives a search from the window through the manager to plugged-in fake devices and back into the
// rows, then acts on a selected row and looks at what reached each device. A test plugs its
// devices, sets their state, builds the window and searches before it selects, because rows exist
// once the manager has answered. Window and test share the fixture's manager, so a device changed
// between two searches shows in the second. Profile changes asked for by the window are recorded
// in a list, not applied.
class AvailableNetworksManagerTest : public NetworkManagerTest {
  protected:
    // Qt widgets need a running application, so it is ensured before the base fixture sets up and
    // before a test builds its window.
    void SetUp() override {
        ensureWWANTestApplication();
        NetworkManagerTest::SetUp();
    }
    std::unique_ptr<AvailableNetworksWindow> makeWindow() {
        AvailableNetworksServices services{std::make_shared<NetworkManagerNetworksSource>(manager()),
                                           scheduler_, center_, defaults_, alerts, {}, {}, {}, {}, {}, nullptr};
        // The callback writes into the fixture through this, so the window must go before the
        // fixture does; each test keeps it in a local.
        services.changeTheCurrentProfile = [this](const QString& name) { profileChanges << name; };
        return std::make_unique<AvailableNetworksWindow>(std::move(services));
    }
    // A search as the window starts it, answered by the manager.
    void search(AvailableNetworksWindow& window) {
        window.window()->show();
        window.reloadNetworks();
        // The scan answers during this wait, not inside reloadNetworks, so the rows are not there
        // to select before it returns.
        wait();
        // A fatal assertion in a helper leaves just the helper: the calling test goes on after a
        // failure here.
        ASSERT_FALSE(window.isSearching());
    }
    // The position in the complete list serves as the table row. A name that is not listed gives
    // -1.
    static int rowOf(const AvailableNetworksWindow& window, const QString& name) {
        return static_cast<int>(namesOf(window.availableNetworksComplete()).indexOf(name));
    }

    RecordingUserAlerts alerts;
    QStringList profileChanges;
};

TEST_F(AvailableNetworksManagerTest, ASearchListsTheProfilesAndNetworksAndConnectsTheChosenOne) {
    profiles_.add("Internet");
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    wifi->inRange = {wifiRow("Home", 4, 3, wifi.get()), wifiRow("Cafe", 2, 0, wifi.get())};
    auto window = makeWindow();
    search(*window);
    // One profile, Internet, and two networks in range, Home and Cafe, make the three rows.
    EXPECT_EQ(namesOf(window->availableNetworksComplete()).size(), 3);
    EXPECT_EQ(window->table()->model()->rowCount(), 3);
    EXPECT_EQ(namesOf(window->availableNetworks()).size(), 3);

    window->selectRow(rowOf(*window, "Cafe"));
    window->connectSelected();
    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(wifi->requests.size(), 1u);
    EXPECT_EQ(wifi->requests[0].value("name").toString(), QStringLiteral("Cafe"));
    EXPECT_EQ(profileChanges, QStringList{"Cafe"});
    // The chosen row belongs to the Wi-Fi device, so the modem must see no request although it is
    // plugged in too.
    EXPECT_TRUE(modem->requests.empty());
}

// The cable in use shows as a connected row first; it is the system's to
// take down, so neither the button nor a double-click acts on it.
TEST_F(AvailableNetworksManagerTest, AnEthernetLinkIsAConnectedRowLeftToTheSystem) {
    profiles_.add("Internet");
    auto modem = plug<FakeWWANDevice>();
    auto lan = plug<FakeDevice>(QStringLiteral("LAN (eth0)"), KVLANTechnology, QStringLiteral("eth0"));
    wait();
    ASSERT_EQ(manager().lanDevice(), lan);
    auto window = makeWindow();
    search(*window);
    EXPECT_EQ(namesOf(window->availableNetworksComplete()), QStringList{"Internet"}) << "no row without a link";

    // The link alone adds no row to the list already fetched; the second search picks it up.
    lan->setLink(true);
    search(*window);
    ASSERT_EQ(namesOf(window->availableNetworksComplete()), (QStringList{"LAN (eth0)", "Internet"}));
    const QVariantMap row = window->availableNetworksComplete().front().toMap();
    EXPECT_EQ(row.value("technology").toString(), KVLANTechnology);
    EXPECT_TRUE(row.value("isConnected").toBool());
    EXPECT_FALSE(row.value("tooltip").toString().isEmpty());
    window->selectRow(rowOf(*window, "LAN (eth0)"));
    EXPECT_FALSE(window->connectButton()->isEnabled());
    // Called directly, this goes past the disabled button, so the link surviving shows that the
    // action itself refuses the row.
    window->connectSelected();
    EXPECT_TRUE(lan->hasActiveLink());
    EXPECT_TRUE(modem->requests.empty());
}

// Home is seen once and then missed twice: the first miss still lists it from the earlier scan,
// the second leaves just the Internet profile. Both the display list and the dial list have to
// follow this.
TEST_F(AvailableNetworksManagerTest, AScanThatMissesTheWiFiNetworksKeepsThemOnceOnly) {
    profiles_.add("Internet");
    plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    wifi->inRange = {wifiRow("Home", 4, 3, wifi.get())};
    auto window = makeWindow();
    search(*window);
    wifi->inRange.clear();
    search(*window);
    EXPECT_TRUE(namesOf(window->availableNetworksComplete()).contains("Home"));
    EXPECT_TRUE(namesOf(window->availableNetworks()).contains("Home"));
    search(*window);
    EXPECT_EQ(namesOf(window->availableNetworksComplete()), QStringList{"Internet"});
    EXPECT_EQ(namesOf(window->availableNetworks()), QStringList{"Internet"});
}

TEST_F(AvailableNetworksManagerTest, DisconnectReachesOnlyTheChosenRowsDevice) {
    profiles_.add("Internet");
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    wifi->powered = false;
    modem->setLink(true);
    // The link belongs to the modem, but a row stands for a profile; naming the actual profile is
    // what ties the Internet row to that link.
    manager().setActualProfile(QStringLiteral("Internet"));
    auto window = makeWindow();
    search(*window);
    window->selectRow(rowOf(*window, "Internet"));
    ASSERT_EQ(window->connectButton()->text(), text("button.label.disconect"));
    window->connectSelected();
    EXPECT_FALSE(modem->hasActiveLink());
    // An empty request list shows that the press took the disconnect path and did not dial again.
    EXPECT_TRUE(modem->requests.empty());
}

TEST_F(AvailableNetworksManagerTest, AnAnswerForAWindowThatWentIsDropped) {
    plug<FakeWiFiDevice>();
    auto window = makeWindow();
    window->window()->show();
    window->reloadNetworks();
    window.reset();
    wait();  // the scan answers now, to nobody
    // The search must also end on the manager's side when its window is gone, or the manager would
    // go on reporting a scan under way.
    EXPECT_FALSE(manager().searchingWiFi());
}

}  // namespace
}  // namespace nmtest

// The NetworkManager backend: its translation of NetworkManager's values, and
// its contract against python3-dbusmock's NetworkManager template on a
// private bus (scan, security modes, saved networks, joining).

#include <gtest/gtest.h>

#include "NetworkManagerMock.h"
#include "platform/wifi/NetworkManagerWifiBackend.h"

using platform::NetworkManagerWifiBackend;
using platform::WifiJoinResult;
namespace nm = platform::nm;

namespace {

constexpr uint kPsk = 0x100 | 0x8 | 0x80;  // PSK key management, CCMP
// The same cipher bits as kPsk, with 802.1X key management in place of PSK.
constexpr uint kEap = 0x200 | 0x8 | 0x80;
// The template joins only access points that announce PSK alone.
constexpr uint kJoinablePsk = 0x100;
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");

// Keeps the order of the list, so a test can check contents and order in one comparison.
std::vector<QByteArray> ssidsOf(const std::vector<platform::WifiSavedNetwork>& saved) {
    std::vector<QByteArray> ssids;
    for (const auto& s : saved) ssids.push_back(s.ssid);
    return ssids;
}

}  // namespace

TEST(NetworkManagerSettings, AccessPointSecurity) {
    struct Case {
        uint flags, wpa, rsn;
        int mode;
    };
    // With no WPA or RSN flags the privacy bit alone decides between 0 and 1. RSN wins over WPA
    // when both are announced, so {1, kPsk, kPsk} gives 3 and not 2; 0x400, the SAE bit, also
    // counts as 3. Mode 4 has no row.
    const Case cases[] = {
        {0, 0, 0, 0},        {1, 0, 0, 1},        {1, kPsk, 0, 2},    {1, kPsk, kPsk, 3}, {1, 0, 0x400, 3},
        {1, kEap, 0, 5},     {1, kEap, kEap, 6},  {1, 0, kEap, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nm::securityModeOfAccessPoint(c.flags, c.wpa, c.rsn), c.mode) << c.flags << "/" << c.wpa << "/" << c.rsn;
    // Half the strength minus 100, with the strength capped at 100: 250 gives -50, where the bare
    // formula would give 25.
    EXPECT_EQ(nm::rssiFromStrength(100), -50);
    EXPECT_EQ(nm::rssiFromStrength(0), -100);
    EXPECT_EQ(nm::rssiFromStrength(250), -50);
}

TEST(NetworkManagerSettings, EveryModeSurvivesItsSettings) {
    for (int mode = 0; mode <= 6; ++mode) {
        const nm::ConnectionSettings settings = nm::newWirelessConnection("x", mode, false, QStringLiteral("pw"));
        EXPECT_EQ(nm::securityModeOfSettings(settings), mode) << mode;
        // Every mode is given "pw", but only 1 to 3 hand it back; the open mode and 4 to 6 must
        // report no password at all.
        const bool simple = mode >= 1 && mode <= 3;
        EXPECT_EQ(nm::passwordOfSettings(settings), simple ? std::optional<QString>("pw") : std::nullopt) << mode;
    }
    // Going from a secured mode to the open one has to remove the whole security section, even
    // though a password is passed along.
    nm::ConnectionSettings open = nm::newWirelessConnection("x", 3, false, QStringLiteral("pw"));
    nm::applySecurity(open, 0, QStringLiteral("pw"));
    EXPECT_FALSE(open.contains(nm::kSecuritySetting));
    EXPECT_FALSE(nm::passwordOfSettings(open));
}

// Each test gets its own bus, mock and adapter, so saved networks and replaced methods never carry
// over to the next test.
class NetworkManagerContract : public ::testing::Test {
  protected:
    void SetUp() override {
        mock_ = std::make_unique<NetworkManagerMock>();
        // The skip returns from SetUp() and the test body does not run, so backend_ staying null
        // does no harm.
        if (!mock_->missing().isEmpty()) GTEST_SKIP() << mock_->missing().toStdString();
        device_ = mock_->addWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
        ASSERT_FALSE(device_.isEmpty()) << mock_->lastError().toStdString();
        backend_ = std::make_unique<NetworkManagerWifiBackend>(mock_->bus(), QStringLiteral("wlan0"),
                                                               std::chrono::seconds(10));
    }
    void TearDown() override {
        // The backend works on a copy of the mock's connection, so it goes before the mock closes
        // that connection and stops the daemon.
        backend_.reset();
        mock_.reset();
    }

    std::unique_ptr<NetworkManagerMock> mock_;
    QString device_;
    std::unique_ptr<NetworkManagerWifiBackend> backend_;
};

TEST_F(NetworkManagerContract, FindsTheAdapterOfItsInterfaceOnly) {
    EXPECT_TRUE(backend_->isPresent());
    // The address is the template's own; addWiFiDevice() passes none.
    EXPECT_EQ(backend_->macAddress(), "11:22:33:44:55:66");
    NetworkManagerWifiBackend other(mock_->bus(), QStringLiteral("wlan9"));
    EXPECT_FALSE(other.isPresent());
    // A connection name that was never opened gives a disconnected bus. scan() and savedNetworks()
    // must then return no value, which callers can tell from an empty list.
    NetworkManagerWifiBackend noService(QDBusConnection(QStringLiteral("not-connected")), QStringLiteral("wlan0"));
    EXPECT_FALSE(noService.isPresent());
    EXPECT_FALSE(noService.scan({}));
    EXPECT_FALSE(noService.savedNetworks());
}

TEST_F(NetworkManagerContract, ScanReadsTheSecurityModesAndSignal) {
    mock_->addAccessPoint(device_, QStringLiteral("ap_open"), QStringLiteral("Cafe"), 100, 0);
    const QString wep = mock_->addAccessPoint(device_, QStringLiteral("ap_wep"), QStringLiteral("Old"), 30, 0);
    // addAccessPoint() has no parameter for this property. Flags of 1 without WPA or RSN flags is
    // what the table above maps to mode 1.
    mock_->setProperty(wep, kAccessPointInterface, QStringLiteral("Flags"), 1u);
    const QString wpa = mock_->addAccessPoint(device_, QStringLiteral("ap_wpa"), QStringLiteral("Office"), 60, kPsk);
    // The template announces the security under both WPA and RSN; with RSN cleared only WPA is
    // left, so the expected mode drops from 3 to 2.
    mock_->setProperty(wpa, kAccessPointInterface, QStringLiteral("RsnFlags"), 0u);
    // Two access points share one SSID: 52 would give -74 and 80 gives -60, and the stronger one
    // must stand for the network. The markup characters have to come through unchanged.
    mock_->addAccessPoint(device_, QStringLiteral("ap_wpa2"), QStringLiteral("Tom & <Jerry's>"), 52, kPsk);
    mock_->addAccessPoint(device_, QStringLiteral("ap_wpa2b"), QStringLiteral("Tom & <Jerry's>"), 80, kPsk);
    mock_->addAccessPoint(device_, QStringLiteral("ap_corp"), QStringLiteral("Corp"), 40, kEap);

    // No access point is called "Hidden", so asking for it must not add a row to the result.
    const auto found = backend_->scan({"Hidden"});
    ASSERT_TRUE(found);
    // Keyed by SSID, so the comparison does not depend on the order of the scan.
    std::map<QByteArray, std::pair<int, int>> modeAndRssi;
    for (const auto& n : *found) modeAndRssi[n.ssid] = {n.securityMode, n.rssi};
    // Signals follow strength / 2 - 100: 30 gives -85, 60 gives -70, 40 gives -80.
    const std::map<QByteArray, std::pair<int, int>> expected = {
        {"Cafe", {0, -50}}, {"Old", {1, -85}}, {"Office", {2, -70}}, {"Tom & <Jerry's>", {3, -60}}, {"Corp", {6, -80}},
    };
    EXPECT_EQ(modeAndRssi, expected) << "one row per network, its strongest access point";
}

TEST_F(NetworkManagerContract, SavedNetworksAddUpdateDeleteAndReorder) {
    // An SSID is bytes, not text: 0xff is not valid UTF-8, and the other three characters would
    // need escaping in markup.
    const QByteArray odd("\xff&<\"", 4);
    ASSERT_TRUE(backend_->saveNetwork({"Home", 3, false}, QStringLiteral("pw")));
    ASSERT_TRUE(backend_->saveNetwork({"Cafe", 0, false}, std::nullopt));
    ASSERT_TRUE(backend_->saveNetwork({odd, 1, true}, QStringLiteral("abcde")));
    // An SSID holds 1 to 32 bytes, so the empty one and the one of 33 are refused; the list read
    // next shows that neither was stored.
    EXPECT_FALSE(backend_->saveNetwork({"", 0, false}, std::nullopt));
    EXPECT_FALSE(backend_->saveNetwork({QByteArray(33, 'x'), 0, false}, std::nullopt));

    auto saved = backend_->savedNetworks();
    ASSERT_TRUE(saved);
    EXPECT_EQ(ssidsOf(*saved), (std::vector<QByteArray>{"Home", "Cafe", odd})) << "new networks go last";
    EXPECT_EQ(saved->at(0).securityMode, 3);
    EXPECT_EQ(saved->at(1).securityMode, 0);
    EXPECT_EQ(saved->at(2).securityMode, 1);
    EXPECT_TRUE(saved->at(2).hidden);
    EXPECT_EQ(backend_->savedPassword("Home"), QStringLiteral("pw"));
    EXPECT_EQ(backend_->savedPassword(odd), QStringLiteral("abcde"));
    // An open network has no password, which is not the same as an empty one.
    EXPECT_EQ(backend_->savedPassword("Cafe"), std::nullopt);

    // Saving a known SSID updates it; no password keeps the saved one.
    ASSERT_TRUE(backend_->saveNetwork({"Home", 2, true}, std::nullopt));
    saved = backend_->savedNetworks();
    // Still three entries, with Home in first place: the update changes mode and hidden flag
    // without adding a second entry or moving the first.
    ASSERT_EQ(saved->size(), 3u);
    EXPECT_EQ(saved->at(0).securityMode, 2);
    EXPECT_TRUE(saved->at(0).hidden);
    EXPECT_EQ(backend_->savedPassword("Home"), QStringLiteral("pw"));
    ASSERT_TRUE(backend_->saveNetwork({"Home", 3, false}, QStringLiteral("new")));
    EXPECT_EQ(backend_->savedPassword("Home"), QStringLiteral("new"));

    // Home is left out of the wanted order; networks not named stay saved and go after the named
    // ones.
    ASSERT_TRUE(backend_->orderSavedNetworks({odd, "Cafe"}));
    EXPECT_EQ(ssidsOf(*backend_->savedNetworks()), (std::vector<QByteArray>{odd, "Cafe", "Home"}));
    EXPECT_EQ(backend_->savedPassword("Home"), QStringLiteral("new")) << "reordering keeps the passwords";

    EXPECT_TRUE(backend_->deleteSavedNetwork("Cafe"));
    // Deleting a network that is already gone reports failure.
    EXPECT_FALSE(backend_->deleteSavedNetwork("Cafe"));
    EXPECT_FALSE(backend_->deleteSavedNetwork("cafe"));
    EXPECT_EQ(ssidsOf(*backend_->savedNetworks()), (std::vector<QByteArray>{odd, "Home"}));
}

TEST_F(NetworkManagerContract, JoinsAndLeaves) {
    mock_->addAccessPoint(device_, QStringLiteral("ap_home"), QStringLiteral("Home"), 90, kJoinablePsk);
    ASSERT_TRUE(backend_->saveNetwork({"Home", 3, false}, QStringLiteral("old")));
    // The template activates every auto-connecting connection it is given.
    backend_->disassociate();
    EXPECT_FALSE(backend_->currentSSID());

    const WifiJoinResult joined = backend_->join({"Home", 0, 3}, QStringLiteral("pw"));
    EXPECT_EQ(joined.outcome, WifiJoinResult::Outcome::Joined);
    EXPECT_EQ(backend_->currentSSID(), QByteArray("Home"));
    // Strength 90 gives 90 / 2 - 100 = -55.
    EXPECT_EQ(backend_->rssi(), -55);
    EXPECT_EQ(ssidsOf(*backend_->savedNetworks()), (std::vector<QByteArray>{"Home"}))
        << "the joined connection replaces the saved one";

    backend_->disassociate();
    EXPECT_FALSE(backend_->currentSSID());
    // Without a network the signal reads 0, not the -100 of the weakest one.
    EXPECT_EQ(backend_->rssi(), 0);
}

TEST_F(NetworkManagerContract, AWrongPasswordFailsAndLeavesTheSavedNetworkAsItWas) {
    mock_->addAccessPoint(device_, QStringLiteral("ap_home"), QStringLiteral("Home"), 90, kJoinablePsk);
    ASSERT_TRUE(backend_->saveNetwork({"Home", 3, false}, QStringLiteral("old")));
    // NetworkManager adds the connection, then the device fails for want of secrets.
    mock_->replaceMethod(NetworkManagerMock::kManagerPath, kManagerInterface, QStringLiteral("AddAndActivateConnection"),
                         QStringLiteral("a{sa{sv}}oo"), QStringLiteral("oo"),
                         QStringLiteral("args[0]['connection']['autoconnect'] = dbus.Boolean(False)\n"
                                        "c = self.SettingsAddConnection(args[0])\n"
                                        "get_object(args[1]).EmitSignal('org.freedesktop.NetworkManager.Device', "
                                        "'StateChanged', 'uuu', [dbus.UInt32(120), dbus.UInt32(60), dbus.UInt32(7)])\n"
                                        "ret = (dbus.ObjectPath(c), dbus.ObjectPath('/'))"));
    // If the replacement was not accepted, the template's own method would run and the join could
    // succeed.
    ASSERT_TRUE(mock_->lastError().isEmpty()) << mock_->lastError().toStdString();

    const WifiJoinResult failed = backend_->join({"Home", 0, 3}, QStringLiteral("wrong"));
    EXPECT_EQ(failed.outcome, WifiJoinResult::Outcome::WrongPassword);
    // The reason is the last number of the signal, handed on unchanged.
    EXPECT_EQ(failed.reason, 7);
    EXPECT_FALSE(backend_->currentSSID());
    // One Home with the old password: the connection added for the failed attempt is gone, and the
    // saved one was not replaced as it is after a successful join.
    EXPECT_EQ(ssidsOf(*backend_->savedNetworks()), (std::vector<QByteArray>{"Home"}));
    EXPECT_EQ(backend_->savedPassword("Home"), QStringLiteral("old"));
}

TEST_F(NetworkManagerContract, AJoinWithoutAnswerTimesOutAsAFailure) {
    mock_->addAccessPoint(device_, QStringLiteral("ap_home"), QStringLiteral("Home"), 90, kJoinablePsk);
    // The call succeeds but no state change ever follows, so only the time limit can end the join.
    mock_->replaceMethod(NetworkManagerMock::kManagerPath, kManagerInterface, QStringLiteral("AddAndActivateConnection"),
                         QStringLiteral("a{sa{sv}}oo"), QStringLiteral("oo"),
                         QStringLiteral("ret = (dbus.ObjectPath('/'), dbus.ObjectPath('/'))"));
    // A backend of its own with 300 ms, so the test need not sit out the fixture's 10 s.
    NetworkManagerWifiBackend impatient(mock_->bus(), QStringLiteral("wlan0"), std::chrono::milliseconds(300));
    EXPECT_EQ(impatient.join({"Home", 0, 3}, QStringLiteral("pw")).outcome, WifiJoinResult::Outcome::Failed);
}

TEST_F(NetworkManagerContract, Power) {
    EXPECT_TRUE(backend_->power());
    EXPECT_TRUE(backend_->setPower(false));
    // Read back from the backend, since setPower() only tells whether the change was accepted.
    EXPECT_FALSE(backend_->power());
}

// The direct connection over the WWAN profiles and the Wi-Fi networks in
// range, and the offer of a saved Wi-Fi network while a WWAN link is up.

#include "NetworkManagerTestSupport.h"

using namespace nmtest;

namespace {

// Starts each test with two profiles, "Internet" before "Office", and with Wi-Fi ranked above the
// modem. Both devices are plugged in, and neither is connected yet.
class NetworkManagerWiFi : public NetworkManagerTest {
  protected:
    void SetUp() override {
        NetworkManagerTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function; without this check the
        // plugs below would use a device manager that never started.
        if (HasFatalFailure()) return;
        profiles_.add("Internet");
        profiles_.add("Office");
        // Services take their rank from the order of these calls, so Wi-Fi comes first. They are
        // added before the first plug, which makes the manager, so it finds both in place.
        state_.addService("wifi", "wlan0", "AirPort");
        state_.addService("modem", "ppp0", "Modem");
        modem_ = plug<FakeWWANDevice>();
        wifi_ = plug<FakeWiFiDevice>();
    }
    // The WWAN link comes up on "Internet" and becomes the primary interface.
    void connectWWAN() {
        // Row 0 is "Internet", the profile added first. The assertions end only this helper on
        // failure, not the test that called it.
        ASSERT_EQ(manager().connectToProfile(rows().at(0).toMap()), 1);
        wait();
        ASSERT_TRUE(modem_->hasActiveLink());
        // Set the state before announcing it: a handler that reads on being called would otherwise
        // still find no primary interface.
        state_.setPrimary("modem", "ppp0");
        state_.announce({KVGlobalIPStatuskey});
    }
    std::vector<std::string> offers() const {
        std::vector<std::string> found;
        for (const std::string& n : notes()) {
            // Matches by prefix, since an offer's note goes on with the network's name, as in
            // "KOVANetworkingEvent Work".
            if (n.rfind(kKOVANetworkingEvent.toStdString(), 0) == 0) found.push_back(n);
        }
        return found;
    }
    std::shared_ptr<FakeWWANDevice> modem_;
    std::shared_ptr<FakeWiFiDevice> wifi_;
};

}  // namespace

// Wi-Fi ranks first, so the saved "Home" leads despite its signal of 1. The two profiles follow,
// then the unsaved networks by signal: "Street" with 5 before "Cafe" with 2.
TEST_F(NetworkManagerWiFi, DirectConnectionTriesSavedWiFiThenWWANThenOthersBySignal) {
    wifi_->preferred = QStringList{"Home"};
    wifi_->inRange = {wifiRow("Cafe", 2, 0, wifi_.get()), wifiRow("Home", 1, 3, wifi_.get()),
                      wifiRow("Street", 5, 0, wifi_.get())};
    // Every attempt on either device fails, which drives the manager through the whole list of
    // candidates.
    wifi_->otherwise = Outcome::FailLater;
    modem_->otherwise = Outcome::FailLater;

    manager().getNetworksForDirectConnectionAndConnect();
    // Holds right after the call because the scan's result arrives only once virtual time moves.
    EXPECT_TRUE(manager().searchingWiFi());
    wait(std::chrono::seconds(10));

    EXPECT_FALSE(manager().searchingWiFi());
    EXPECT_EQ(namesOf(wifi_->requests), (QStringList{"Home", "Street", "Cafe"}));
    EXPECT_EQ(namesOf(modem_->requests), (QStringList{"Internet", "Office"}));
    std::vector<std::string> tried;
    for (const std::string& n : notes()) {
        // 27 is the length of "KVNextTryConnectionProcess " with its space, so the network's name
        // remains. "Home" is missing from the expected list because the note is posted for each
        // further try, not for the first.
        if (n.rfind("KVNextTryConnectionProcess ", 0) == 0) tried.push_back(n.substr(27));
    }
    EXPECT_EQ(tried, (std::vector<std::string>{"Internet", "Office", "Street", "Cafe"}));
}

TEST_F(NetworkManagerWiFi, DirectConnectionPutsWWANFirstWhenItRanksFirst) {
    // The manager was already made by the plugs in SetUp, so the new order needs the setup key
    // announced to take effect.
    state_.order = QStringList{"modem", "wifi"};
    state_.announce({KVGlobalIPSetupkey});
    wifi_->preferred = QStringList{"Home"};
    // Passes the rows in directly and checks only the sorting, with no scan or connection. The
    // profiles now lead; "Home" still precedes the stronger "Cafe" because it is saved.
    const QVariantList candidates = manager().wifiNetworksOrderedScanfininishedForDirectConnection(
        {wifiRow("Cafe", 2, 0, wifi_.get()), wifiRow("Home", 1, 3, wifi_.get())});
    EXPECT_EQ(namesOf(candidates), (QStringList{"Internet", "Office", "Home", "Cafe"}));
}

TEST_F(NetworkManagerWiFi, DirectConnectionWithNothingToConnectShowsTheNoDevicePanel) {
    // With the modem's radio off and no Wi-Fi rows set, there is no candidate at all. The whole
    // list of notes is compared, so the panel must be shown once and nothing else posted.
    modem_->radio = false;
    manager().getNetworksForDirectConnectionAndConnect();
    wait();
    EXPECT_EQ(notes(), std::vector<std::string>{KVShowNoDevicePanel.toStdString()});
    EXPECT_FALSE(manager().searchingWiFi());
    EXPECT_FALSE(manager().connecting());
}

// Nothing in range is no reason to leave the modem's profiles untried.
TEST_F(NetworkManagerWiFi, DirectConnectionWithNoWiFiInRangeStillTriesTheModem) {
    manager().getNetworksForDirectConnectionAndConnect();
    wait();
    // No failure was arranged for the modem, so the first dial ends the run and "Office" is not
    // requested.
    EXPECT_EQ(namesOf(modem_->requests), QStringList{"Internet"});
    EXPECT_EQ(count(KVShowNoDevicePanel.toStdString()), 0u);
}

// A joined Wi-Fi is left as it is, whichever ranks first: joining a network,
// even the one joined, would take its link down. The direct connection then
// dials the modem, and a modem that fails leaves the Wi-Fi alone too.
TEST_F(NetworkManagerWiFi, DirectConnectionBesideAJoinedWiFiDialsOnlyTheModem) {
    for (const bool wifiFirst : {true, false}) {
        SCOPED_TRACE(wifiFirst ? "Wi-Fi first" : "modem first");
        state_.order = wifiFirst ? QStringList{"wifi", "modem"} : QStringList{"modem", "wifi"};
        state_.announce({KVGlobalIPSetupkey});
        wifi_->preferred = QStringList{"Home", "Work"};
        wifi_->inRange = {wifiRow("Home", 1, 3, wifi_.get()), wifiRow("Work", 2, 3, wifi_.get())};
        wifi_->current = QStringLiteral("Home");
        wifi_->setLink(true);
        // The devices live through both passes of the loop. Without clearing, the second pass
        // would find "Internet" and "Office" twice.
        wifi_->requests.clear();
        modem_->requests.clear();
        modem_->otherwise = Outcome::FailLater;

        manager().getNetworksForDirectConnectionAndConnect();
        // Long enough for both dials to fail in turn, so the checks see the state after the last
        // candidate.
        wait(std::chrono::seconds(10));
        EXPECT_EQ(namesOf(modem_->requests), (QStringList{"Internet", "Office"}));
        EXPECT_EQ(namesOf(wifi_->requests), QStringList{});
        EXPECT_TRUE(wifi_->hasActiveLink());
        EXPECT_FALSE(manager().connecting());
    }
}

// With Wi-Fi switched off the call ends quietly: no scan, no further try announced, and not even
// the panel for a missing device.
TEST_F(NetworkManagerWiFi, DirectConnectionNeedsWiFiSwitchedOn) {
    wifi_->powered = false;
    manager().getNetworksForDirectConnectionAndConnect();
    wait();
    EXPECT_EQ(wifi_->scans, 0);
    EXPECT_TRUE(notes().empty());
}

// The place in the saved list decides, not the signal: "Work" with 1 is offered over "Home" with
// 5. "Street" is not saved and "Cafe" is not in range, so neither plays a part.
TEST_F(NetworkManagerWiFi, TheEarliestSavedNetworkInRangeIsOfferedOncePerWWANConnection) {
    wifi_->preferred = QStringList{"Work", "Home", "Cafe"};
    wifi_->inRange = {wifiRow("Home", 5, 3, wifi_.get()), wifiRow("Work", 1, 3, wifi_.get()),
                      wifiRow("Street", 4, 0, wifi_.get())};
    connectWWAN();  // primary on the modem while Wi-Fi ranks first: the search starts
    // Becoming primary only schedules the search; no scan happens until the clock moves again.
    EXPECT_EQ(wifi_->scans, 0);
    wait(std::chrono::seconds(2));
    EXPECT_EQ(wifi_->scans, 1);

    EXPECT_EQ(offers(), std::vector<std::string>{"KOVANetworkingEvent Work"});
    EXPECT_EQ(manager().nameMorePriorityWiFi(), "Work");
    // Every saved network found by the search is excluded, not just the one offered, so "Home"
    // does not follow as a second offer on the next round.
    EXPECT_EQ(manager().wifisExcluidasDeAviso(), (QStringList{"Home", "Work"}));

    // Every 10 s while Wi-Fi ranks first; both are excluded now.
    wait(std::chrono::seconds(10));
    EXPECT_EQ(wifi_->scans, 2);
    EXPECT_EQ(offers().size(), 1u);

    // The next WWAN connection may offer them again.
    modem_->disconnect();
    // Lets the next dial succeed. A new connection clears the exclusions, so "Work" is offered a
    // second time and is excluded again afterwards.
    modem_->outcomes = {Outcome::Succeed};
    ASSERT_EQ(manager().connectToProfile(rows().at(0).toMap()), 1);
    wait(std::chrono::seconds(10));
    EXPECT_TRUE(manager().wifisExcluidasDeAviso().contains("Work"));
    EXPECT_EQ(offers().size(), 2u);
}

// "Home" is saved and in range, and only its being the current network keeps it from being
// offered. A priority is the index in the saved list, so 0 is the highest; a name not in the list
// gets kNoWiFiPriority.
TEST_F(NetworkManagerWiFi, TheNetworkJoinedNowIsNotOffered) {
    wifi_->preferred = QStringList{"Home"};
    wifi_->current = QStringLiteral("Home");
    wifi_->inRange = {wifiRow("Home", 5, 3, wifi_.get())};
    connectWWAN();
    wait(std::chrono::seconds(3));
    EXPECT_TRUE(offers().empty());
    EXPECT_EQ(manager().wifiNetworkPriority("Home"), 0);
    EXPECT_EQ(manager().wifiNetworkPriority("Elsewhere"), KVNetworkManager::kNoWiFiPriority);
}

TEST_F(NetworkManagerWiFi, NoSearchWhenTheUserSkipsTheWarning) {
    // Set before the link comes up, since that is what starts the search. Thirty seconds would
    // otherwise leave room for several rounds at 10 s each.
    defaults_.set(kPNSkipWiFiWarning, plist::Value(true));
    wifi_->preferred = QStringList{"Home"};
    wifi_->inRange = {wifiRow("Home", 5, 3, wifi_.get())};
    connectWWAN();
    wait(std::chrono::seconds(30));
    EXPECT_EQ(wifi_->scans, 0);
    EXPECT_TRUE(offers().empty());
}

// Follows the scan count through both ways of stopping: 1 after connecting, 2 once the modem ranks
// first, and 3 after Wi-Fi leads again without a saved list.
TEST_F(NetworkManagerWiFi, SearchesStopWhenWWANRanksFirstOrTheSavedListIsMissing) {
    wifi_->preferred = QStringList{"Home"};
    connectWWAN();
    wait(std::chrono::seconds(2));
    EXPECT_EQ(wifi_->scans, 1) << "nothing in range: still searching again";
    state_.order = QStringList{"modem", "wifi"};
    state_.announce({KVGlobalIPSetupkey});
    wait(std::chrono::seconds(30));
    EXPECT_EQ(wifi_->scans, 2) << "the search that was due ran, then no more";

    state_.order = QStringList{"wifi", "modem"};
    state_.announce({KVGlobalIPSetupkey});  // a setup change updates the primary device: a new search
    // No list at all differs from an empty one. The search already scheduled still scans once, but
    // it is not repeated, although "Home" is now in range.
    wifi_->preferred.reset();
    wifi_->inRange = {wifiRow("Home", 5, 3, wifi_.get())};
    wait(std::chrono::seconds(30));
    EXPECT_EQ(wifi_->scans, 3);
}

// Several triggers in a row leave one search waiting, not one each.
TEST_F(NetworkManagerWiFi, RepeatedReloadsKeepOneSearch) {
    wifi_->preferred = QStringList{"Home"};
    connectWWAN();
    // Connecting has already scheduled a search, so these two calls make three triggers for a
    // single scan. The second count shows that the repeats do not multiply either: one more scan
    // in the next ten seconds.
    manager().reloadWiFiNetworks();
    manager().reloadWiFiNetworks();
    wait(std::chrono::seconds(2));
    EXPECT_EQ(wifi_->scans, 1);
    wait(std::chrono::seconds(10));
    EXPECT_EQ(wifi_->scans, 2);
}

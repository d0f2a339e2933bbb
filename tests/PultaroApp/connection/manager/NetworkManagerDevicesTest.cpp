// The network manager's device slots, primary interface, service order and
// priority questions, and its lists of available networks.

#include "NetworkManagerTestSupport.h"
#include "PultaroApp/shell/contracts/KVAvailableNetworksWindowController.h"

using namespace nmtest;

namespace {

// Each test plugs fake devices into the manager, writes services into state_ and then announces
// the changed key; the manager is questioned after that, because editing state_ alone tells it
// nothing. The setup key goes with changes to the service order, the status key with changes to
// the primary interface. Results are read from the manager's answers and from what the fakes
// recorded: delegate calls, helper requests, primary device changes and Wi-Fi scans. The order of
// plugging and announcing matters, since several tests check what one of the two does without the
// other.
class NetworkManagerDevices : public NetworkManagerTest {
  protected:
    // Services "wifi" (wlan0), "lan" (eth0) and "modem" (ppp0), in the given order.
    // Services by their kind; "place" keeps mobile broadband's place.
    void orderServices(const QStringList& order) {
        // Resets the order and the modem's place, so that a second call in the same test replaces
        // the earlier order instead of extending it. state_.interfaces is not cleared here.
        state_.order.clear();
        state_.modemPlace.reset();
        for (const QString& id : order) {
            // The place is the number of services ahead of it, and it adds no service of its own:
            // {"lan", "place", "wifi"} gives 1, between the two services.
            if (id == "place") state_.modemPlace = state_.order.size();
            if (id == "wifi") state_.addService(id, "wlan0", "AirPort");
            if (id == "lan") state_.addService(id, "eth0", "Ethernet");
            if (id == "modem") state_.addService(id, "ppp0", "Modem");
            // The hardware is the same as the modem's, so the service's own name is what has to
            // tell Bluetooth apart from mobile broadband.
            if (id == "bluetooth") state_.addService(id, "bt0", "Modem", "Bluetooth DUN");
        }
        // Announced once, after the loop, so the manager reads the finished order and not a
        // half-built one.
        state_.announce({KVGlobalIPSetupkey});
    }
};

}  // namespace

TEST(NetworkManagerTechnology, TechnologyOfAServiceInterface) {
    struct Case {
        const char* userDefinedName;
        const char* hardware;
        const char* technology;
    };
    // The user-defined name wins over the hardware: "direct IP" on AirPort hardware is WWAN, while
    // "Wi-Fi" on the same hardware is WI-FI. What neither the name nor the hardware settles, even
    // two empty strings, ends as WWAN.
    const Case cases[] = {
        {"Bluetooth DUN", "Modem", "KVBluetooth"},
        {"Bluetooth PAN", "Ethernet", "KVBluetooth"},
        {"FireWire", "Ethernet", "KVFireWire"},
        {"MBBEthernet", "Ethernet", "WWAN"},
        {"direct IP", "AirPort", "WWAN"},
        {"Corvent Wireless Modem 2", "Ethernet", "WWAN"},
        {"Wi-Fi", "AirPort", "WI-FI"},
        {"USB modem", "Modem", "WWAN"},
        {"Ethernet 1", "Ethernet", "LAN"},
        {"Thunderbolt Bridge", "Bridge", "WWAN"},
        {"", "", "WWAN"},
    };
    // The cases share one expectation, so the failure message carries the name and hardware to
    // show which row broke.
    for (const Case& c : cases) {
        EXPECT_EQ(KVNetworkManager::technologyForInterface(
                      {{KVUserDefinedNameKey, c.userDefinedName}, {KVHardwareKey, c.hardware}}),
                  c.technology)
            << c.userDefinedName << " / " << c.hardware;
    }
}

TEST_F(NetworkManagerDevices, EachSlotTakesADeviceOnlyWithTheDelegatesConsent) {
    delegate_.acceptWWANDevice = false;
    // The device itself is plugged in and stays alive; it is the slot that stays empty after the
    // refusal.
    auto refused = plug<FakeWWANDevice>(QStringLiteral("First modem"));
    EXPECT_EQ(manager().wwanDevice(), nullptr);

    delegate_.acceptWWANDevice = true;
    // On ppp1 rather than the usual ppp0, to match the "modem2" service that is made primary
    // further down.
    auto modem = plug<FakeWWANDevice>(QStringLiteral("Second modem"), QStringLiteral("ppp1"));
    auto wifi = plug<FakeWiFiDevice>();
    auto otherWifi = plug<FakeWiFiDevice>(QStringLiteral("wlan1"));
    auto lan = plug<FakeDevice>(QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0"));
    EXPECT_EQ(manager().wwanDevice(), modem);
    EXPECT_EQ(manager().wifiDevice(), wifi) << "the delegate keeps the first Wi-Fi device";
    EXPECT_EQ(manager().wifi(), wifi.get());
    EXPECT_EQ(manager().lanDevice(), lan);
    // The delegate is asked again when the slot is already filled, and that second question is
    // recorded as a replacement. The LAN and WWAN questions are filtered out by the prefix.
    EXPECT_EQ(calls_.callsStartingWith("delegate.shouldChangeWIFIDevice"),
              (std::vector<std::string>{"delegate.shouldChangeWIFIDevice",
                                        "delegate.shouldChangeWIFIDevice replacing"}));

    state_.addService("modem2", "ppp1", "Modem");
    state_.setPrimary("modem2", "ppp1");
    state_.announce({KVGlobalIPStatuskey});
    // An assertion, because the check after unplugging would mean nothing if the modem had not
    // been primary first.
    ASSERT_EQ(manager().primaryDevice(), modem.get());

    unplug(wifi);
    // Nothing is announced after this and state_ still names ppp1 as primary, so the manager has
    // to drop its primary device on the removal itself.
    unplug(modem);
    EXPECT_EQ(manager().primaryDevice(), nullptr) << "a device that left is no longer primary";
    EXPECT_EQ(manager().wifiDevice(), nullptr);
    EXPECT_EQ(manager().wwanDevice(), nullptr);
    EXPECT_EQ(manager().wwanModem(), nullptr);
    EXPECT_EQ(manager().lanDevice(), lan);
}

// The priority answers with no service order: an empty list answers yes
// everywhere; a modem alone stands first.
TEST_F(NetworkManagerDevices, PriorityWithoutServiceOrder) {
    auto wifi = plug<FakeWiFiDevice>();
    // The Wi-Fi device is present, but no service names wlan0, so it has no rank.
    EXPECT_TRUE(manager().prioritizedDevices().empty());
    // With an empty list both directions answer yes, so a yes to one question does not imply a no
    // to the opposite one.
    EXPECT_TRUE(manager().isWWANmorePriorityThan(KVWIFITechnology));
    EXPECT_TRUE(manager().isWiFimorePriorityThan(KVWWANTechnology));
    EXPECT_TRUE(manager().isWiFimorePriorityThanWWAN());
    EXPECT_EQ(manager().firstTechnologyUsingPriority(), "WI-FI");

    // Unlike Wi-Fi, a modem needs no service to be ranked. The list now holds the modem and not
    // the Wi-Fi device, which turns the Wi-Fi answer to no.
    auto modem = plug<FakeWWANDevice>();
    EXPECT_EQ(manager().prioritizedDevices(), std::vector<KVNetworkDevice*>{modem.get()});
    EXPECT_FALSE(manager().isWiFimorePriorityThanWWAN());
    // The list's single entry is the modem, yet the answer is WI-FI: below two devices the method
    // gives this default and does not look at the entry.
    EXPECT_EQ(manager().firstTechnologyUsingPriority(), "WI-FI") << "fewer than two devices";

    // The order that follows puts Wi-Fi ahead of the modem, so the powered-off radio is what makes
    // the answer no.
    wifi->powered = false;
    orderServices({"wifi", "modem"});
    EXPECT_FALSE(manager().isWiFimorePriorityThanWWAN()) << "the radio is off";
}

TEST_F(NetworkManagerDevices, PriorityFollowsTheServiceOrder) {
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    auto lan = plug<FakeDevice>(QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0"));

    // The devices were plugged in as modem, Wi-Fi, Ethernet. The expected list is the reverse, so
    // it can't come from the order of arrival.
    orderServices({"lan", "wifi", "modem"});
    EXPECT_EQ(manager().prioritizedDevices(), (std::vector<KVNetworkDevice*>{lan.get(), wifi.get(), modem.get()}));
    EXPECT_EQ(manager().firstTechnologyUsingPriority(), "LAN");
    EXPECT_TRUE(manager().isWiFimorePriorityThanWWAN());
    EXPECT_FALSE(manager().isWiFimorePriorityThan(KVLANTechnology));
    EXPECT_FALSE(manager().isWWANmorePriorityThan(KVLANTechnology));
    EXPECT_FALSE(manager().isWWANmorePriorityThan(KVWIFITechnology));
    // The lower-ranked device is passed first, to show that rank decides and not the argument's
    // position.
    EXPECT_EQ(manager().highestPriorityDeviceAmong(modem.get(), wifi.get()), wifi.get());

    orderServices({"modem", "wifi"});
    // The Ethernet device is still plugged in but drops out, since this order has no service for
    // eth0.
    EXPECT_EQ(manager().prioritizedDevices(), (std::vector<KVNetworkDevice*>{modem.get(), wifi.get()}));
    EXPECT_TRUE(manager().isWWANmorePriorityThan(KVWIFITechnology));
    EXPECT_FALSE(manager().isWiFimorePriorityThanWWAN());
    EXPECT_EQ(manager().firstTechnologyUsingPriority(), "WWAN");
    // An unranked device loses to a ranked one, whichever argument it is.
    EXPECT_EQ(manager().highestPriorityDeviceAmong(lan.get(), wifi.get()), wifi.get());
    EXPECT_EQ(manager().highestPriorityDeviceAmong(lan.get(), nullptr), nullptr) << "no service names eth0";

    // A service order that never names the modem puts it first.
    orderServices({"wifi", "lan"});
    // A missing service affects the devices differently: the modem moves to the front, whereas the
    // Ethernet device was left out when its service was missing above.
    EXPECT_EQ(manager().prioritizedDevices(), (std::vector<KVNetworkDevice*>{modem.get(), wifi.get(), lan.get()}));
}

// Saved before the modem's first service, mobile broadband keeps the place
// the user gave it: the pane lists it there, the modem ranks there, and the
// place goes back to the helper as it came.
TEST_F(NetworkManagerDevices, MobileBroadbandsPlaceStandsForTheModemUntilItHasAService) {
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    auto lan = plug<FakeDevice>(QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0"));
    orderServices({"lan", "place", "wifi"});

    const QVariantList ordered = manager().orderedInterfaces();
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].toMap().value("serviceID").toString(), "lan");
    // Compared as a whole map: the place's row holds the technology and nothing else, so code
    // reading these rows can't count on a serviceID.
    EXPECT_EQ(ordered[1], QVariant(QVariantMap{{QStringLiteral("technology"), QStringLiteral("WWAN")}}));
    EXPECT_EQ(ordered[2].toMap().value("serviceID").toString(), "wifi");
    // The modem has no service here either, but the saved place overrides the rule that would put
    // it first, and it ranks between Ethernet and Wi-Fi.
    EXPECT_EQ(manager().prioritizedDevices(),
              (std::vector<KVNetworkDevice*>{lan.get(), modem.get(), wifi.get()}));
    EXPECT_FALSE(manager().isWiFimorePriorityThanWWAN());
    EXPECT_FALSE(manager().isWWANmorePriorityThan(KVLANTechnology));

    // The key is "Technology" in what is sent back, but "technology" in the rows that
    // orderedInterfaces() returns. The two spellings are not interchangeable.
    const QVariantMap place{{QStringLiteral("Technology"), QStringLiteral("WWAN")}};
    // The place travels as a dictionary among plain service ids, and must reach the helper at the
    // same position in the list.
    EXPECT_TRUE(manager().changeServiceOrder({"wifi", place, "lan"}));
    ASSERT_EQ(helperRequests_.size(), 1u);
    EXPECT_EQ(
        helperRequests_[0].at("ServiceOrder"),
        plist::Value(plist::Array{"wifi", plist::Dictionary{{"Technology", plist::Value("WWAN")}}, "lan"}));
}

TEST_F(NetworkManagerDevices, OrderedInterfacesFollowTheServiceOrder) {
    orderServices({"bluetooth", "wifi", "lan"});
    const QVariantList ordered = manager().orderedInterfaces();
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].toMap().value("serviceID").toString(), "bluetooth");
    // The technology comes from the service's name, "Bluetooth DUN"; by its Modem hardware alone
    // it would read as WWAN.
    EXPECT_EQ(ordered[0].toMap().value("technology").toString(), "KVBluetooth");
    EXPECT_EQ(ordered[1].toMap().value("technology").toString(), "WI-FI");
    EXPECT_EQ(ordered[2].toMap().value("DeviceName").toString(), "eth0");
    // A service without an interface entity is left out.
    state_.order.prepend("orphan");
    // The order now has four ids, but "orphan" was put there without an interface entry, so three
    // rows remain.
    state_.announce({KVGlobalIPSetupkey});
    EXPECT_EQ(manager().orderedInterfaces().size(), 3);
}

// The cables and Wi-Fi the device watchers find are part of the priority
// before the system has a service for them: they follow the services, each
// once, and leave with their device; an order that places one sends its
// device name for the helper to give it a service.
TEST_F(NetworkManagerDevices, LinksWithoutAServiceFollowTheServiceOrder) {
    orderServices({"modem", "lan"});
    int announced = 0;
    // Connected after orderServices(), so the count covers what the plugging below causes and
    // nothing from the setup.
    QObject::connect(&manager(), &KVNetworkManager::orderedInterfacesChanged, [&announced] { ++announced; });
    plug<FakeDevice>(QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0"));  // served
    auto cable = plug<FakeDevice>(QStringLiteral("Ethernet 2"), KVLANTechnology, QStringLiteral("eth1"));
    plug<FakeWiFiDevice>();
    plug<FakeWWANDevice>();
    plug<FakeDevice>(QStringLiteral("Ethernet 3"), KVLANTechnology, QString());  // no interface
    // Five devices were plugged in. The ones on eth0 and the modem's interface already have
    // services, and the last has no interface name to list, which leaves eth1 and wlan0.
    EXPECT_EQ(announced, 2) << "a cable and a Wi-Fi device without a service";

    // Builds the complete row expected for a link without a service. Comparing whole maps also
    // proves that no serviceID is present.
    auto entry = [](const QString& deviceName, const QString& hardware, const QString& technology) {
        return QVariant(QVariantMap{{QStringLiteral("DeviceName"), deviceName},
                                    {QStringLiteral("Hardware"), hardware},
                                    {QStringLiteral("technology"), technology}});
    };
    QVariantList ordered = manager().orderedInterfaces();
    ASSERT_EQ(ordered.size(), 4);
    EXPECT_EQ(ordered[0].toMap().value("serviceID").toString(), "modem");
    EXPECT_EQ(ordered[1].toMap().value("serviceID").toString(), "lan");
    // The two service rows come first, then the links without one.
    EXPECT_EQ(ordered[2], entry("eth1", "Ethernet", "LAN"));
    EXPECT_EQ(ordered[3], entry("wlan0", "AirPort", "WI-FI"));

    unplug(cable);
    ordered = manager().orderedInterfaces();
    ASSERT_EQ(ordered.size(), 3);
    // With the cable gone, the Wi-Fi row moves up from index 3 to index 2.
    EXPECT_EQ(ordered[2], entry("wlan0", "AirPort", "WI-FI"));

    // Once the helper gave the Wi-Fi a service, the service stands for it.
    orderServices({"wifi", "modem", "lan"});
    ordered = manager().orderedInterfaces();
    // Wi-Fi now appears through its service alone. If its device row were still added as well,
    // there would be four rows.
    ASSERT_EQ(ordered.size(), 3);
    EXPECT_EQ(ordered[0].toMap().value("serviceID").toString(), "wifi");

    // The entry is passed with its Hardware key, but the helper receives just the DeviceName. The
    // cable on eth1 was unplugged earlier, and the request still goes through.
    EXPECT_TRUE(
        manager().changeServiceOrder({QVariantMap{{QStringLiteral("DeviceName"), QStringLiteral("eth1")},
                                                  {QStringLiteral("Hardware"), "Ethernet"}},
                                      "modem"}));
    ASSERT_EQ(helperRequests_.size(), 1u);
    EXPECT_EQ(helperRequests_[0].at("ServiceOrder"),
              plist::Value(plist::Array{plist::Dictionary{{"DeviceName", plist::Value("eth1")}},
                                        plist::Value("modem")}));
}

TEST_F(NetworkManagerDevices, PrimaryDeviceFollowsThePrimaryInterface) {
    orderServices({"modem", "wifi", "lan", "bluetooth"});
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    // Services and devices are both there, but no primary interface has been set, so there is
    // nothing to match them against.
    EXPECT_EQ(manager().primaryDevice(), nullptr);

    state_.setPrimary("modem", "ppp0");
    state_.announce({KVGlobalIPStatuskey});
    EXPECT_EQ(manager().primaryDevice(), modem.get());

    state_.setPrimary("wifi", "wlan0");
    state_.announce({KVGlobalIPStatuskey});
    EXPECT_EQ(manager().primaryDevice(), wifi.get());
    // Becoming primary makes the manager ask the Wi-Fi device for its network name once.
    EXPECT_EQ(wifi->ssidUpdates, 1);

    // A Bluetooth service belongs to no device: nothing is posted.
    const std::size_t posted = primaryChanges().size();
    state_.setPrimary("bluetooth", "bt0");
    state_.announce({KVGlobalIPStatuskey});
    // The old primary is cleared even though no change is posted, so a listener that relies on
    // postings alone won't learn of this step.
    EXPECT_EQ(manager().primaryDevice(), nullptr);
    EXPECT_EQ(primaryChanges().size(), posted);

    // No primary service at all.
    state_.state.reset();
    state_.announce({KVGlobalIPStatuskey});
    const std::vector<std::string> changes = primaryChanges();
    // Unlike the Bluetooth case, the loss of the primary service is posted, with "(none)" in place
    // of a device name.
    EXPECT_EQ(changes.back(), "(none)");
    // The modem was primary for one stretch, so its name must appear once in the whole history,
    // not again with later changes.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "Modem"), 1);
}

TEST_F(NetworkManagerDevices, OnlyARealChangeUpdatesThePrimaryDevice) {
    orderServices({"modem"});
    auto modem = plug<FakeWWANDevice>();
    state_.setPrimary("modem", "ppp0");
    state_.announce({KVGlobalIPStatuskey});
    // Taken after the modem became primary, so the checks below count from there.
    const std::size_t posted = primaryChanges().size();

    state_.announce({KVGlobalIPStatuskey});
    EXPECT_EQ(primaryChanges().size(), posted) << "the same state again";
    state_.announce({KVGlobalIPSetupkey});
    EXPECT_EQ(primaryChanges().size(), posted + 1) << "a setup change always counts";
    // Both keys in one announcement give one posting, not one per key.
    state_.announce({KVGlobalIPStatuskey, KVGlobalIPSetupkey});
    EXPECT_EQ(primaryChanges().size(), posted + 2);
}

TEST_F(NetworkManagerDevices, AnEthernetDeviceWithALinkTakesThePlaceOfOneWithout) {
    orderServices({"lan"});
    // Written into state_ by hand because orderServices() knows a single Ethernet service, the one
    // on eth0.
    state_.interfaces.insert("lan2", {{KVDeviceNameKey, "eth1"}, {KVHardwareKey, "Ethernet"}});
    state_.order << "lan2";
    auto unlinked = plug<FakeDevice>(QStringLiteral("Ethernet"), KVLANTechnology, QStringLiteral("eth0"));
    // From here on the delegate refuses, so the new device can't enter the slot simply by being
    // plugged in.
    delegate_.acceptLANDevice = false;
    auto linked = plug<FakeDevice>(QStringLiteral("Ethernet 2"), KVLANTechnology, QStringLiteral("eth1"));
    linked->setLink(true);
    // Having a link is not enough by itself; the slot keeps the first device until the primary
    // interface changes.
    EXPECT_EQ(manager().lanDevice(), unlinked);

    state_.setPrimary("lan2", "eth1");
    state_.announce({KVGlobalIPStatuskey});
    // The delegate's flag is still false. The slot moves because eth1 became the primary interface
    // and its device has the link that the current one lacks.
    EXPECT_EQ(manager().lanDevice(), linked);
    EXPECT_EQ(manager().primaryDevice(), linked.get());
}

TEST_F(NetworkManagerDevices, WithoutNetworkStateTheManagerStillWorks) {
    // A separate manager, local to this test, that shares the fixture's devices and services but
    // gets a null network state. Its name hides the fixture's manager().
    KVNetworkManager manager(*deviceManager_, KVNetworkManagerServices{scheduler_, center_, defaults_, toasts_, nullptr, {}, {}, {}, {}});
    EXPECT_FALSE(manager.startPrimaryInterfaceMonitoring());
    EXPECT_EQ(manager.primaryDevice(), nullptr);
    EXPECT_TRUE(manager.orderedInterfaces().isEmpty());
    // With no state there is no ranking, and the empty list answers yes as it does without a
    // service order.
    EXPECT_TRUE(manager.isWWANmorePriorityThan(KVLANTechnology));
}

TEST_F(NetworkManagerDevices, ChangingTheServiceOrderRunsTheHelperAndPauses) {
    const auto before = scheduler_.clock().now();
    EXPECT_TRUE(manager().changeServiceOrder({"wifi", "modem"}));
    // The time is read from the scheduler's clock, and there is no wait() in between: the
    // one-second pause happens inside the call, before it returns.
    EXPECT_EQ(scheduler_.clock().now() - before, std::chrono::seconds(1));
    ASSERT_EQ(helperRequests_.size(), 1u);
    const plist::Dictionary& request = helperRequests_[0];
    EXPECT_EQ(*request.at("cmd").asString(), "changeServiceOrder");
    const plist::Array& order = *request.at("ServiceOrder").asArray();
    // Asserted, because the next line indexes the second entry.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(*order[1].asString(), "modem");

    // When the helper reports a failure status, the caller gets false.
    helperStatus_ = -60006;
    EXPECT_FALSE(manager().changeServiceOrder({"modem"}));
}

// ---- Network lists ----

TEST_F(NetworkManagerDevices, WWANRowsFollowTheUsersOrderAndSkipUnknownNames) {
    profiles_.add("Internet", "internet.apn");
    profiles_.add("Office", "office.apn");
    // "Gone" has no profile behind it, as after a deletion that left the order untouched. It must
    // be skipped without disturbing the entries around it.
    profiles_.order = QStringList{"Office", "Gone", "Internet"};
    auto modem = plug<FakeWWANDevice>();
    modem->signal = 3;

    const QVariantList ordered = manager().wwanAvailableNetworksOrdered();
    EXPECT_EQ(namesOf(ordered), (QStringList{"Office", "Internet"}));
    const QVariantMap row = ordered[0].toMap();
    EXPECT_EQ(row.value("longAPN").toString(), "office.apn");
    EXPECT_EQ(row.value("modemScript").toString(), "PNGPRS");
    // The row carries the script twice, as a bare name and as the full path.
    EXPECT_EQ(row.value("originalModemScript").toString(), "/resources/modem-scripts/PNGPRS");
    EXPECT_EQ(row.value("signal").toString(), "3");
    EXPECT_EQ(row.value("technology").toString(), "WWAN");
    // A row can be traced back to its device, so it is enough on its own to say which modem a
    // request is for.
    EXPECT_EQ(manager().deviceOfRequest(row), modem);
    // The unordered list ignores the user's order: Internet comes first here, Office in the
    // ordered one.
    EXPECT_EQ(namesOf(manager().wwanAvailableNetworks()), (QStringList{"Internet", "Office"}));

    // The modem is still plugged in and the profiles still exist; the radio being off is enough to
    // empty both lists.
    modem->radio = false;
    EXPECT_TRUE(manager().wwanAvailableNetworksOrdered().isEmpty());
    EXPECT_TRUE(manager().wwanAvailableNetworks().isEmpty());
}

TEST_F(NetworkManagerDevices, DisplayRowsMarkTheConnectedProfile) {
    profiles_.add("Internet");
    profiles_.add("Office");
    auto modem = plug<FakeWWANDevice>();
    modem->image.clear();
    // Connects the second row, Office. The link comes up during wait(), so the rows must be built
    // after it to show the connection.
    ASSERT_EQ(manager().connectToProfile(rows().at(1).toMap()), 1);
    wait();
    ASSERT_TRUE(modem->hasActiveLink());

    QVariantList ordered;
    QVariantList display;
    // One call fills both lists: plain rows in the first, rows prepared for the window in the
    // second.
    manager().wwanAvailableNetworkscompleteOrdered(&ordered, &display);
    ASSERT_EQ(display.size(), 2);
    const QVariantMap idle = display[0].toMap();
    const QVariantMap connected = display[1].toMap();
    // The display alias has " 3G" added to the profile name, while the plain rows checked at the
    // end keep the name as it is. Use the plain rows to look up a profile.
    EXPECT_EQ(idle.value("alias").toString(), "Internet 3G");
    EXPECT_EQ(idle.value("signalImage").toString(), "05_icn_cobertura_3G");
    EXPECT_FALSE(idle.value("isConnected").toBool());
    // Despite its key, this field shows the connection status in WWAN rows. The padding spaces are
    // part of the value and are compared exactly.
    EXPECT_EQ(idle.value("securityMode").toString(), "        ");
    EXPECT_EQ(idle.value("tooltip").toString(), "window.available.networks.network.tooltip.disconnected");
    EXPECT_TRUE(connected.value("isConnected").toBool());
    EXPECT_EQ(connected.value("securityMode").toString(), "Status.connected   ");
    EXPECT_EQ(namesOf(ordered), (QStringList{"Internet", "Office"}));
}

TEST_F(NetworkManagerDevices, WiFiRowsBySignalThenAliasWithSavedNetworksInTheirOrder) {
    auto wifi = plug<FakeWiFiDevice>();
    // The saved order deliberately differs from the signal order: Gamma is first here but has the
    // weakest signal in the scan.
    wifi->preferred = QStringList{"Gamma", "beta"};
    const QVariantList scan{wifiRow("beta", 3, 3, wifi.get()), wifiRow("Alpha", 3, 3, wifi.get()),
                            wifiRow("Gamma", 1, 3, wifi.get()), wifiRow("Delta", 5, 0, wifi.get())};
    QVariantList saved;
    const QVariantList sorted = manager().reorderArrayWifiNetworks(scan, &saved);
    // Delta leads with signal 5, Alpha and beta tie at 3 and go by name, and Gamma is last with 1.
    // Saved networks stay in this list too.
    EXPECT_EQ(namesOf(sorted), (QStringList{"Delta", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(namesOf(saved), (QStringList{"Gamma", "beta"}));
}

namespace {

// Keeps the latest list handed over by each callback, so a later search overwrites an earlier one.
// runModal() does nothing, which lets the test run on without a user closing the window.
class RecordingWindow final : public KVAvailableNetworksWindowController {
  public:
    void availableNetworkSearchFinishedWithResult(const QVariantList& list) override { display = list; }
    void availableNetworkSearchFinishedWithResultForTool(const QVariantList& list) override { dial = list; }
    void runModal() override {}
    QVariantList display;
    QVariantList dial;
};

}  // namespace

TEST_F(NetworkManagerDevices, TheAvailableNetworksWindowGetsWiFiFirstWhenItRanksFirst) {
    profiles_.add("Internet");
    auto modem = plug<FakeWWANDevice>();
    auto wifi = plug<FakeWiFiDevice>();
    wifi->preferred = QStringList{"Home"};
    // Cafe has the stronger signal, 5 against 2, so Home can come first only because it is a saved
    // network.
    wifi->inRange = {wifiRow("Cafe", 5, 0, wifi.get()), wifiRow("Home", 2, 3, wifi.get())};
    orderServices({"wifi", "modem"});

    auto window = std::make_shared<RecordingWindow>();
    manager().availableNetworksOrderedWhenFinished(window);
    // The search is still running when the call returns; the lists are delivered during wait().
    EXPECT_TRUE(manager().searchingWiFi());
    EXPECT_EQ(wifi->scans, 1);
    wait();
    EXPECT_FALSE(manager().searchingWiFi());
    // Wi-Fi rows form one block and WWAN rows another. Ranking decides which block comes first.
    EXPECT_EQ(namesOf(window->dial), (QStringList{"Home", "Cafe", "Internet"}));
    ASSERT_EQ(window->display.size(), 3);
    EXPECT_EQ(window->display[2].toMap().value("alias").toString(), "Internet 3G");

    orderServices({"modem", "wifi"});
    manager().availableNetworksOrderedWhenFinished(window);
    wait();
    // The blocks swap, but Home still precedes Cafe inside the Wi-Fi block.
    EXPECT_EQ(namesOf(window->dial), (QStringList{"Internet", "Home", "Cafe"}));

    // Wi-Fi off: no scan, the WWAN rows at once.
    wifi->powered = false;
    manager().availableNetworksOrderedWhenFinished(window);
    // Checked without wait(): with no scan to wait for, the window is served during the call.
    EXPECT_EQ(namesOf(window->dial), QStringList{"Internet"});
    // Two scans from the two searches above, and none added by this one.
    EXPECT_EQ(wifi->scans, 2);
}

TEST_F(NetworkManagerDevices, AppNameTabLabelCutsBeforeLatam) {
    // The cut leaves the space before the removed word, so the expected label ends in a space.
    EXPECT_EQ(manager().appNameTabLabel(), "Pultaro Norvane ");
}


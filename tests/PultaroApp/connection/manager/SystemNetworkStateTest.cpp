// The network manager's view of the system over an in-memory dynamic store
// and a network-preferences store in a temporary root.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <map>

#include "NetworkManagerTestSupport.h"
#include "PultaroApp/connection/manager/KVSystemNetworkState.h"
#include "platform/dynamicstore/InMemoryDynamicStore.h"
#include "platform/netprefs/Store.h"
#include "support/TempFolder.h"

namespace {

using nmtest::FakeDevice;

// One network service to be written; the id doubles as the service's user-defined name.
struct Service {
    std::string id;
    std::string deviceName;  // empty: no interface entity
    std::string hardware;
};

// A dial-up service's name and access point name.
struct Dialup {
    std::string name;
    std::string apn;
};

// The current set "1" with the services in this order.
void writePreferences(const std::string& root, const std::vector<Service>& services,
                      std::vector<std::string> order = {}, const std::map<std::string, Dialup>& dialups = {}) {
    // Three parts are filled side by side and must agree: the services with their entities, the
    // links from the set to them, and the order of ids.
    plist::Dictionary links;
    plist::Dictionary networkServices;
    plist::Array serviceOrder;
    for (const Service& service : services) {
        // The set does not hold the service itself but a path to it, such as "/NetworkServices/A"
        // for id "A".
        links[service.id] = plist::Dictionary{{"__LINK__", "/NetworkServices/" + service.id}};
        plist::Dictionary entities{{"UserDefinedName", service.id}};
        if (!service.deviceName.empty()) {
            entities["Interface"] = plist::Dictionary{{"DeviceName", service.deviceName},
                                                      {"Hardware", service.hardware},
                                                      {"UserDefinedName", service.hardware}};
        }
        // The login entries are written so that a test can show that they are not passed on with
        // the name and the access point.
        if (const auto dialup = dialups.find(service.id); dialup != dialups.end()) {
            entities["PPP"] = plist::Dictionary{{"UserDefinedName", dialup->second.name},
                                                {"CommRemoteAddress", dialup->second.apn},
                                                {"AuthName", "user"},
                                                {"AuthPassword", "secret"}};
        }
        networkServices[service.id] = std::move(entities);
        // The listing order is used only when no order is given. A given order replaces it
        // entirely and may name ids that have no service, as {"A", "gone"} does.
        if (order.empty()) serviceOrder.emplace_back(service.id);
    }
    for (const std::string& id : order) serviceOrder.emplace_back(id);
    netprefs::Store store(root, "test");
    // The lock is taken before editing and held until after the commit. A failed assertion leaves
    // only this helper, so the calling test goes on.
    ASSERT_EQ(store.lock(true), 0);
    // Replaces the whole content, so a second call on the same root keeps nothing of the first.
    store.edit() = plist::Value(plist::Dictionary{
        {"CurrentSet", "/Sets/1"},
        {"NetworkServices", std::move(networkServices)},
        {"Sets", plist::Dictionary{{"1", plist::Dictionary{{"Network",
                                                             plist::Dictionary{{"Global", plist::Dictionary{{"IPv4",
                                                                   plist::Dictionary{{"ServiceOrder", std::move(serviceOrder)}}}}},
                                                                               {"Service", std::move(links)}}}}}}},
    });
    ASSERT_EQ(store.commit(), 0);
    store.unlock();
}

// Stores the interface name alone, with no service. The state under test has to find the service
// itself, from the preferences or the link lookup.
void setPrimaryInterface(platform::InMemoryDynamicStore& store, const std::string& name) {
    store.set(platform::kGlobalIPv4StateKey, plist::Dictionary{{platform::kPrimaryInterfaceName, name}});
}

TEST(SystemNetworkState, ReadsOrderInterfacesAndMapsThePrimaryInterfaceToItsService) {
    TempFolder root;
    writePreferences(root.path(), {{"B", "wlan0", "AirPort"}, {"A", "eth0", "Ethernet"}, {"M", "ttyUSB2", "Modem"},
                                   {"X", "", ""}});
    auto store = std::make_shared<platform::InMemoryDynamicStore>();
    KVSystemNetworkState state(store, root.path());

    // "X" stays in the order although it has no interface; only serviceInterface tells the
    // difference.
    EXPECT_EQ(state.serviceOrder(), (QStringList{"B", "A", "M", "X"}));
    const std::optional<QVariantMap> wifi = state.serviceInterface("B");
    ASSERT_TRUE(wifi);
    EXPECT_EQ(wifi->value(KVDeviceNameKey).toString(), "wlan0");
    EXPECT_EQ(wifi->value(KVHardwareKey).toString(), "AirPort");
    EXPECT_FALSE(state.serviceInterface("X")) << "a service without an interface entity";
    EXPECT_FALSE(state.serviceInterface("nothing"));

    EXPECT_FALSE(state.globalIPv4State()) << "no primary interface";
    setPrimaryInterface(*store, "eth0");
    std::optional<QVariantMap> global = state.globalIPv4State();
    ASSERT_TRUE(global);
    EXPECT_EQ(global->value(KVPrimaryInterfaceKey).toString(), "eth0");
    // The store named just "eth0"; "A" comes from the service whose interface has that device
    // name.
    EXPECT_EQ(global->value(KVPrimaryServiceKey).toString(), "A");
    // A link no service names (a dial-up daemon's) has no primary service,
    // unless the running dial-up connections know it as theirs.
    setPrimaryInterface(*store, "ppp0");
    global = state.globalIPv4State();
    ASSERT_TRUE(global);
    EXPECT_FALSE(global->contains(KVPrimaryServiceKey));
    // Covers the lookup's three answers: "M" exists in the preferences, "gone" does not, and the
    // last is empty. Only the first may become the primary service.
    const std::pair<QString, QString> links[] = {{"ppp0", "M"}, {"ppp1", "gone"}, {"ppp2", ""}};
    state.setLinkServiceLookup([&](const QString& name) {
        for (const auto& [link, service] : links) {
            if (link == name) return service;
        }
        // An empty string is how the lookup says that it does not know the link.
        return QString();
    });
    EXPECT_EQ(state.globalIPv4State()->value(KVPrimaryServiceKey).toString(), "M");
    for (const char* unknown : {"ppp1", "ppp2"}) {
        setPrimaryInterface(*store, unknown);
        EXPECT_FALSE(state.globalIPv4State()->contains(KVPrimaryServiceKey))
            << unknown << ": a service the preferences do not have, or none";
    }
    // The lookup is still installed here, but an interface the preferences name keeps its service
    // from there.
    setPrimaryInterface(*store, "eth0");
    EXPECT_EQ(state.globalIPv4State()->value(KVPrimaryServiceKey).toString(), "A") << "the preferences come first";
}

// Mobile broadband's place, kept in the order before the modem has a
// service, is told as the number of services before it.
TEST(SystemNetworkState, TellsWhereTheOrderKeepsMobileBroadbandsPlace) {
    TempFolder root;
    writePreferences(root.path(), {{"B", "wlan0", "AirPort"}, {"A", "eth0", "Ethernet"}});
    KVSystemNetworkState state(std::make_shared<platform::InMemoryDynamicStore>(), root.path());
    // An order made up of service ids alone keeps no place, which is nullopt and not 0; 0 would
    // mean a place before the first service.
    EXPECT_EQ(state.mobileBroadbandPlace(), std::nullopt);
    {
        // The store lives only in this block, so it is gone before the state reads the preferences
        // again.
        netprefs::Store store(root.path(), "test");
        ASSERT_EQ(store.lock(true), 0);
        // Puts a dictionary between two ids. The order read back leaves it out and gives A, B,
        // while its place is 1 because one service, A, stands before it.
        store.edit().find("Sets")->find("1")->find("Network")->find("Global")->find("IPv4")->set(
            "ServiceOrder", plist::Array{"A", plist::Dictionary{{"Technology", plist::Value("WWAN")}}, "B"});
        ASSERT_EQ(store.commit(), 0);
    }
    EXPECT_EQ(state.serviceOrder(), (QStringList{"A", "B"}));
    EXPECT_EQ(state.mobileBroadbandPlace(), qsizetype{1});
}

// A dial-up service tells which profile it was written for: its name and
// access point name, and nothing else of its PPP entity.
TEST(SystemNetworkState, ADialupServiceGivesItsNameAndAccessPointOnly) {
    TempFolder root;
    writePreferences(root.path(), {{"M", "ttyUSB2", "Modem"}, {"A", "eth0", "Ethernet"}, {"N", "ttyUSB3", "Modem"}}, {},
                     {{"M", {"Home", "home.apn"}}, {"N", {"", "only.apn"}}});
    KVSystemNetworkState state(std::make_shared<platform::InMemoryDynamicStore>(), root.path());
    const std::optional<QVariantMap> ppp = state.servicePPP("M");
    ASSERT_TRUE(ppp);
    // Compares the whole map, so a login entry slipping through would fail the test.
    EXPECT_EQ(*ppp, (QVariantMap{{KVUserDefinedNameKey, "Home"}, {KVCommRemoteAddressKey, "home.apn"}}));
    // An empty name does not hold the entity back: the access point name still comes through.
    EXPECT_EQ(state.servicePPP("N")->value(KVUserDefinedNameKey).toString(), "");
    EXPECT_EQ(state.servicePPP("N")->value(KVCommRemoteAddressKey).toString(), "only.apn");
    // A service without a PPP entity and an id without a service both read as nullopt.
    EXPECT_FALSE(state.servicePPP("A")) << "no PPP entity";
    EXPECT_FALSE(state.servicePPP("gone"));
}

TEST(SystemNetworkState, MissingOrDamagedPreferencesReadAsNoServices) {
    TempFolder root;
    auto store = std::make_shared<platform::InMemoryDynamicStore>();
    KVSystemNetworkState state(store, root.path());
    // Nothing has been written to the root yet, so a missing preferences file reads as an empty
    // order.
    EXPECT_TRUE(state.serviceOrder().isEmpty());
    setPrimaryInterface(*store, "eth0");
    // The interface is still reported without preferences; only the service is left out.
    EXPECT_FALSE(state.globalIPv4State()->contains(KVPrimaryServiceKey));

    // The order names a service that has gone.
    writePreferences(root.path(), {{"A", "eth0", "Ethernet"}}, {"A", "gone"});
    // The order is given as written, without dropping ids that have no service, so callers must
    // expect serviceInterface to come back empty.
    EXPECT_EQ(state.serviceOrder(), (QStringList{"A", "gone"}));
    EXPECT_FALSE(state.serviceInterface("gone"));
    EXPECT_EQ(state.globalIPv4State()->value(KVPrimaryServiceKey).toString(), "A") << "read again once replaced";

    // Overwrites the file directly with a plist cut off in the middle, which the store's own
    // commit would not produce. The damaged file must read as no services rather than as the last
    // good order.
    std::FILE* file = std::fopen(netprefs::Store(root.path()).filePath().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<plist><dict><key>CurrentSet", file);
    std::fclose(file);
    EXPECT_TRUE(state.serviceOrder().isEmpty());
}

TEST(SystemNetworkState, WatchingReportsThePrimaryAndTheSetupKeys) {
    int argc = 1;
    // Qt keeps referring to argc and argv for the life of the application object, so they are
    // declared before it and outlive it. The application itself is needed for the event loop used
    // further down.
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TempFolder root;
    writePreferences(root.path(), {{"A", "eth0", "Ethernet"}, {"B", "wlan0", "AirPort"}});
    auto store = std::make_shared<platform::InMemoryDynamicStore>();
    KVSystemNetworkState state(store, root.path());
    std::vector<QStringList> heard;
    ASSERT_TRUE(state.startWatching([&](const QStringList& keys) { heard.push_back(keys); }));

    setPrimaryInterface(*store, "wlan0");
    // No events have been processed yet: a change in the dynamic store is reported during the call
    // that makes it.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], QStringList{KVGlobalIPStatuskey});

    // The services stay the same and only their order is swapped, which is enough for a setup
    // report.
    writePreferences(root.path(), {{"A", "eth0", "Ethernet"}, {"B", "wlan0", "AirPort"}}, {"B", "A"});
    QElapsedTimer waited;
    waited.start();
    // Changes to the preferences arrive through the event loop, so it has to be run here. The loop
    // ends at the second report or after 5 s of real time, and the assertion below then tells
    // which it was.
    while (heard.size() < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], QStringList{KVGlobalIPSetupkey});

    state.stopWatching();
    setPrimaryInterface(*store, "eth0");
    // Still two: the change after stopWatching is not reported.
    EXPECT_EQ(heard.size(), 2u);
}

// Runs the same fixture with a KVSystemNetworkState in place of state_, so that the manager and
// the system's view are tested together.
class SystemNetworkStateManager : public nmtest::NetworkManagerTest {};

TEST_F(SystemNetworkStateManager, PrimaryDeviceAndOrderFollowTheSystem) {
    TempFolder root;
    writePreferences(root.path(), {{"W", "wlan0", "AirPort"}, {"L", "eth0", "Ethernet"}});
    auto store = std::make_shared<platform::InMemoryDynamicStore>();
    KVSystemNetworkState state(store, root.path());
    // Must come before plug, which makes the manager with whatever source is set at that time.
    stateSource_ = &state;
    // The last argument matches the device name of service "L"; that is how the primary interface
    // "eth0" leads to this device.
    auto lan = plug<FakeDevice>(QStringLiteral("LAN (/dev/eth0)"), KVLANTechnology, QStringLiteral("eth0"));
    lan->setLink(true);
    wait();
    ASSERT_EQ(manager().lanDevice(), lan);
    // An active link is not enough to be primary: the system has not named a primary interface
    // yet.
    EXPECT_EQ(manager().primaryDevice(), nullptr);

    setPrimaryInterface(*store, "eth0");
    // No wait is needed, because the store's change reaches the manager through the watch handler
    // before the call returns.
    EXPECT_EQ(manager().primaryDevice(), lan.get());
    const QVariantList ordered = manager().orderedInterfaces();
    ASSERT_EQ(ordered.size(), 2);
    // The order comes from the preferences: "W" is listed first even though no Wi-Fi device was
    // plugged in.
    EXPECT_EQ(ordered[0].toMap().value("technology").toString(), "WI-FI");
    EXPECT_EQ(ordered[1].toMap().value("serviceID").toString(), "L");

    store->remove(platform::kGlobalIPv4StateKey);
    // Removing the key is a change too, and it clears the primary device while the link stays up.
    EXPECT_EQ(manager().primaryDevice(), nullptr);
    // The source is local to this test and would be gone by the time TearDown destroys the
    // manager, so the manager has to go here.
    manager_.reset();  // before the source it reads
}

TEST_F(SystemNetworkStateManager, TheModemsDialUpLinkMakesItPrimary) {
    TempFolder root;
    writePreferences(root.path(), {{"L", "eth0", "Ethernet"}, {"9", "ttyUSB2", "Modem"}});
    auto store = std::make_shared<platform::InMemoryDynamicStore>();
    KVSystemNetworkState state(store, root.path());
    // Gives "ppp0" to service "9" and an empty answer to every other link.
    state.setLinkServiceLookup([](const QString& name) { return name == "ppp0" ? QStringLiteral("9") : QString(); });
    stateSource_ = &state;
    // The modem is known by its port, not by the link. The chain runs from "ppp0" through the
    // lookup to service "9", whose device name "ttyUSB2" is this device's.
    auto modem = plug<FakeDevice>(QStringLiteral("Modem"), KVWWANTechnology, QStringLiteral("ttyUSB2"));
    wait();
    ASSERT_EQ(manager().wwanDevice(), modem);

    setPrimaryInterface(*store, "ppp0");
    EXPECT_EQ(manager().primaryDevice(), modem.get());
    // The lookup has no service for "ppp1", so the modem stops being primary although it is still
    // plugged in.
    setPrimaryInterface(*store, "ppp1");
    EXPECT_EQ(manager().primaryDevice(), nullptr) << "another daemon's link";
    manager_.reset();
}

}  // namespace

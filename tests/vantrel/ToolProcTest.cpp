// The command procedure on a store of its own: the service order, and the
// dial-up configuration with the renaming and deletion of the set it
// retires, including the failures that must put that set back; and the
// lookup of a port's service.

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "VantrelTestSupport.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/SysconfigFixture.h"
#include "sysconfig/SysconfigStatus.h"
#include "vantrel/ToolProc.h"

namespace {

using namespace vantrel;
using namespace vantrel_testing;
using testing_support::writeFile;

// Seeds a store under the fixture's root, hands requests to ToolProc in this process through run,
// and reads the saved preferences back with content and at. The checks thus see what reached the
// disk, while run itself demands that the response stay empty. Tests of refusals compare
// storeBytes from before and after the call, so a rewrite with the same meaning but other bytes
// would also count as a change. Tests that order links of the machine fill hardware->network
// first, and the last test skips ToolProc and asks for a port's service directly.
class ToolProcTest : public testing_support::SysconfigTest {
  protected:
    // The base fixture sets itself up first. The scripts folder then gets a single script, PNGPRS,
    // so a request that names another one has nothing to install.
    void SetUp() override {
        SysconfigTest::SetUp();
        writeFile(scripts / "PNGPRS", testing_support::shippedScript("PNGPRS"));
        config.privileged = false;
        config.scriptsFolder = scripts.path();
        // Accepts any name, so a request for ttyUSB7 can fail for want of a service and hardware
        // instead of being turned away here.
        config.isModemPort = [](const std::string&) { return true; };
    }
    // The response is checked on failures too: whatever the outcome, the procedure reports through
    // its result alone. EXPECT rather than ASSERT, because ASSERT cannot leave a function that
    // returns a value.
    std::int32_t run(const plist::Dictionary& request) {
        plist::Dictionary response;
        const std::int32_t result = ToolProc(config, request, response);
        EXPECT_TRUE(response.empty());
        return result;
    }
    plist::Value content() const { return storedContent(root.path()); }
    std::string setName(const char* id) const {
        // Kept in a variable because at answers a pointer into the value it searches; the name is
        // copied out before prefs goes away.
        const plist::Value prefs = content();
        const plist::Value* name = at(prefs, {"Sets", id, "UserDefinedName"});
        return name == nullptr ? std::string("(no set)") : *name->asString();
    }

    TempFolder scripts;
    VantrelConfig config;
};

TEST_F(ToolProcTest, AServiceOrderBecomesTheCurrentSetsOrder) {
    writeStore(root.path(), "ttyUSB0");
    ASSERT_EQ(run(serviceOrderRequest({"9", "7"})), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"9", "7"}));
}

TEST_F(ToolProcTest, AServiceOrderRequestThatChangesNothing) {
    writeStore(root.path(), "ttyUSB0");
    const std::string before = storeBytes();
    // A missing ServiceOrder is told apart from a bad one: it answers 1, not kParamErr.
    EXPECT_EQ(run(without(serviceOrderRequest({}), "ServiceOrder")), 1);
    // Service 5 belongs to set 2 while set 1 is current, so the valid 7 beside it does not save
    // the order.
    EXPECT_EQ(run(serviceOrderRequest({"7", "5"})), sysconfig::kParamErr);
    EXPECT_EQ(storeBytes(), before);
}

// A cable or Wi-Fi of the machine without a service gets one where the
// order places it, made from what the hardware says it is; a link that
// already has a service (Wi-Fi "7" on wlan0) is that service.
TEST_F(ToolProcTest, AnOrderPlacesTheMachinesLinksGivingThemServices) {
    hardware->network = {{"eth0", "Ethernet", "eth0", "52:54:00:12:34:56"},
                         {"wlan0", "IEEE80211", "wlan0", "52:54:00:ab:cd:ef"},
                         {"wlan1", "IEEE80211", "wlan1", "52:54:00:ab:cd:f0"}};
    writeStore(root.path(), "ttyUSB0");
    // The entries become 10, 9, 7 and 11: eth0 and wlan1 get new services, numbered on from 9, the
    // highest service id in the store, in the order they are listed.
    ASSERT_EQ(run(serviceOrderRequest({orderLink("eth0"), "9", orderLink("wlan0"), orderLink("wlan1")})), 0);
    const plist::Value prefs = content();
    EXPECT_EQ(*at(prefs, {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"10", "9", "7", "11"}));
    // Wi-Fi is saved with the hardware name AirPort but with the same interface type as the cable,
    // Ethernet.
    for (const auto& [id, device, hardwareName] :
         {std::tuple{"10", "eth0", "Ethernet"}, std::tuple{"11", "wlan1", "AirPort"}}) {
        SCOPED_TRACE(device);
        ASSERT_NE(at(prefs, {"Sets", "1", "Network", "Service", id}), nullptr)
            << "linked into the current set";
        EXPECT_EQ(*at(prefs, {"NetworkServices", id, "Interface", "DeviceName"}), plist::Value(device));
        EXPECT_EQ(*at(prefs, {"NetworkServices", id, "Interface", "Hardware"}), plist::Value(hardwareName));
        EXPECT_EQ(*at(prefs, {"NetworkServices", id, "Interface", "Type"}), plist::Value("Ethernet"));
    }

    // The same links again: their services, none new.
    ASSERT_EQ(run(serviceOrderRequest({"9", orderLink("wlan1"), orderLink("eth0"), orderLink("wlan0")})), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"9", "11", "10", "7"}));
    // Services 5, 7 and 9 of the seeded store plus the new 10 and 11; a sixth would mean that a
    // link was given a second service.
    EXPECT_EQ(at(content(), {"NetworkServices"})->asDictionary()->size(), 5u);
}

// Saved before the modem's first dial, mobile broadband keeps the place the
// order gives it, and the modem's first service takes that place.
TEST_F(ToolProcTest, MobileBroadbandsPlaceIsKeptUntilTheModemsFirstServiceTakesIt) {
    // The hardware offers ttyUSB0 but no service uses it yet, so the dial-up request below has to
    // create one.
    hardware->network = {{"eth0", "Ethernet", "eth0", "52:54:00:12:34:56"},
                         {"ttyUSB0", "Modem", "Datacard", std::nullopt}};
    {
        // The block ends this store's life, so its lock is gone before ToolProc works on the same
        // files.
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        // With 7 as the only service, the next new ids are 8 for the cable and then 9 for the
        // modem.
        store.edit().set("Sets", plist::Dictionary{{"1", set("Automatic", {{"7", link("7")}}, {"7"})}});
        store.edit().set("NetworkServices", plist::Dictionary{{"7", wifiService()}});
        store.edit().set("CurrentSet", plist::Value("/Sets/1"));
        ASSERT_EQ(store.commit(), 0);
    }
    // The place is saved as an entry of its own between the cable's new service 8 and the Wi-Fi's
    // 7.
    ASSERT_EQ(run(serviceOrderRequest({orderLink("eth0"), orderPlace(), "7"})), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"8", orderPlace(), "7"}));

    ASSERT_EQ(run(dialupRequest("ttyUSB0")), 0);
    EXPECT_EQ(*at(content(), {"Sets", "1", "Network", "Global", "IPv4", "ServiceOrder"}),
              plist::Value(plist::Array{"8", "9", "7"}));
    EXPECT_EQ(*at(content(), {"NetworkServices", "9", "Interface", "DeviceName"}), plist::Value("ttyUSB0"));
}

// A link the machine has no cable or Wi-Fi for is refused, and a refused
// order leaves no new service behind.
TEST_F(ToolProcTest, AnOrderWithALinkTheMachineLacksChangesNothing) {
    // The tunnel lacks a hardware address and ttyACM0 is a modem, so neither can be ordered as a
    // link. The cable eth0 could be, which lets the last two cases show that an acceptable link
    // leaves no service behind when another entry spoils the order.
    hardware->network = {{"eth0", "Ethernet", "eth0", "52:54:00:12:34:56"},
                         {"tun0", "Ethernet", "tun0", std::nullopt},
                         {"ttyACM0", "Modem", "ttyACM0", std::nullopt}};
    writeStore(root.path(), "ttyUSB0");
    const std::string before = storeBytes();
    const struct {
        const char* name;
        plist::Array order;
    } cases[] = {
        {"no such interface", {"9", orderLink("eth1")}},
        {"no hardware address", {orderLink("tun0"), "9"}},
        {"a modem's port", {orderLink("ttyACM0")}},
        {"a new link with a service of another set", {orderLink("eth0"), "5"}},
        {"a new link twice", {orderLink("eth0"), orderLink("eth0")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(serviceOrderRequest(c.order)), sysconfig::kParamErr) << c.name;
        EXPECT_EQ(storeBytes(), before) << c.name;
    }
}

TEST_F(ToolProcTest, ADialupRequestConfiguresTheCurrentSetAndRetiresTheOldSet) {
    writeStore(root.path(), "ttyUSB0");
    ASSERT_EQ(run(dialupRequest("ttyUSB0")), 0);

    const plist::Value prefs = content();
    EXPECT_EQ(at(prefs, {"Sets", "2"}), nullptr);
    EXPECT_EQ(at(prefs, {"NetworkServices", "5"}), nullptr);  // used by the deleted set only
    EXPECT_EQ(*at(prefs, {"CurrentSet"})->asString(), "/Sets/1");
    EXPECT_EQ(setName("1"), "Automatic");
    // The current set already had service 9 on ttyUSB0, so that service is reconfigured under its
    // old id. The reference stays usable because prefs outlives it.
    const plist::Value& modem = *at(prefs, {"NetworkServices", "9"});
    EXPECT_EQ(*at(modem, {"PPP", "AuthName"})->asString(), "web");
    EXPECT_EQ(*at(modem, {"PPP", "CommRemoteAddress"})->asString(), "internet.operator.example");
    EXPECT_EQ(*at(modem, {"Modem", "ConnectionScript"})->asString(), "Datacard-PNGPRS");
    EXPECT_EQ(*at(modem, {"IPv4", "OverridePrimary"})->asInteger(), 0);
    EXPECT_EQ(*at(modem, {"Proxies", "HTTPEnable"})->asInteger(), 1);
    EXPECT_EQ(*at(modem, {"Proxies", "ExceptionsList"}), plist::Value(plist::Array{"localhost", "*.local"}));
    // The service names the script with the prefix Datacard-, and the installed copy must carry
    // that same name and the shipped contents.
    EXPECT_EQ(testing_support::readFile(root / "modem-scripts/Datacard-PNGPRS"),
              testing_support::shippedScript("PNGPRS"));
    EXPECT_TRUE(std::filesystem::exists(sysconfig::PppPathsForService(root.path(), "9").chat));
}

TEST_F(ToolProcTest, WhenTheOldSetIsCurrentItIsReconfiguredAndKeepsTheInterimName) {
    writeStore(root.path(), "ttyUSB0", "2");
    ASSERT_EQ(run(dialupRequest("ttyUSB0")), 0);
    // The set is renamed before it is configured. Being current it is not deleted afterwards, so
    // the interim name remains and its own service 5 takes the account.
    EXPECT_EQ(setName("2"), "PultaroBorrame");
    EXPECT_EQ(*at(content(), {"NetworkServices", "5", "PPP", "AuthName"})->asString(), "web");
}

TEST_F(ToolProcTest, WithoutAnOldSetNothingIsRenamedOrDeleted) {
    writeStore(root.path(), "ttyUSB0");
    {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        // The old set is recognized by its name, so calling set 2 Office makes it an ordinary set
        // that the request must leave alone.
        store.edit().find("Sets")->find("2")->set("UserDefinedName", plist::Value("Office"));
        ASSERT_EQ(store.commit(), 0);
    }
    ASSERT_EQ(run(dialupRequest("ttyUSB0")), 0);
    EXPECT_EQ(setName("2"), "Office");
    EXPECT_EQ(setName("1"), "Automatic");
}

TEST_F(ToolProcTest, AFailedConfigurationSavesNothingOfTheRequest) {
    writeStore(root.path(), "ttyUSB0");
    const std::string before = storeBytes();
    // A port that has no service and that the hardware does not offer: the
    // old set's interim name goes with the rest of the request.
    EXPECT_EQ(run(dialupRequest("ttyUSB7")), ENODEV);
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(setName("2"), "Pultaro norvane");
    // The secrets and the PPP files lie outside preferences.plist, so unchanged store bytes alone
    // would not show that they were left unwritten.
    EXPECT_FALSE(std::filesystem::exists(root / "secrets.plist"));
    EXPECT_FALSE(std::filesystem::exists(root / "ppp"));
}

TEST_F(ToolProcTest, AScriptThatCantBeInstalledEndsTheRequestBeforeAnyChange) {
    writeStore(root.path(), "ttyUSB0");
    const std::string before = storeBytes();
    EXPECT_EQ(run(dialupRequest("ttyUSB0", "NoSuchScript")), ENOENT);
    EXPECT_EQ(storeBytes(), before);
}

TEST_F(ToolProcTest, ARefusedRequestChangesNothing) {
    writeStore(root.path(), "ttyUSB0");
    const std::string before = storeBytes();
    // A valid request with one value spoiled by a line end, so that this value is the sole reason
    // for the refusal.
    EXPECT_EQ(run(changed(dialupRequest("ttyUSB0"), "longAPN", plist::Value("inter\nnet"))),
              sysconfig::kParamErr);
    EXPECT_EQ(run(changed(serviceOrderRequest({"7"}), "cmd", plist::Value("reboot"))), sysconfig::kParamErr);
    EXPECT_EQ(storeBytes(), before);
    // The dial-up request names a script that could be installed, so its absence shows that the
    // values are checked before the script is copied.
    EXPECT_FALSE(std::filesystem::exists(root / "modem-scripts/Datacard-PNGPRS"));
}

TEST_F(ToolProcTest, APortsServiceIsTheFirstOfTheCurrentSetWithThatDeviceName) {
    struct Case {
        const char* bsdName;
        const char* currentSet;
        std::optional<std::string> serviceID;
    };
    // Set "1" holds "7" (wlan0) and "9" (ttyUSB0); set "2" holds "5" (ttyUSB0).
    for (const Case& c : {Case{"ttyUSB0", "1", "9"}, Case{"wlan0", "1", "7"}, Case{"ttyUSB0", "2", "5"},
                          Case{"wlan0", "2", std::nullopt}, Case{"ttyUSB", "1", std::nullopt},
                          Case{"TTYUSB0", "1", std::nullopt}, Case{"", "1", std::nullopt},
                          Case{"ttyUSB0", "9", std::nullopt}}) {
        SCOPED_TRACE(std::string(c.bsdName) + " in set " + c.currentSet);
        // Written anew for each case, because the current set is part of the stored preferences.
        writeStore(root.path(), "ttyUSB0", c.currentSet);
        EXPECT_EQ(serviceIDForBSDName(c.bsdName), c.serviceID);
    }
}

}  // namespace

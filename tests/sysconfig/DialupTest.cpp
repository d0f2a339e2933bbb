// The dial-up service builder: a port's existing service updated in place, a
// new service for an Ethernet-type port, unknown ports, refused input, the
// service and interface searches, and sets made in a store of their own.

#include <filesystem>
#include <map>

#include "SysconfigFixture.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/PppFiles.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

using namespace sysconfig;
using testing_support::SysconfigTest;

// Runs the dial-up builder against a preferences store under the test's own root and checks what
// ends up in the file. A test first commits a known store with writeStore(), may add services
// through arrange() and replace the network ports in `hardware`, then calls dial(), which passes
// fixed digests to PNMakeNewDialupSet. The result is read back with stored(), and tests of refused
// input compare the raw bytes from storeBytes() instead. Service ids are fixed by the setup ("7"
// Wi-Fi, "9" modem), so a new service's id can be predicted. The later tests call the searches and
// the set functions directly on a store object.
plist::Dictionary link(const std::string& id) {
    return {{"__LINK__", plist::Value("/NetworkServices/" + id)}};
}

// Makes the smallest service the tests need: a name and an Interface entity. There is no IPv4, PPP
// or Proxies entity, so one found after dialling was put there by the builder, unless the test
// added it itself.
plist::Dictionary interfaceService(const std::string& name, const std::string& device,
                                   const std::string& type, const std::string& hardware) {
    plist::Dictionary interface {
        {"DeviceName", plist::Value(device)}, {"Type", plist::Value(type)}, {
            "Hardware", plist::Value(hardware)
        }
    };
    // The serial subtype belongs to PPP links alone; an Ethernet interface carries no SubType key.
    if (type == "PPP") interface.insert_or_assign("SubType", plist::Value("PPPSerial"));
    return {{"UserDefinedName", plist::Value(name)}, {"Interface", interface}};
}

// Holds the starting store and the shared call to the builder, so that a test spells out only what
// differs in its own case.
class Dialup : public SysconfigTest {
  protected:
    // Current set "1": Wi-Fi "7" then the modem's service "9", plus an
    // unrelated set "2".
    void writeStore() {
        netprefs::Store store(root.path());
        // ASSERT macros return from the function they stand in, so a helper that uses them has to
        // return void.
        ASSERT_EQ(store.lock(true), 0);
        plist::Value& content = store.edit();
        // Links and order are separate arguments because a set keeps them apart: a service may be
        // linked under Network/Service and still be missing from Global/IPv4/ServiceOrder. Several
        // cases below depend on that difference.
        auto set = [](plist::Dictionary links, plist::Array order) {
            return plist::Dictionary{
                {"UserDefinedName", plist::Value("Automatic")},
                {"Network",
                 plist::Dictionary{
                     {"Service", std::move(links)},
                     {"Global", plist::Dictionary{{"IPv4", plist::Dictionary{{"ServiceOrder", order}}}}}}}};
        };
        content.set("Sets", plist::Dictionary{{"1", set({{"7", link("7")}, {"9", link("9")}}, {"7", "9"})},
                                              {"2", set({}, {})}});
        plist::Dictionary wifi = interfaceService("Wi-Fi", "wlan0", "Ethernet", "AirPort");
        // SearchesWalkTheSetInItsOrder reads this address back from the service it finds.
        wifi.insert_or_assign("AirPort",
                              plist::Dictionary{{"MACAddress", plist::Value("00:11:22:33:44:55")}});
        plist::Dictionary modem = interfaceService("Datacard", "ttyUSB0", "PPP", "Modem");
        // KeptKey is not a key the digest in dial() sets. Finding it after dialling shows that the
        // builder merges into the Proxies entity already there and does not replace it.
        modem.insert_or_assign("Proxies", plist::Dictionary{{"KeptKey", plist::Value(1)}});
        content.set("NetworkServices", plist::Dictionary{{"7", wifi}, {"9", modem}});
        // The store keeps the current set as a path, while the functions under test return the
        // bare id: "/Sets/1" here is "1" in setID.
        content.set("CurrentSet", plist::Value("/Sets/1"));
        ASSERT_EQ(store.commit(), 0);
    }

    // Calls the builder with the same set name, search domain and proxies each time. Only the
    // port, the PPP digest, the primary flag and the modem script vary, so a different outcome
    // comes from one of those or from the store and hardware set up before.
    std::int32_t dial(const std::string& port, const PPPDigest& ppp, std::string& setID,
                      bool forcePrimary = true, const std::string& script = "PNGPRS") {
        ModemDigest modem;
        modem.connectionScript = script;
        DNSDigest dns;
        dns.searchDomains = {"corp.example"};
        ProxiesDigest proxies;
        // The three values are the enable flag, the host and the port. The FTP proxy stays at its
        // defaults.
        proxies.http = {true, std::string("proxy.example"), 3128};
        proxies.exceptionsList = std::vector<std::string>{"localhost"};
        return PNMakeNewDialupSet(port, "Pultaro norvane", modem, ppp, nullptr, dns, proxies, setID,
                                  forcePrimary);
    }

    // An account the builder accepts. RefusedInput starts from it and spoils one field at a time.
    static PPPDigest account() {
        PPPDigest ppp;
        ppp.userDefinedName = "Operator";
        ppp.accountName = "web";
        ppp.password = "s3cret";
        ppp.remoteAddress = "internet.operator.example";
        return ppp;
    }

    // Adds the services to the current set and gives it the order.
    void arrange(const std::map<std::string, plist::Dictionary>& services, const plist::Array& order) {
        // Needs writeStore() to have run, since the set "1" and the NetworkServices dictionary are
        // looked up without a null check.
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        plist::Value* set = store.edit().find("Sets")->find("1");
        for (const auto& [id, added] : services) {
            // Each service is entered twice, as a link in the set and as a definition under
            // NetworkServices, because the searches start from the set and follow the link.
            set->find("Network")->find("Service")->set(id, link(id));
            store.edit().find("NetworkServices")->set(id, added);
        }
        // Replaces the whole order. It need not name every linked service, and it may hold the
        // mobile broadband place, which is no service id.
        set->find("Network")->find("Global")->find("IPv4")->set("ServiceOrder", order);
        ASSERT_EQ(store.commit(), 0);
    }

    // Returns a reference into `prefs`, so that value must outlive the use of the result. The id
    // must exist, as the lookups are dereferenced unchecked.
    const plist::Dictionary& service(const plist::Value& prefs, const std::string& id) {
        return *prefs.find("NetworkServices")->find(id)->asDictionary();
    }
};

// ttyUSB0 already belongs to service "9", so the builder changes that service and returns the
// current set's id. No set or service is added, and the order stays "7", "9".
TEST_F(Dialup, APortWithAServiceIsReconfiguredInPlaceWithTheOrderUntouched) {
    writeStore();
    std::string setID;
    ASSERT_EQ(dial("ttyUSB0", account(), setID), 0);
    EXPECT_EQ(setID, "1");

    const plist::Value prefs = stored();
    EXPECT_EQ(prefs.find("NetworkServices")->asDictionary()->size(), 2u);
    EXPECT_EQ(
        *prefs.find("Sets")->find("1")->find("Network")->find("Global")->find("IPv4")->find("ServiceOrder"),
        plist::Value(plist::Array{"7", "9"}));
    const plist::Dictionary& modem = service(prefs, "9");
    const plist::Dictionary& ppp = *modem.at("PPP").asDictionary();
    EXPECT_EQ(*ppp.at("CommRemoteAddress").asString(), "internet.operator.example");
    EXPECT_EQ(*ppp.at("AuthName").asString(), "web");
    EXPECT_EQ(*ppp.at("UserDefinedName").asString(), "Operator");
    EXPECT_EQ(*modem.at("Modem").find("ConnectionScript")->asString(), "PNGPRS");
    // Compares the whole entity: the digest has a search domain but no server addresses, so no
    // ServerAddresses key may appear.
    EXPECT_EQ(modem.at("DNS"),
              plist::Value(plist::Dictionary{{"SearchDomains", plist::Array{"corp.example"}}}));
    // dial() forces primary by default, and this is the mark it leaves: an IPv4 entity with
    // OverridePrimary 0 on a service that had no IPv4 entity before. The next test is the
    // counterpart without the flag.
    EXPECT_EQ(*modem.at("IPv4").find("OverridePrimary")->asInteger(), 0);
    const plist::Value& proxies = modem.at("Proxies");
    EXPECT_EQ(*proxies.find("HTTPProxy")->asString(), "proxy.example");
    EXPECT_EQ(*proxies.find("HTTPPort")->asInteger(), 3128);
    EXPECT_EQ(*proxies.find("FTPProxy")->asString(), "");
    EXPECT_EQ(*proxies.find("KeptKey")->asInteger(), 1);
    EXPECT_EQ(*proxies.find("ExceptionsList"), plist::Value(plist::Array{"localhost"}));
    // Applying wrote what the PPP daemon needs for this service.
    EXPECT_TRUE(std::filesystem::exists(PppPathsForService(root.path(), "9").options));
}

TEST_F(Dialup, WithoutForcePrimaryTheIPv4EntityIsLeftAlone) {
    writeStore();
    std::string setID;
    ASSERT_EQ(dial("ttyUSB0", account(), setID, false), 0);
    // The value from stored() is a temporary that lives to the end of this full expression, long
    // enough for the reference service() returns.
    EXPECT_EQ(service(stored(), "9").count("IPv4"), 0u);
}

// The order starts as "7", "9". The new service goes behind the modem "9", which is also the end,
// giving three entries.
TEST_F(Dialup, AnEthernetTypePortWithoutAServiceGetsADHCPServiceAtTheEnd) {
    writeStore();
    // The builder looks up ports that have no service in this list, so the entry stands in for
    // real hardware.
    hardware->network = {{"wwan0", "Ethernet", "Datacard network", std::nullopt}};
    std::string setID;
    ASSERT_EQ(dial("wwan0", account(), setID), 0);

    const plist::Value prefs = stored();
    const plist::Value& order =
        *prefs.find("Sets")->find("1")->find("Network")->find("Global")->find("IPv4")->find("ServiceOrder");
    ASSERT_EQ(order.asArray()->size(), 3u);
    // Takes the new id from the order itself, so this test does not depend on how ids are
    // numbered.
    const std::string added = *order.asArray()->back().asString();
    const plist::Dictionary& made = service(prefs, added);
    EXPECT_EQ(*made.at("IPv4").find("ConfigMethod")->asString(), "DHCP");
    EXPECT_EQ(*made.at("Interface").find("Type")->asString(), "Ethernet");
    // The PPP and modem digests are passed in all the same, but a DHCP link has no use for them;
    // only the DNS and proxy digests are written.
    EXPECT_EQ(made.count("PPP"), 0u);
    EXPECT_EQ(made.count("Modem"), 0u);
    EXPECT_EQ(made.count("DNS"), 1u);
    EXPECT_EQ(made.count("Proxies"), 1u);
    // The PPP options file is made per PPP service, so applying writes none for this one.
    EXPECT_FALSE(std::filesystem::exists(PppPathsForService(root.path(), added).options));
}

// The technology priority the user saved stays as it was: a modem's first
// service takes mobile broadband's place, another modem's goes after the
// modems already there, and without either it goes first (where the
// priority shows mobile broadband while it has no service).
TEST_F(Dialup, ANewServiceGoesWhereThePriorityPutsMobileBroadband) {
    struct Case {
        const char* name;
        plist::Array order;  // of the current set, which has "7" (Wi-Fi), "8" (cable) and "9" (a modem)
        plist::Array after;
    };
    // The place is an ordinary order entry, so it can be mixed with service ids in the arrays
    // below.
    const plist::Value place = NetPrefMobileBroadbandPlace();
    // The new id is "10", one above the largest service key "9". In the first case the order {"8",
    // place, "7"} becomes {"8", "10", "7"}: service "9" exists but is not in the order, so the
    // place decides. In the second, "9" is in the order and the new service follows it directly.
    const Case cases[] = {
        {"the place the user gave it", {"8", place, "7"}, {"8", "10", "7"}},
        {"after the modem already there", {"9", "8", "7"}, {"9", "10", "8", "7"}},
        {"no modem and no place: first", {"8", "7"}, {"10", "8", "7"}},
        {"an empty order", {}, {"10"}},
    };
    for (const Case& c : cases) {
        // Writes Sets and NetworkServices afresh for each case. Without it the "10" made by one
        // case would still be there and the next new service would get "11".
        writeStore();
        arrange({{"8", interfaceService("Cable", "eth0", "Ethernet", "Ethernet")}}, c.order);
        // No service in the store uses ttyACM3, which is what sends the builder down the path that
        // makes one.
        hardware->network = {{"ttyACM3", "Modem", "Datacard", std::nullopt}};
        std::string setID;
        ASSERT_EQ(dial("ttyACM3", account(), setID), 0) << c.name;
        EXPECT_EQ(*stored().find("Sets")->find("1")->find("Network")->find("Global")->find("IPv4")->find(
                      "ServiceOrder"),
                  plist::Value(c.after))
            << c.name;
    }
}

// A modem's link counts for mobile broadband wherever links are ranked, also
// on an Ethernet-type port (an NDIS modem's usb0): its new service, or the
// service an order made for the port as a cable before the modem dialled,
// stands at mobile broadband's place, which the order then keeps no more.
TEST_F(Dialup, AModemsEthernetTypePortRanksAsMobileBroadbandAtItsPlace) {
    using T = NetTechnology;
    const plist::Value place = NetPrefMobileBroadbandPlace();
    const plist::Dictionary cable = interfaceService("Cable", "eth0", "Ethernet", "Ethernet");
    // Built exactly like the cable, apart from name and device. Only dialling through it can tell
    // the order that usb0 is a modem's link.
    const plist::Dictionary usb0 = interfaceService("usb0", "usb0", "Ethernet", "Ethernet");
    struct Case {
        const char* name;
        std::string port;
        std::map<std::string, plist::Dictionary> services;
        plist::Array order;
        std::vector<RankedEntry> ranked;
    };
    // In the second case "11" stands in front of the place in {"8", "11", place, "7"}. After
    // dialling, "11" ranks as mobile broadband and the place is gone, leaving "8", "11", "7". In
    // the third there is no place to take, so "11" stays last. In the fourth, "9" is linked but
    // not in the order, and it is put where the place stood.
    const Case cases[] = {
        {"a new service",
         "usb0",
         {{"8", cable}},
         {"8", place, "7"},
         {{"8", "eth0", T::LAN}, {"10", "usb0", T::MobileBroadband}, {"7", "wlan0", T::WiFi}}},
        {"the port's service made as a cable",
         "usb0",
         {{"8", cable}, {"11", usb0}},
         {"8", "11", place, "7"},
         {{"8", "eth0", T::LAN}, {"11", "usb0", T::MobileBroadband}, {"7", "wlan0", T::WiFi}}},
        {"the port's service made as a cable, no place kept",
         "usb0",
         {{"8", cable}, {"11", usb0}},
         {"7", "8", "11"},
         {{"7", "wlan0", T::WiFi}, {"8", "eth0", T::LAN}, {"11", "usb0", T::MobileBroadband}}},
        {"the modem's service the order left out takes the place",
         "ttyUSB0",
         {{"8", cable}},
         {"8", place, "7"},
         {{"8", "eth0", T::LAN}, {"9", "ttyUSB0", T::MobileBroadband}, {"7", "wlan0", T::WiFi}}},
    };
    for (const Case& c : cases) {
        writeStore();
        arrange(c.services, c.order);
        hardware->network = {{"usb0", "Ethernet", "usb0", std::nullopt}};
        std::string setID;
        ASSERT_EQ(dial(c.port, account(), setID), 0) << c.name;
        // Compares id, device and technology of every entry, so a place left behind or a port
        // still ranked as LAN fails the case.
        EXPECT_EQ(NetPrefRankedOrder(stored()), c.ranked) << c.name;
    }
}

// The serial counterpart of the Ethernet-type case: the same digests give a service with Type PPP,
// ConfigMethod PPP and a PPP entity.
TEST_F(Dialup, ASerialPortWithoutAServiceGetsAPPPService) {
    writeStore();
    hardware->network = {{"ttyACM3", "Modem", "Datacard", std::nullopt}};
    std::string setID;
    ASSERT_EQ(dial("ttyACM3", account(), setID), 0);
    // Opens the store again and loads it without the lock, so the search sees what was committed.
    auto found = [&] {
        netprefs::Store store(root.path());
        store.load();
        return PNSearchServiceWithBsdName(store, "1", "ttyACM3");
    }();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found->service.at("Interface").find("Type")->asString(), "PPP");
    EXPECT_EQ(*found->service.at("IPv4").find("ConfigMethod")->asString(), "PPP");
    EXPECT_EQ(found->service.count("PPP"), 1u);
}

// The port is in no service and in no hardware entry. That is ENODEV, distinct from the kParamErr
// that malformed input gives.
TEST_F(Dialup, AnUnknownPortFailsAndChangesNothing) {
    writeStore();
    const std::string before = storeBytes();
    std::string setID;
    EXPECT_EQ(dial("ttyUSB7", account(), setID), ENODEV);
    EXPECT_TRUE(setID.empty());
    EXPECT_EQ(storeBytes(), before);
}

// An optional left unset keeps the value from account(), and port and script default to valid
// ones. Each case therefore differs from an accepted call in one input.
struct InjectionCase {
    const char* name;
    std::optional<std::string> apn, login, password;
    std::string port = "ttyUSB0";
    std::string script = "PNGPRS";
};

// Dialup is already a test fixture, so the parameter comes in through WithParamInterface and not
// through TestWithParam, which would bring a second test base.
class RefusedInput : public Dialup, public testing::WithParamInterface<InjectionCase> {};

TEST_P(RefusedInput, ChangesNothingAndWritesNoFiles) {
    writeStore();
    const std::string before = storeBytes();
    PPPDigest ppp = account();
    if (GetParam().apn) ppp.remoteAddress = GetParam().apn;
    if (GetParam().login) ppp.accountName = GetParam().login;
    if (GetParam().password) ppp.password = GetParam().password;
    std::string setID;
    // Input is checked before anything is written: the same error for every case, with the store
    // unchanged byte for byte and no ppp folder made.
    EXPECT_EQ(dial(GetParam().port, ppp, setID, true, GetParam().script), kParamErr);
    EXPECT_EQ(storeBytes(), before);
    EXPECT_FALSE(std::filesystem::exists(root / "ppp"));
}

// The values end up in text read by pppd and chat, where quotes, line breaks, blanks and chat
// keywords have a meaning of their own. The lower-case "say" is refused as a keyword too, and also
// when it is only one label of the name. The 64-character label is one over the DNS limit of 63.
// The case names become test names, so they must be unique and contain no blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    testing::Values(InjectionCase{"ApnWithQuote", std::string("internet\"'\nABORT"), {}, {}},
                    InjectionCase{"ApnWithNewline", std::string("internet\nOK ATH"), {}, {}},
                    InjectionCase{"ApnIsAChatKeyword", std::string("ABORT"), {}, {}},
                    InjectionCase{"ApnLabelIsAChatKeyword", std::string("say.example"), {}, {}},
                    InjectionCase{"ApnWithBlank", std::string("internet TIMEOUT 1"), {}, {}},
                    InjectionCase{"ApnTooLong", std::string(101, 'a'), {}, {}},
                    InjectionCase{"ApnLabelTooLong", std::string(64, 'a') + ".example", {}, {}},
                    InjectionCase{"LoginWithNewline", {}, std::string("web\nplugin /tmp/evil.so"), {}},
                    InjectionCase{"PasswordWithQuote", {}, {}, std::string("x\" connect \"/bin/sh")},
                    InjectionCase{"PasswordWithControl", {}, {}, std::string("x\x1b")},
                    InjectionCase{"PortOutsideDev", {}, {}, {}, "../etc/passwd"},
                    // A serial link is dialled through its script: without
                    // one the service could never connect.
                    InjectionCase{"NoModemScript", {}, {}, {}, "ttyUSB0", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Searches only read, so the store is loaded without taking the lock.
TEST_F(Dialup, SearchesWalkTheSetInItsOrder) {
    writeStore();
    netprefs::Store store(root.path());
    ASSERT_EQ(store.load(), 0);
    const auto wifi = PNSearchAirportService(store, "1");
    ASSERT_TRUE(wifi.has_value());
    EXPECT_EQ(wifi->serviceID, "7");
    EXPECT_EQ(*wifi->service.at("AirPort").find("MACAddress")->asString(), "00:11:22:33:44:55");
    // Set "2" exists but links no service, which gives no result, just as an id that names no set
    // does.
    EXPECT_FALSE(PNSearchAirportService(store, "2").has_value());
    EXPECT_FALSE(PNSearchAirportService(store, "").has_value());

    const auto modem = PNSearchServiceWithBsdName(store, "1", "ttyUSB0");
    ASSERT_TRUE(modem.has_value());
    EXPECT_EQ(modem->serviceID, "9");
    // The device name must match in full; a prefix of ttyUSB0 is not enough.
    EXPECT_FALSE(PNSearchServiceWithBsdName(store, "1", "ttyUSB").has_value());
    EXPECT_FALSE(PNSearchServiceWithBsdName(store, "1", "").has_value());
    EXPECT_EQ(PNCopyCurrentSet(store), "1");
}

// Two entries share the name wwan0, so the result shows which one a lookup settles on: the last
// one here, the first one in the search at the end of the test.
TEST_F(Dialup, TheInterfaceLookupTakesTheLastInterfaceWithTheName) {
    hardware->network = {{"wwan0", "Ethernet", "First datacard", std::nullopt},
                         {"wlan0", "IEEE80211", "Wi-Fi", std::nullopt},
                         {"wwan0", "Ethernet", "Second datacard", std::nullopt}};
    struct Case {
        const char* bsdName;
        std::optional<std::string> displayName;
    };
    // The refused names are a prefix and another letter case: matching is exact and
    // case-sensitive.
    for (const Case& c : {Case{"wwan0", "Second datacard"}, Case{"wlan0", "Wi-Fi"},
                          Case{"wwan", std::nullopt}, Case{"WLAN0", std::nullopt}, Case{"", std::nullopt}}) {
        SCOPED_TRACE(c.bsdName);
        const auto found = PNGetInterfaceWithBSDName(c.bsdName);
        // Turns the result into an optional name, so that found and not found go through one
        // comparison.
        EXPECT_EQ(found ? std::optional<std::string>(found->displayName) : std::nullopt, c.displayName);
    }
    // The search the dial-up builder uses takes the first one instead.
    EXPECT_EQ(PNSearchIntefaceWithBsdName("wwan0")->displayName, "First datacard");
}

// PNSetCurrentSet and CreatePNSet change only the store object that the caller owns. The file
// changes when that object goes to PNSaveAndApplyConf, so dropping it before then drops the
// changes.
TEST_F(Dialup, ACurrentSetAndANewSetAreMadeWithoutCommitting) {
    writeStore();
    const std::string before = storeBytes();
    // "7" is the id of a service and not of a set, and a path is not taken as an id. A refusal
    // gives a null pointer and no store.
    for (const char* refused : {"7", "", "../Sets/1"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(PNSetCurrentSet(refused), nullptr);
    }

    std::unique_ptr<netprefs::Store> prefs = PNSetCurrentSet("2");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->client(), kPNHelperClient);
    EXPECT_EQ(PNCopyCurrentSet(*prefs), "2");
    const std::optional<std::string> made = CreatePNSet(*prefs, "Travel");
    // The sets are "1" and "2", so the new key is "3".
    ASSERT_EQ(made, "3");
    // Both changes are visible through `prefs` by now, while the file still has its old bytes.
    EXPECT_EQ(storeBytes(), before);

    ASSERT_EQ(PNSaveAndApplyConf(*prefs), 0);
    const plist::Value after = stored();
    EXPECT_EQ(*after.find("CurrentSet")->asString(), "/Sets/2");
    const plist::Value& set = *after.find("Sets")->find("3");
    EXPECT_EQ(*set.find("UserDefinedName")->asString(), "Travel");
    // A new set gets its empty Service dictionary and empty ServiceOrder at once, so that services
    // can be added later without building the path first.
    EXPECT_EQ(*set.find("Network")->find("Service"), plist::Value(plist::Dictionary{}));
    EXPECT_EQ(*set.find("Network")->find("Global")->find("IPv4")->find("ServiceOrder"),
              plist::Value(plist::Array{}));

    // Sets kept elsewhere through a link are not this store's to add to.
    prefs->edit().set("Sets", plist::Dictionary{{"__LINK__", plist::Value("/Elsewhere")}});
    EXPECT_FALSE(CreatePNSet(*prefs, "Travel").has_value());
}

}  // namespace

// The network-preferences layer: nested sessions, sets, services, entities,
// new keys, cleanup, dial-up sets, DHCP services, and two processes changing
// the store at once.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "SysconfigFixture.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "sysconfig/NetPrefEntities.h"
#include "sysconfig/NetPrefServices.h"
#include "sysconfig/NetPrefSets.h"
#include "sysconfig/SysconfigStatus.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

using namespace sysconfig;
using testing_support::SysconfigTest;

// Exercises the NetPref functions, which open the preferences store under the test's root, change
// it and commit when the outermost session closes. Tests mostly build the starting store directly
// with netprefs::Store, call the layer, and then read the result through the layer or straight
// from the file with stored(). A store object used for setup has to give up its lock before the
// layer is called, by unlock() or by going out of scope. Most tests start from writeTwoSets(),
// whose sets and services have small numeric keys, so that new keys can be predicted. The last
// test runs two processes against one store.
plist::Dictionary link(const std::string& id) {
    return {{"__LINK__", plist::Value("/NetworkServices/" + id)}};
}

// Builds a set from its links and its order separately, as the two may differ. With an empty name
// it leaves UserDefinedName out, which is how the name search gets a set that has no name.
plist::Dictionary setWith(const std::string& name, plist::Dictionary links, plist::Array order) {
    plist::Dictionary ipv4{{"ServiceOrder", plist::Value(std::move(order))}};
    plist::Dictionary network{{"Service", std::move(links)}, {"Global", plist::Dictionary{{"IPv4", ipv4}}}};
    plist::Dictionary set{{"Network", network}};
    if (!name.empty()) set.insert_or_assign("UserDefinedName", plist::Value(name));
    return set;
}

// Type PPP with Hardware Modem makes the layer count the service as mobile broadband, which the
// test of its place in the order depends on.
plist::Dictionary modemService(const std::string& device) {
    return {{"UserDefinedName", plist::Value("Modem " + device)},
            {"Interface", plist::Dictionary{{"DeviceName", plist::Value(device)},
                                            {"Hardware", plist::Value("Modem")},
                                            {"Type", plist::Value("PPP")},
                                            {"SubType", plist::Value("PPPSerial")}}}};
}

// Adds the common starting store and a shortcut to the service ids, which the cleanup tests
// compare as a whole.
class NetPrefLayer : public SysconfigTest {
  protected:
    // Sets "1" (current, services 1 and 2) and "2" (service 3), through the layer.
    void writeTwoSets() {
        // Writes with netprefs::Store and not with the functions under test, so that a fault in
        // those cannot shape the data they are checked against.
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        plist::Value& content = store.edit();
        content.set("Sets",
                    plist::Dictionary{{"1", setWith("Automatic", {{"1", link("1")}, {"2", link("2")}},
                                                    plist::Array{"1", "2"})},
                                      {"2", setWith("Other", {{"3", link("3")}}, plist::Array{"3"})}});
        // Every service is linked by exactly one set: "1" and "2" by the current set, "3" by the
        // other. Deleting set "2" therefore leaves "3" without a reference.
        content.set("NetworkServices", plist::Dictionary{{"1", modemService("ttyUSB0")},
                                                         {"2", modemService("ttyUSB1")},
                                                         {"3", modemService("ttyUSB2")}});
        content.set("CurrentSet", plist::Value("/Sets/1"));
        ASSERT_EQ(store.commit(), 0);
    }

    std::set<std::string> serviceKeys() {
        std::set<std::string> keys;
        // Kept in a local because the loop walks a dictionary inside it; a temporary would be gone
        // before the first pass.
        const plist::Value prefs = stored();
        for (const auto& [id, service] : *prefs.find("NetworkServices")->asDictionary()) keys.insert(id);
        return keys;
    }
};

TEST_F(NetPrefLayer, NestedWritesAreCommittedOnceAtTheOutermostClose) {
    writeTwoSets();
    const std::string before = storeBytes();
    // Opens the outer session. The two renames below open and close sessions of their own inside
    // it and see each other's unsaved changes.
    ASSERT_EQ(NetPrefOpen(true, true), 0);
    ASSERT_EQ(NetPrefRenameSet("2", "First"), 0);
    ASSERT_EQ(NetPrefRenameService("", "1", "Renamed"), 0);
    // Inner closes commit nothing: a reader still sees the old store.
    EXPECT_EQ(storeBytes(), before);
    std::int32_t status = 0;
    // This close balances the NetPrefOpen above, so it is the one that writes both renames, in a
    // single commit.
    NetPrefClose(status, true);
    ASSERT_EQ(status, 0);
    const plist::Value after = stored();
    EXPECT_EQ(*after.find("Sets")->find("2")->find("UserDefinedName")->asString(), "First");
    EXPECT_EQ(*after.find("NetworkServices")->find("1")->find("UserDefinedName")->asString(), "Renamed");
}

TEST_F(NetPrefLayer, AFailedWriteMarksNothingForCommit) {
    ASSERT_EQ(NetPrefOpen(true, true), 0);
    // The missing set makes the inner call fail, and the failure must not mark the outer session
    // as changed.
    EXPECT_EQ(NetPrefRenameSet("404", "Nobody"), netprefs::kNoKey);
    std::int32_t status = 0;
    NetPrefClose(status, false);  // the session itself wrote nothing
    EXPECT_EQ(status, 0);
    // The fixture starts without a store, so a file here would mean that the close had committed
    // after all.
    EXPECT_FALSE(std::filesystem::exists(root / "preferences.plist"));
}

// Cleaning up happens as part of a commit, so any change that succeeds will do; renaming a set has
// nothing to do with scripts.
TEST_F(NetPrefLayer, ACommitRemovesWhatKilledModemScriptInstallsLeft) {
    writeTwoSets();
    const std::string scripts = NetPrefModemScriptsInstallFolder();
    // Both names have the form of an install in progress: a leading dot, the script's name,
    // ".new-" and a random ending. The finished PNGPRS script has to survive although one leftover
    // carries its name.
    for (const char* leftover : {"/.Datacard-PNGPRS.new-AbC123", "/.Older.new-x1Y2z3"}) {
        testing_support::writeFile(scripts + leftover, "half written");
    }
    ASSERT_EQ(NetPrefRenameSet("2", "First"), 0);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scripts)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"PNGPRS"}));
}

TEST_F(NetPrefLayer, DeletingTheCurrentSetIsRefusedButUnreferencedServicesStillGo) {
    writeTwoSets();
    {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        // No set links "99", so it is unreferenced from the start.
        store.edit().find("NetworkServices")->set("99", modemService("ttyS9"));
        ASSERT_EQ(store.commit(), 0);
    }
    // The call returns an error, yet its cleanup is committed: "99" is gone afterwards, while the
    // set and its services remain.
    EXPECT_EQ(NetPrefDeleteSet("1"), kParamErr);
    EXPECT_EQ(serviceKeys(), (std::set<std::string>{"1", "2", "3"}));

    // Deleting set "2" removes the only link to service "3", so the service goes in the same call.
    ASSERT_EQ(NetPrefDeleteSet("2"), 0);
    EXPECT_EQ(stored().find("Sets")->find("2"), nullptr);
    EXPECT_EQ(serviceKeys(), (std::set<std::string>{"1", "2"}));
}

TEST_F(NetPrefLayer, ServicesLinkedButMissingFromTheOrderAreStillReferenced) {
    writeTwoSets();
    const plist::Array empty;
    // A null services argument leaves the links as they are, so only the order is emptied. What
    // counts as referenced is the link, not the place in the order.
    ASSERT_EQ(NetPrefSetServicesDict("2", nullptr, &empty), 0);  // set 2 keeps its link only
    ASSERT_EQ(DeleteUnreferencedServices(), 0);
    EXPECT_EQ(serviceKeys().count("3"), 1u);
}

TEST_F(NetPrefLayer, DeletingAServiceNotInTheOrderLeavesTheOrderAlone) {
    writeTwoSets();
    // Takes "1" out of the order but keeps its link, which is the state the deletion has to cope
    // with.
    plist::Array order{"2"};
    ASSERT_EQ(NetPrefSetServicesDict("", nullptr, &order), 0);
    ASSERT_EQ(NetPrefDeleteService("", "1"), 0);
    plist::Array after;
    ASSERT_EQ(NetPrefCopyServicesDict("", nullptr, &after), 0);
    EXPECT_EQ(after, (plist::Array{"2"}));
    // The service itself is gone even though there was nothing to take out of the order.
    EXPECT_EQ(serviceKeys(), (std::set<std::string>{"2", "3"}));
}

// Mobile broadband keeps one place in the current set's order (services "1"
// and "2" are modems'): its last service deleted leaves the place where it
// stood, and an order written with a modem's service keeps no place beside it.
TEST_F(NetPrefLayer, MobileBroadbandKeepsOnePlaceInTheOrder) {
    const plist::Value place = NetPrefMobileBroadbandPlace();
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a lambda that returns
    // the order.
    const auto currentOrder = [] {
        plist::Array order;
        EXPECT_EQ(NetPrefCopyServicesDict("", nullptr, &order), 0);
        return order;
    };
    writeTwoSets();
    // The order goes from {"1", "2"} to {"2"}: another modem still holds mobile broadband's
    // position, so no place is added. Only when "2" goes too does the place appear in its stead.
    ASSERT_EQ(NetPrefDeleteService("", "1"), 0);
    EXPECT_EQ(currentOrder(), (plist::Array{"2"})) << "another modem's service keeps the place";
    ASSERT_EQ(NetPrefDeleteService("", "2"), 0);
    EXPECT_EQ(currentOrder(), (plist::Array{place})) << "the last one leaves it";

    writeTwoSets();
    // A caller may hand back an order that was read before a modem's service existed. The place
    // between the two modems is dropped on writing, and the ids keep their sequence.
    const plist::Array stale{"1", place, "2"};
    ASSERT_EQ(NetPrefSetServicesDict("", nullptr, &stale), 0);
    EXPECT_EQ(currentOrder(), (plist::Array{"1", "2"}));
}

// Set "1" has no name and comes first, so the search has to step over it to reach "2".
TEST_F(NetPrefLayer, SearchingASetByNameSkipsUnnamedSetsAndFindsNothingQuietly) {
    netprefs::Store store(root.path());
    ASSERT_EQ(store.lock(true), 0);
    store.edit().set(
        "Sets", plist::Dictionary{{"1", setWith("", {}, {})}, {"2", setWith("Pultaro norvane", {}, {})}});
    ASSERT_EQ(store.commit(), 0);
    // The store object lives until the end of the test, so the lock is given up by hand before the
    // layer opens the store itself.
    store.unlock();

    std::optional<std::string> found;
    EXPECT_EQ(NetPrefUtilindSetByUserVisibleNameAndCopyID("Pultaro norvane", found), 0);
    EXPECT_EQ(found, "2");
    // No match is not an error: the status is 0 and the id from the search before is cleared.
    // Callers have to look at the optional as well as the status.
    EXPECT_EQ(NetPrefUtilindSetByUserVisibleNameAndCopyID("Nobody", found), 0);
    EXPECT_FALSE(found.has_value());
    std::string name;
    // Asking for the name of an unnamed set does fail, unlike the search, which passes over it.
    EXPECT_EQ(NetPrefCopyUserVisibleNameOfSet("1", name), kCoreFoundationUnknownErr);
}

// `existing` holds the set keys in the store before the call, `expected` the key the new set must
// get.
struct KeyCase {
    const char* name;
    std::vector<std::string> existing;
    std::string expected;
};

// Reuses the fixture's store and adds the parameter through WithParamInterface, since NetPrefLayer
// already is a test class.
class NewKeys : public NetPrefLayer, public testing::WithParamInterface<KeyCase> {};

TEST_P(NewKeys, AreOneMoreThanTheLargestNumberAndNeverNegative) {
    plist::Dictionary sets;
    for (const auto& key : GetParam().existing) sets.insert_or_assign(key, setWith("x", {}, {}));
    // Replaces the whole Sets dictionary, so the keys of the case are the only ones the new key is
    // derived from.
    ASSERT_EQ(NetPrefSetSetsDict(sets), 0);
    std::string id;
    ASSERT_EQ(NetPrefNewSetMine("New", id), 0);
    EXPECT_EQ(id, GetParam().expected);
    std::string name;
    EXPECT_EQ(NetPrefCopyUserVisibleNameOfSet(id, name), 0);
    EXPECT_EQ(name, "New");
}

// Only plain digits, at most fifteen of them, count as a number: {"3", "10", "abc"} gives 11, and
// "0007" counts as 7 and gives 8. With 999999999999999 in use there is no larger fifteen-digit
// number, so the key falls back to one that is free, 3 beside "1" and "2". The sixteen-digit key
// is ignored like any other text, which leaves 1.
INSTANTIATE_TEST_SUITE_P(Cases, NewKeys,
                         testing::Values(KeyCase{"NoNumericKeys", {"Automatic", "B3F1-UUID"}, "1"},
                                         KeyCase{"LargestPlusOne", {"3", "10", "abc"}, "11"},
                                         KeyCase{"LeadingZeros", {"0007"}, "8"},
                                         KeyCase{"SignedOrHexAreNotNumbers", {"-5", "0x10"}, "1"},
                                         KeyCase{"Beyond32Bits", {"2147483647"}, "2147483648"},
                                         KeyCase{"NumbersRunOut", {"999999999999999", "1", "2"}, "3"},
                                         KeyCase{"SixteenDigitsIsNoNumber", {"1000000000000000"}, "1"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NetPrefLayer, ServiceOrderNeedsTheSetsGlobalIPv4AndTextIDs) {
    netprefs::Store store(root.path());
    ASSERT_EQ(store.lock(true), 0);
    // The set has a Network dictionary but no Global entry in it. Writing an order does not create
    // the missing path; it fails with kNoKey.
    store.edit().set("Sets", plist::Dictionary{{"1", plist::Dictionary{{"Network", plist::Dictionary{}}}}});
    ASSERT_EQ(store.commit(), 0);
    store.unlock();

    plist::Array order{"1"};
    EXPECT_EQ(NetPrefSetServicesDict("", nullptr, &order), netprefs::kNoKey);
    writeTwoSets();
    // An order is a list of service ids as text. The integer 2 is refused as a parameter error and
    // not converted to "2".
    plist::Array mixed{"1", plist::Value(2)};
    EXPECT_EQ(NetPrefSetServicesDict("", nullptr, &mixed), kParamErr);
    ASSERT_EQ(NetPrefSetServicesDict("", nullptr, &order), 0);
    EXPECT_EQ(*stored().find("Sets")->find("1")->find("Network")->find("Global")->find("IPv4")->find(
                  "ServiceOrder"),
              plist::Value(order));
}

TEST_F(NetPrefLayer, ANewSetHasAServicePerPortWithTheEntitiesOfItsKind) {
    // One USB modem with a display name and one plain serial port without: each port must give one
    // service, in the order of this list.
    hardware->serial = {{"ttyACM0", "usbmodem", kModemSerialStream, std::string("Datacard")},
                        {"ttyS0", "serial", kRS232SerialStream, std::nullopt}};
    std::string setID;
    ASSERT_EQ(NetPrefNewSet("Dial-up", setID), 0);
    std::vector<std::string> ids;
    ASSERT_EQ(NetPrefCopyServiceIDs(setID, &ids, nullptr), 0);
    ASSERT_EQ(ids.size(), 2u);

    std::string name, bsdName;
    ASSERT_EQ(NetPrefCopyUserVisibleNameOfService(setID, ids[0], name), 0);
    // The display name the port reports becomes the service's name, while the device name stays in
    // its Interface entity.
    EXPECT_EQ(name, "Datacard");
    ASSERT_EQ(NetPrefCopyBSDNameOfService(setID, ids[0], bsdName), 0);
    EXPECT_EQ(bsdName, "ttyACM0");
    plist::Dictionary modem, ipv4, proxies;
    ASSERT_EQ(NetPrefCopyEntity(setID, ids[0], "Modem", modem), 0);
    // No digest is passed to NetPrefNewSet, so the script, the PPP method and passive FTP are
    // defaults of the layer.
    EXPECT_EQ(*modem.at("ConnectionScript").asString(), "PNGPRS");
    ASSERT_EQ(NetPrefCopyEntity(setID, ids[0], "IPv4", ipv4), 0);
    EXPECT_EQ(*ipv4.at("ConfigMethod").asString(), "PPP");
    ASSERT_EQ(NetPrefCopyEntity(setID, ids[0], "Proxies", proxies), 0);
    EXPECT_EQ(*proxies.at("FTPPassive").asInteger(), 1);
    // Starts as false, so the true below must have come from the call.
    bool active = false;
    ASSERT_EQ(NetPrefIsEntityActive(setID, ids[0], "PPP", active), 0);
    EXPECT_TRUE(active);

    plist::Dictionary globals;
    ASSERT_EQ(NetPrefCopyEntitiesDict(setID, "", globals), 0);
    EXPECT_EQ(globals.count("NetInfo"), 1u);
    ASSERT_EQ(NetPrefCopyUserVisibleNameOfSet(setID, name), 0);
    EXPECT_EQ(name, "Dial-up");
}

TEST_F(NetPrefLayer, ANetworkPortGetsDHCPAndItsHardwareAddress) {
    writeTwoSets();
    // The address mixes letter cases and has a single digit in its last group. The service must
    // hold it in the usual form, so ":1" at the end becomes ":01" and "1B" becomes "1b".
    const plist::Dictionary port{{"DeviceName", plist::Value("eth0")},
                                 {"Hardware", plist::Value("Ethernet")},
                                 {"Type", plist::Value("Ethernet")},
                                 {"UserDefinedName", plist::Value("Ethernet")},
                                 {"MACAddress", plist::Value("00:1B:63:a0:0b:1")}};
    std::string id;
    ASSERT_EQ(NetPrefNewService("", port, id), 0);
    std::vector<std::string> names;
    std::vector<plist::Dictionary> entities;
    ASSERT_EQ(NetPrefCopyEntities("", id, names, entities), 0);
    std::map<std::string, plist::Dictionary> byName;
    // Names and entities come back as two lists that belong together by index; the map lets the
    // checks below name an entity directly.
    for (std::size_t i = 0; i < names.size(); ++i) byName[names[i]] = entities[i];
    EXPECT_EQ(*byName["IPv4"].at("ConfigMethod").asString(), "DHCP");
    EXPECT_EQ(*byName["Ethernet"].at("MACAddress").asString(), "00:1b:63:a0:0b:01");
    // PPP and AppleTalk are present but marked inactive, whereas a Modem entity is not made at all
    // for a network port.
    EXPECT_EQ(byName["PPP"].count("__INACTIVE__"), 1u);
    EXPECT_EQ(byName["AppleTalk"].count("__INACTIVE__"), 1u);
    EXPECT_EQ(byName.count("Modem"), 0u);
    EXPECT_EQ(byName["Interface"].count("SubType"), 0u);
}

TEST_F(NetPrefLayer, AServiceThatFailsHalfWayLeavesNothingBehind) {
    writeTwoSets();
    const std::string before = storeBytes();
    const plist::Dictionary port{{"DeviceName", plist::Value("eth0")},
                                 {"MACAddress", plist::Value("not-a-mac")}};
    std::string id;
    EXPECT_EQ(NetPrefNewService("", port, id), kParamErr);
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(storeBytes(), before);
}

// The copy's services are services of their own with new ids, not further links to the originals,
// so changing the copy cannot change the set it came from.
TEST_F(NetPrefLayer, DuplicatingASetCopiesItsServicesInOrder) {
    writeTwoSets();
    std::string copyID;
    ASSERT_EQ(NetPrefDuplicateSet("1", "Copy", copyID), 0);
    std::vector<std::string> ids, originalIDs;
    ASSERT_EQ(NetPrefCopyServiceIDs(copyID, &ids, nullptr), 0);
    ASSERT_EQ(NetPrefCopyServiceIDs("1", &originalIDs, nullptr), 0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(originalIDs, (std::vector<std::string>{"1", "2"}));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Checks the copy one position at a time: the id is not one of the original ids, and the
        // device equals that of the original at the same index, which proves that the order was
        // kept.
        EXPECT_EQ(std::find(originalIDs.begin(), originalIDs.end(), ids[i]), originalIDs.end());
        std::string copied, original;
        ASSERT_EQ(NetPrefCopyBSDNameOfService(copyID, ids[i], copied), 0);
        ASSERT_EQ(NetPrefCopyBSDNameOfService("1", originalIDs[i], original), 0);
        EXPECT_EQ(copied, original);
    }
}

TEST_F(NetPrefLayer, EntitiesAndActiveMarksRoundTrip) {
    writeTwoSets();
    // Replaces all entities of the service with the two given, so an entity that should stay has
    // to be passed along again.
    ASSERT_EQ(
        NetPrefSetEntities("", "1", {"DNS", "PPP"},
                           {plist::Dictionary{{"SearchDomains", plist::Array{"a"}}}, plist::Dictionary{}}),
        0);
    std::vector<std::string> names;
    std::vector<plist::Dictionary> entities;
    ASSERT_EQ(NetPrefCopyEntities("", "1", names, entities), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"DNS", "PPP"}));  // the Interface entity was replaced
    std::string name;
    ASSERT_EQ(NetPrefCopyUserVisibleNameOfService("", "1", name), 0);  // names are not entities
    // One name and no entity: the lists must have the same length, since they are matched by
    // index.
    EXPECT_EQ(NetPrefSetEntities("", "1", {"DNS"}, {}), kParamErr);

    // Starts as true so that the false expected next cannot be a leftover value.
    bool active = true;
    ASSERT_EQ(NetPrefSetEntityActive("", "1", "PPP", false), 0);
    ASSERT_EQ(NetPrefIsEntityActive("", "1", "PPP", active), 0);
    EXPECT_FALSE(active);
    ASSERT_EQ(NetPrefSetServiceActive("", "1", false), 0);
    ASSERT_EQ(NetPrefIsServiceActive("", "1", active), 0);
    EXPECT_FALSE(active);
    ASSERT_EQ(NetPrefSetServiceActive("", "1", true), 0);
    // Activating a service removes the __INACTIVE__ key and does not set it to 0. Other checks in
    // these tests rely on the key's absence in the same way.
    EXPECT_EQ(stored().find("NetworkServices")->find("1")->find("__INACTIVE__"), nullptr);

    ASSERT_EQ(NetPrefDeleteEntity("", "1", "DNS"), 0);
    // The first call has removed the entity, so repeating it reports a missing key and not
    // success.
    EXPECT_EQ(NetPrefDeleteEntity("", "1", "DNS"), netprefs::kNoKey);
}

TEST_F(NetPrefLayer, TheCurrentSetMustExist) {
    writeTwoSets();
    // Refused before anything is written, so CurrentSet cannot come to point at a set that does
    // not exist.
    EXPECT_EQ(NetPrefSetCurrentSet("7"), kCoreFoundationUnknownErr);
    ASSERT_EQ(NetPrefSetCurrentSet("2"), 0);
    std::string current;
    ASSERT_EQ(NetPrefCopyCurrentSet(current), 0);
    EXPECT_EQ(current, "2");
    std::vector<std::string> ids;
    std::int64_t index = -1;
    ASSERT_EQ(NetPrefCopySetIDs(&ids, &index), 0);
    // The index is the zero-based position of the current set in the id list: "2" is second in
    // {"1", "2"}, so 1.
    EXPECT_EQ(index, 1);
}

// One case: the serial ports present, the port asked for, whether Sets is replaced by a link, and
// the status that must come back.
struct DialupSetCase {
    const char* name;
    std::vector<SerialClient> ports;
    std::string bsdName;
    bool setsAreALink;
    std::int32_t status;
};

// Runs on the two-set store, so a set made by a successful case gets the key "3".
class NewDialupSets : public NetPrefLayer, public testing::WithParamInterface<DialupSetCase> {};

TEST_P(NewDialupSets, GetAServicePerPortAndLeaveTheDigestsUnapplied) {
    writeTwoSets();
    if (GetParam().setsAreALink) {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        // With Sets being a link to another path there is no dictionary here to add a set to, so
        // the call must fail although a modem port is present.
        store.edit().set("Sets", plist::Dictionary{{"__LINK__", plist::Value("/Elsewhere")}});
        ASSERT_EQ(store.commit(), 0);
    }
    hardware->serial = GetParam().ports;
    const std::string before = storeBytes();
    PPPDigest ppp;
    ppp.accountName = "web";
    ModemDigest modem;
    modem.connectionScript = "Other";
    // A value that is neither empty nor a valid id shows that a failed call clears the output.
    std::string setID = "stale";
    ASSERT_EQ(NetPrefMakeNewDialupSet(GetParam().bsdName, "Pultaro norvane", modem, ppp, nullptr, DNSDigest{},
                                      ProxiesDigest{}, setID),
              GetParam().status);
    if (GetParam().status != 0) {
        EXPECT_TRUE(setID.empty());
        EXPECT_EQ(storeBytes(), before);
        return;
    }
    EXPECT_EQ(setID, "3");
    std::string name, current;
    ASSERT_EQ(NetPrefCopyUserVisibleNameOfSet(setID, name), 0);
    EXPECT_EQ(name, "Pultaro norvane");
    // The new set is only added. Unlike PNMakeNewDialupSet, which works on the current set, this
    // leaves set "1" current and its services alone.
    ASSERT_EQ(NetPrefCopyCurrentSet(current), 0);
    EXPECT_EQ(current, "1");
    std::vector<std::string> ids;
    ASSERT_EQ(NetPrefCopyServiceIDs(setID, &ids, nullptr), 0);
    ASSERT_EQ(ids.size(), GetParam().ports.size());
    plist::Dictionary pppEntity, modemEntity;
    ASSERT_EQ(NetPrefCopyEntity(setID, ids[0], "PPP", pppEntity), 0);
    // The digest carries the account name "web" and the script "Other", and neither shows up: the
    // services hold the layer's defaults.
    EXPECT_EQ(pppEntity.count("AuthName"), 0u);
    ASSERT_EQ(NetPrefCopyEntity(setID, ids[0], "Modem", modemEntity), 0);
    // PNGPRS, not the "Other" from the digest.
    EXPECT_EQ(*modemEntity.at("ConnectionScript").asString(), "PNGPRS");
}

// Two ports give two services, and one port gives one. The case without ports fails with ENODEV
// before a set is made, the case with the linked Sets with kFailed.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewDialupSets,
    testing::Values(DialupSetCase{"ForTheNamedPort",
                                  {{"ttyACM0", "usbmodem", kModemSerialStream, std::string("Datacard")},
                                   {"ttyS0", "serial", kRS232SerialStream, std::nullopt}},
                                  "ttyACM0",
                                  false,
                                  0},
                    DialupSetCase{"ForTheFirstModemPort",
                                  {{"ttyACM0", "usbmodem", kModemSerialStream, std::string("Datacard")}},
                                  "",
                                  false,
                                  0},
                    DialupSetCase{"WithoutAnyModemPort", {}, "", false, ENODEV},
                    DialupSetCase{"WhenNoSetCanBeMade",
                                  {{"ttyACM0", "usbmodem", kModemSerialStream, std::string("Datacard")}},
                                  "ttyACM0",
                                  true,
                                  netprefs::kFailed}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NetPrefLayer, DHCPServicesAreTheActiveOnesOfTheCurrentSetAndTheirLeasesCanBeRenewed) {
    // Each row is one service together with the conditions the layer must weigh: its method, its
    // own active mark, that of its IPv4 entity and the set it belongs to.
    struct Row {
        const char* id;
        const char* method;
        bool serviceActive, ipv4Active, inCurrentSet;
    };
    // Only "7" and "1" meet every condition; each of the others misses exactly one. "7" stands
    // before "1" so that a result sorted by id would differ from one in the set's order.
    const Row rows[] = {{"7", "DHCP", true, true, true},  {"2", "Manual", true, true, true},
                        {"3", "DHCP", false, true, true}, {"4", "DHCP", true, false, true},
                        {"5", "PPP", true, true, true},   {"6", "DHCP", true, true, false},
                        {"1", "DHCP", true, true, true}};
    {
        plist::Dictionary currentLinks, otherLinks, services;
        plist::Array currentOrder, otherOrder;
        for (const Row& row : rows) {
            plist::Dictionary ipv4{{"ConfigMethod", plist::Value(row.method)}};
            if (!row.ipv4Active) ipv4.insert_or_assign("__INACTIVE__", plist::Value(1));
            // The interface is a modem's despite the eth name, and that does not matter here: the
            // list is made from the IPv4 entity and the active marks.
            plist::Dictionary service = modemService("eth" + std::string(row.id));
            service.insert_or_assign("IPv4", ipv4);
            if (!row.serviceActive) service.insert_or_assign("__INACTIVE__", plist::Value(1));
            services.insert_or_assign(row.id, service);
            (row.inCurrentSet ? currentLinks : otherLinks).insert_or_assign(row.id, link(row.id));
            (row.inCurrentSet ? currentOrder : otherOrder).emplace_back(row.id);
        }
        services.insert_or_assign("8", modemService("ttyUSB0"));  // no IPv4 entity at all
        currentLinks.insert_or_assign("8", link("8"));
        currentOrder.emplace_back("8");
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        store.edit().set("Sets", plist::Dictionary{{"1", setWith("Automatic", currentLinks, currentOrder)},
                                                   {"2", setWith("Other", otherLinks, otherOrder)}});
        store.edit().set("NetworkServices", services);
        store.edit().set("CurrentSet", plist::Value("/Sets/1"));
        ASSERT_EQ(store.commit(), 0);
    }
    // Starts with an entry that must disappear, since the call replaces the list and does not
    // append to it.
    std::vector<std::string> ids{"stale"};
    ASSERT_EQ(NetPrefCreateActiveDHCPServicesArray(ids), 0);
    EXPECT_EQ(ids, (std::vector<std::string>{"7", "1"}));  // in the set's order

    // Released and renewed: the entity ends active, whatever it was before.
    ASSERT_EQ(NetPrefDHCPRelease("4"), 0);
    // "4" had an inactive IPv4 entity and "7" an active one. Both end active, so "4" now joins the
    // list between "7" and "1", where the set's order has it.
    ASSERT_EQ(NetPrefDHCPRelease("7"), 0);
    ASSERT_EQ(NetPrefCreateActiveDHCPServicesArray(ids), 0);
    EXPECT_EQ(ids, (std::vector<std::string>{"7", "4", "1"}));

    const std::string before = storeBytes();
    for (const char* refused : {"6", "8", "99"}) {  // another set's service, no IPv4, no service
        SCOPED_TRACE(refused);
        // Any error will do here. What matters is that a refused release writes nothing, which the
        // byte comparison after the loop checks.
        EXPECT_NE(NetPrefDHCPRelease(refused), 0);
    }
    EXPECT_EQ(storeBytes(), before);

    // Applying fails after each commit (a file where the pppd folder goes):
    // the release reports it, and the lease's entity still ends active.
    std::filesystem::remove_all(root.path() + "/ppp");
    // Makes an empty file where a folder is needed. If open fails it returns -1, and close(-1)
    // fails too, so the one assertion covers both calls.
    ASSERT_EQ(::close(::open((root.path() + "/ppp").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    EXPECT_NE(NetPrefDHCPRelease("7"), 0);
    // Takes the obstacle away again before the list is read.
    std::filesystem::remove(root.path() + "/ppp");
    ASSERT_EQ(NetPrefCreateActiveDHCPServicesArray(ids), 0);
    EXPECT_EQ(ids, (std::vector<std::string>{"7", "4", "1"}));

    {
        netprefs::Store store(root.path());
        ASSERT_EQ(store.lock(true), 0);
        // Without a current set there is no order to go through. The call fails and empties the
        // list, so a caller cannot go on with the previous ids.
        store.edit().remove("CurrentSet");
        ASSERT_EQ(store.commit(), 0);
    }
    EXPECT_NE(NetPrefCreateActiveDHCPServicesArray(ids), 0);
    EXPECT_TRUE(ids.empty());
}

TEST_F(NetPrefLayer, TwoProcessesMakingSetsAtOnceLoseNothing) {
    constexpr int kEach = 25;
    // Returns a bool and makes no test assertions, because it also runs in the child, whose only
    // way to report back is its exit code.
    auto makeSets = [](const char* tag) {
        for (int i = 0; i < kEach; ++i) {
            std::string id;
            // Each call reads the largest key, adds one and commits. Both processes do this at the
            // same time, so the lock has to cover the whole step; otherwise two sets could get the
            // same key and one would replace the other.
            if (NetPrefNewSetMine(std::string(tag) + std::to_string(i), id) != 0) return false;
        }
        return true;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without running the exit handlers or flushing the buffered
    // output it inherited from the parent, and without going on to the rest of the tests.
    if (child == 0) ::_exit(makeSets("child-") ? 0 : 1);
    EXPECT_TRUE(makeSets("parent-"));
    int status = 0;
    // Waits for the child before the store is read, so that its last commit is included.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::set<std::string> names;
    const plist::Value prefs = stored();
    for (const auto& [id, set] : *prefs.find("Sets")->asDictionary()) {
        names.insert(*set.find("UserDefinedName")->asString());
    }
    // Every name is different, so a lost set shows up as a smaller count: 1 + 2 * 25 = 51.
    EXPECT_EQ(names.size(), 1u + 2 * kEach);  // with the first "Automatic"
}

}  // namespace

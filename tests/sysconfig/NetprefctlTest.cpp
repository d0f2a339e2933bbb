// netprefctl prints the store for people (show) and as XML (dump).

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "StoreReport.h"
#include "SysconfigFixture.h"
#include "platform/plist/Base64.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/PNDialup.h"
#include "sysconfig/TechnologyOrder.h"

namespace {

using testing_support::SysconfigTest;

// The exit status is -1 when the tool did not end by exiting, for instance when a signal killed
// it, so no expected status of 0, 1 or 2 can match it.
struct ToolRun {
    int exitStatus;
    std::string out;
};

// The arguments go to the shell as they stand, so callers put the root path in single quotes
// themselves. Error output is dropped, which leaves the out field with standard output alone.
ToolRun netprefctl(const std::string& arguments) {
    const std::string command = std::string(NETPREFCTL_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Reading goes on until fread gives 0, the end of the pipe, before pclose waits for the tool.
    // Closing earlier could cut off a tool that is still writing.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class Netprefctl : public SysconfigTest {};

TEST_F(Netprefctl, ShowsSetsAndDialUpServicesButNoPassword) {
    hardware->network = {{"ttyACM0", "Modem", "Datacard", std::nullopt}};
    sysconfig::PPPDigest ppp;
    ppp.accountName = "web";
    ppp.password = "TopSecret42";
    ppp.remoteAddress = "internet.example";
    sysconfig::ModemDigest modem;
    modem.connectionScript = "PNGPRS";
    std::string setID;
    ASSERT_EQ(sysconfig::PNMakeNewDialupSet("ttyACM0", "", modem, ppp, nullptr, {}, {}, setID, false), 0);

    // The tool runs as a process of its own, so the set made above reaches it through the files
    // under this root folder, not through objects of the test.
    const ToolRun show = netprefctl("--root '" + root.path() + "' show");
    EXPECT_EQ(show.exitStatus, 0);
    EXPECT_NE(show.out.find("set 1 \"Automatic\" (current)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("on ttyACM0 (Modem)"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("access point: internet.example"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("TopSecret42"), std::string::npos);

    // The store holds a reference to the secret store, no password: the dump
    // is the store as it is.
    const ToolRun dump = netprefctl("--root '" + root.path() + "' dump");
    EXPECT_EQ(dump.exitStatus, 0);
    // The dump is parsed and compared as a value, so spacing and layout of the XML do not matter,
    // while a missing or added key does.
    plist::ReadResult read = plist::readXml(dump.out);
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(*read.value, stored());
    EXPECT_EQ(dump.out.find("TopSecret42"), std::string::npos);
}

TEST_F(Netprefctl, DumpHidesAPasswordAnOlderStoreHoldsItself) {
    sysconfig::PPPDigest ppp;
    ppp.password = "TopSecret42";
    plist::Dictionary entity;
    ASSERT_EQ(sysconfig::NetPrefCreatePPPEntity(ppp, entity), 0);
    // The password sits in the entity as data, not as text. These bytes are kept because the last
    // check needs them to work out how they would look in XML.
    const plist::Data encoded = *entity.at("AuthPassword").asData();
    netprefs::Store older(root.path());
    ASSERT_EQ(older.lock(true), 0);
    // Lock, edit and commit come in this order. The entity goes in by hand under service 4, which
    // puts the password into the store itself, unlike the set made in the test above.
    older.edit().set("NetworkServices", plist::Dictionary{{"4", plist::Dictionary{{"PPP", entity}}}});
    ASSERT_EQ(older.commit(), 0);

    const ToolRun dump = netprefctl("--root '" + root.path() + "' dump");
    EXPECT_EQ(dump.exitStatus, 0);
    plist::ReadResult read = plist::readXml(dump.out);
    ASSERT_TRUE(read) << read.error;
    // Starting from the stored tree and changing one value makes the comparison strict both ways:
    // the password must become the text "(hidden)", and nothing else may be altered or left out.
    plist::Value expected = stored();
    expected.find("NetworkServices")->find("4")->find("PPP")->set("AuthPassword", plist::Value("(hidden)"));
    EXPECT_EQ(*read.value, expected);
    // XML property lists write data as base64, so a search for the plain password would pass even
    // if the bytes were dumped. The encoded form is the one to look for.
    EXPECT_EQ(dump.out.find(plist::detail::base64Encode(encoded)), std::string::npos);
}

// Calls the report in this process, so that it sees the hardware the test has set up, which a
// separately started tool could not.
std::string shown(const netprefs::Store& store, sysconfig::HardwarePorts& hardware) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    netprefctl::showStore(store, hardware, out);
    // Closing comes before the text is read, since open_memstream brings the pointer and size up
    // to date on a flush or close. The buffer then belongs to the caller, who copies and frees it.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// The machine's cables and Wi-Fi (those the application's device watchers
// take) are listed under the current set until a service names them, also
// before any order is saved; mobile broadband's place shows where it is kept.
TEST_F(Netprefctl, ShowsTheMachinesLinksWithoutAServiceAndMobileBroadbandsPlace) {
    sysconfig::NetworkInterface eth0{"eth0", "Ethernet", "eth0", "52:54:00:12:34:56", true};
    sysconfig::NetworkInterface wlan0{"wlan0", "IEEE80211", "wlan0", "52:54:00:ab:cd:ef", true};
    // Five interfaces go in and two are expected as links: docker0 has false in its last field,
    // eth9 has no address, and ttyACM0 is a modem.
    hardware->network = {eth0,
                         wlan0,
                         {"docker0", "Ethernet", "docker0", "02:42:0a:00:00:01", false},
                         {"eth9", "Ethernet", "eth9", std::nullopt, true},
                         {"ttyACM0", "Modem", "Datacard", std::nullopt}};
    netprefs::Store store(root.path());
    ASSERT_EQ(store.load(), 0) << "no store yet: the one a fresh machine has";
    const std::string head =
        "store: " + store.filePath() + "\ncurrent set: 1\nset 1 \"Automatic\" (current)\n";
    EXPECT_EQ(shown(store, *hardware), head +
                                           "  link eth0 (cable): no service yet\n"
                                           "  link wlan0 (Wi-Fi): no service yet\n");

    ASSERT_EQ(store.lock(true), 0);
    plist::Dictionary cable{{"Interface", plist::Dictionary{{"DeviceName", plist::Value("eth0")},
                                                            {"Type", plist::Value("Ethernet")},
                                                            {"Hardware", plist::Value("Ethernet")}}},
                            {"UserDefinedName", plist::Value("eth0")}};
    store.edit().set("NetworkServices", plist::Dictionary{{"4", cable}});
    // These chained lookups need no null checks because a store loaded with no file behind it
    // already holds set 1 with its Network, Global and IPv4 dictionaries.
    plist::Value* network = store.edit().find("Sets")->find("1")->find("Network");
    // The set does not hold the service itself but a link with its path, so service 4 has to stand
    // in NetworkServices as well.
    network->set("Service", plist::Dictionary{
                                {"4", plist::Dictionary{{"__LINK__", plist::Value("/NetworkServices/4")}}}});
    network->find("Global")->find("IPv4")->set("ServiceOrder",
                                               plist::Array{"4", sysconfig::NetPrefMobileBroadbandPlace()});
    ASSERT_EQ(store.commit(), 0);
    // The lines follow the saved order, service 4 and then the place. The eth0 link is gone
    // because service 4 names that device, and wlan0 still has none, so it comes last.
    EXPECT_EQ(shown(store, *hardware), head +
                                           "  service 4 \"eth0\": Ethernet on eth0 (Ethernet)\n"
                                           "  place of mobile broadband: no service yet\n"
                                           "  link wlan0 (Wi-Fi): no service yet\n");
}

TEST_F(Netprefctl, ReportsADamagedStoreAndMisuse) {
    testing_support::writeFile(root / "preferences.plist", "<plist");
    EXPECT_EQ(netprefctl("--root '" + root.path() + "' show").exitStatus, 1);
    EXPECT_EQ(testing_support::readFile(root / "preferences.plist"), "<plist");  // a reader moves nothing
    // The store is still damaged here, yet the answer is 2 and not 1: an unknown command is told
    // apart from a store that cannot be read.
    EXPECT_EQ(netprefctl("--root '" + root.path() + "' frobnicate").exitStatus, 2);
}

}  // namespace

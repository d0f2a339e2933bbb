// netprefctl prints the store for people (show) and as XML (dump).

#include <sys/wait.h>

#include <cstdio>

#include "SysconfigFixture.h"
#include "platform/plist/Base64.h"
#include "sysconfig/NetPrefEntityBuilders.h"
#include "sysconfig/PNDialup.h"

namespace {

using testing_support::SysconfigTest;

struct ToolRun {
    int exitStatus;
    std::string out;
};

ToolRun netprefctl(const std::string& arguments) {
    const std::string command = std::string(NETPREFCTL_PATH) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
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
    const plist::Data encoded = *entity.at("AuthPassword").asData();
    netprefs::Store older(root.path());
    ASSERT_EQ(older.lock(true), 0);
    older.edit().set("NetworkServices", plist::Dictionary{{"4", plist::Dictionary{{"PPP", entity}}}});
    ASSERT_EQ(older.commit(), 0);

    const ToolRun dump = netprefctl("--root '" + root.path() + "' dump");
    EXPECT_EQ(dump.exitStatus, 0);
    plist::ReadResult read = plist::readXml(dump.out);
    ASSERT_TRUE(read) << read.error;
    plist::Value expected = stored();
    expected.find("NetworkServices")->find("4")->find("PPP")->set("AuthPassword", plist::Value("(hidden)"));
    EXPECT_EQ(*read.value, expected);
    EXPECT_EQ(dump.out.find(plist::detail::base64Encode(encoded)), std::string::npos);
}

TEST_F(Netprefctl, ReportsADamagedStoreAndMisuse) {
    testing_support::writeFile(root / "preferences.plist", "<plist");
    EXPECT_EQ(netprefctl("--root '" + root.path() + "' show").exitStatus, 1);
    EXPECT_EQ(testing_support::readFile(root / "preferences.plist"), "<plist");  // a reader moves nothing
    EXPECT_EQ(netprefctl("--root '" + root.path() + "' frobnicate").exitStatus, 2);
}

}  // namespace

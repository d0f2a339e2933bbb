// The Halden family: its command and answer tables, and a Halden modem made
// by the factory from the device table, against the simulator: technology
// selection set (extended, or classic once the modem refused the extended
// command) and read, service domain, and the technology decoded alike by the
// update cycle and by the device's own refresh, with the older system
// information as fallback.

#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVHaldenWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/HaldenAnswers.h"

namespace {

using familytest::count;
using familytest::linesStartingWith;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// The extended command lists two-digit technologies in order of preference: code 4 gives 010203,
// code 1 just 02. The classic one splits this into a mode and an order: 14 and 13 stand for a
// single technology, while 2 with order 1 or 2 puts GSM or UMTS first. It cannot express codes 5
// and 6, which become the automatic 2,0. The unknown code 9 gives automatic in both.
TEST(HaldenTables, SelectionCodeToCommands) {
    struct Case {
        int code;
        const char* extended;
        const char* classic;
    };
    const Case cases[] = {
        {0, "AT^SYSCFGEX=\"00\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,0,3FFFFFFF,2,4"},
        {1, "AT^SYSCFGEX=\"02\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=14,0,3FFFFFFF,2,4"},
        {2, "AT^SYSCFGEX=\"020301\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,2,3FFFFFFF,2,4"},
        {3, "AT^SYSCFGEX=\"01\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=13,0,3FFFFFFF,2,4"},
        {4, "AT^SYSCFGEX=\"010203\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,1,3FFFFFFF,2,4"},
        {5, "AT^SYSCFGEX=\"03\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,0,3FFFFFFF,2,4"},
        {6, "AT^SYSCFGEX=\"030201\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,0,3FFFFFFF,2,4"},
        {9, "AT^SYSCFGEX=\"00\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "AT^SYSCFG=2,0,3FFFFFFF,2,4"},
    };
    // Both forms are checked for the same code because the device may send one after the other
    // within a single selection, when the modem refuses the extended form.
    for (const Case& c : cases) {
        EXPECT_EQ(haldenExtendedSelectionCommand(c.code), c.extended) << c.code;
        EXPECT_EQ(haldenClassicSelectionCommand(c.code), c.classic) << c.code;
    }
}

// Only the first two fields decide the code: 2,1 reads as 4 whatever bands follow. Five fields are
// still required, an empty mode or an unknown order such as 3 gives nothing, and the extended
// answer is not accepted by this parser. No row yields 5 or 6, as the classic form has no value
// for them.
TEST(HaldenTables, ReadAnswerToSelectionCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n^SYSCFG:2,0,3FFFFFFF,1,2\r\n\r\nOK\r\n", 0},
        {"\r\n^SYSCFG:14,0,3FFFFFFF,1,2\r\n\r\nOK\r\n", 1},
        {"\r\n^SYSCFG:14,2,3FFFFFFF,1,2\r\n\r\nOK\r\n", 1},  // the mode wins over the order
        {"\r\n^SYSCFG:2,2,3FFFFFFF,1,2\r\n\r\nOK\r\n", 2},
        {"AT^SYSCFG\r\r\n^SYSCFG:13,0,3FFFFFFF,1,2\r\n\r\nOK\r\n", 3},
        {"\r\n^SYSCFG:2,1,3FFFFFFF,1,2\r\n\r\nOK\r\n", 4},
        {"\r\n^SYSCFG:2,1,40000000,0,3\r\n\r\nOK\r\n", 4},
        {"\r\n^SYSCFG:2,3,3FFFFFFF,1,2\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSCFG:2,1,3FFFFFFF,1\r\n\r\nOK\r\n", std::nullopt},  // four fields
        {"\r\n^SYSCFG:,1,3FFFFFFF,1,2\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSCFGEX: \"02\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF\r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, code] : cases) EXPECT_EQ(haldenSelectionOfAnswer(answer), code) << answer;
}

// The last field is the domain code less one, so domain 2 sends 1. The fields before it are fixed
// at mode 2 and order 0, which means that every domain command also resets the technology
// selection. Unlike the selection commands, an unknown domain gives no command at all instead of a
// default.
TEST(HaldenTables, DomainCodeToCommand) {
    const std::pair<int, std::optional<QString>> cases[] = {
        {1, "at^syscfg=2,0,3FFFFFFF,2,0"}, {2, "at^syscfg=2,0,3FFFFFFF,2,1"}, {3, "at^syscfg=2,0,3FFFFFFF,2,2"},
        {0, std::nullopt},                 {4, std::nullopt},
    };
    for (const auto& [domain, command] : cases) EXPECT_EQ(haldenDomainCommand(domain), command) << domain;
}

// The two answer forms have a parser each, and each must refuse the other's text although both
// begin with ^SYSINFO: a ^SYSINFO answer stands in the extended table and a ^SYSINFOEX answer in
// the legacy one, both expecting nothing. WCDMA and TD-SCDMA number their sub-modes differently
// but meet in the same technology, as 42 and 62 both read as HSDPA.
TEST(HaldenTables, SystemInformationToTechnology) {
    const std::pair<const char*, std::optional<int>> extended[] = {
        {"\r\n^SYSINFOEX:2,3,0,1,,1,\"GSM\",2,\"GPRS\"\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n^SYSINFOEX:2,3,0,1,,1,\"GSM\",3,\"EDGE\"\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",41,\"WCDMA\"\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",42,\"HSDPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n^SYSINFOEX:2,3,0,1,,4,\"TD-SCDMA\",62,\"HSDPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",43,\"HSUPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"\r\n^SYSINFOEX:2,3,0,1,,4,\"TD-SCDMA\",63,\"HSUPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"AT^SYSINFOEX\r\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",44,\"HSPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n^SYSINFOEX:2,3,0,1,,4,\"TD-SCDMA\",64,\"HSPA\"\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n^SYSINFOEX:2,3,1,1,,3,\"WCDMA\",45,\"HSPA+\"\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n^SYSINFOEX:2,3,0,1,,4,\"TD-SCDMA\",65,\"HSPA+\"\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",46,\"DC-HSPA+\"\r\n\r\nOK\r\n", pn::kTechnologyDCHSPAPlus},
        {"\r\n^SYSINFOEX:2,3,0,1,,6,\"LTE\",101,\"LTE\"\r\n\r\nOK\r\n", pn::kTechnologyLTE},
        {"\r\n^SYSINFOEX:2,3,0,1,,1,\"GSM\",1,\"GSM\"\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSINFOEX:0,0,0,1,,0,\"NO SERVICE\",0,\"NO SERVICE\"\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSINFOEX:2,3,0,1,,3,WCDMA,41,WCDMA\r\n\r\nOK\r\n", std::nullopt},  // names unquoted
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",41\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSINFO:2,3,0,5,1,,4\r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : extended)
        EXPECT_EQ(haldenTechnologyOfSysInfoEx(answer), technology) << answer;
    // In this form the sub-mode is the last field. The values 9, 17 and 18 all read as HSPA+, so
    // the finer DC-HSPA+ of the extended form is lost here. An empty or absent sub-mode gives
    // nothing, even when the fields before it are filled.
    const std::pair<const char*, std::optional<int>> legacy[] = {
        {"\r\n^SYSINFO:2,3,0,3,1,,2\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n^SYSINFO:2,3,0,3,1,,3\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"\r\n^SYSINFO:2,3,0,5,1,,4\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n^SYSINFO:2,3,0,5,1,,5\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n^SYSINFO:2,3,0,5,1,,6\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"AT^SYSINFO\r\r\n^SYSINFO:2,3,0,5,1,,7\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n^SYSINFO:2,3,0,5,1,,9\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n^SYSINFO:2,3,0,5,1,,17\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n^SYSINFO:2,3,0,5,1,,18\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n^SYSINFO:2,3,0,3,1,,1\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n^SYSINFO:2,3,0,17,1,,\r\n\r\nOK\r\n", std::nullopt},  // LTE has no sub-mode here
        {"\r\n^SYSINFO:2,3,0,5,1\r\n\r\nOK\r\n", std::nullopt},      // the oldest form, without sub-mode
        {"\r\n^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",4,\"WCDMA\"\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+CME ERROR: operation not supported\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : legacy) EXPECT_EQ(haldenTechnologyOfSysInfo(answer), technology) << answer;
}

TEST(HaldenModem, SelectionIsSetWithTheExtendedCommandAndReadWithTheClassicOne) {
    SimulatedDevice modem({}, "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    // Codes 5 and 6 are left out because the read uses the classic command, whose answer cannot
    // express them.
    for (int code : {2, 4, 1, 3, 0}) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        const auto lines = modem.newLines();
        // Equality with a single-line list also shows that no classic command follows once the
        // extended one was taken.
        EXPECT_EQ(lines, std::vector<std::string>{haldenExtendedSelectionCommand(code).toStdString()}) << code;
        // Replaces the code recorded by the set with a value that is no selection code. Without
        // this the check below would pass even if the read changed nothing.
        device.setTheNetworkTechnologySelectionMode(-1);
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code) << "read back from the modem";
        EXPECT_EQ(modem.newLines(), std::vector<std::string>{"AT^SYSCFG"});
    }
    EXPECT_TRUE(device.supportsSYSCFGEX());
}

TEST(HaldenModem, ARefusedExtendedCommandIsNeverSentAgain) {
    SimulatedDevice modem({}, "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    modem.sim().control("on AT^SYSCFGEX error");
    // One call sends both commands: the extended one is refused, the classic one with the same
    // meaning is taken, and the caller sees only the success.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), 0);
    EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"AT^SYSCFGEX=\"02\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,",
                                                          "AT^SYSCFG=14,0,3FFFFFFF,2,4"}));
    EXPECT_FALSE(device.supportsSYSCFGEX());
    // Even once the modem would take it again, the classic command alone goes out.
    modem.sim().control("clear-rules");
    // With the rules cleared the modem would accept the extended command, so only the device's own
    // memory of the refusal can keep it from being sent.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(4), 0);
    EXPECT_EQ(modem.newLines(), std::vector<std::string>{"AT^SYSCFG=2,1,3FFFFFFF,2,4"});
    EXPECT_EQ(device.updateTechSelectionMode(), 0);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 4) << "mode 2 with order 1 reads as GSM first";
    // A classic command the modem refuses too leaves the recorded code.
    modem.sim().control("on AT^SYSCFG= error");
    // With the extended form retired, the classic command is the last resort, so its refusal makes
    // the whole selection fail. Code 3 must not be recorded, and 4 stays.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), -1);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 4);
}

// Three outcomes of the extended command must be kept apart: refused by the modem, not sent, and
// not answered. Only the first says something lasting about the modem and may clear
// supportsSYSCFGEX().
TEST(HaldenModem, OnlyTheModemsOwnRefusalRetiresTheExtendedCommand) {
    SimulatedDevice modem({}, "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    // A port that is closed sends nothing: nothing is learnt about the modem.
    ASSERT_TRUE(device.deactivateDeviceControl());
    // With the port closed the classic attempt cannot succeed either, hence -1 here, while the
    // silent modem below still gives 0.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), -1);
    EXPECT_TRUE(device.supportsSYSCFGEX());
    modem.activate();
    // Nor from a modem that stays silent once.
    modem.sim().control("on AT^SYSCFGEX silence times=1");
    // Drops the lines sent by the reactivation, so that the count at the end covers the two
    // selections only.
    modem.newLines();
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), 0) << "the classic command took it";
    EXPECT_TRUE(device.supportsSYSCFGEX());
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    // The first of the two went unanswered and the second was taken. Had the silence retired the
    // extended command, only one would be found; the classic command in between does not match the
    // prefix.
    EXPECT_EQ(linesStartingWith(modem.newLines(), "AT^SYSCFGEX=").size(), 2u);
}

TEST(HaldenModem, DomainCommandsAlsoSetAutomaticSelection) {
    SimulatedDevice modem({}, "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    // Starts from GSM only, so that the 0 read at the end can only be the work of the domain
    // commands.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.newLines();
    EXPECT_TRUE(device.setDomainMode(2));
    EXPECT_TRUE(device.setDomainMode(1));
    EXPECT_TRUE(device.setDomainMode(3));
    EXPECT_FALSE(device.setDomainMode(7));
    // Three lines for four calls: the unknown domain 7 is refused before anything is sent. The
    // comparison is exact, so the lower case of these commands counts too.
    EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"at^syscfg=2,0,3FFFFFFF,2,1", "at^syscfg=2,0,3FFFFFFF,2,0",
                                                          "at^syscfg=2,0,3FFFFFFF,2,2"}));
    // The modem now holds mode 2 with order 0, so this read gives 0, and the GSM only choice from
    // the start is gone.
    EXPECT_EQ(device.updateTechSelectionMode(), 0);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 0);
}

TEST(HaldenModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology lte LTE", "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyLTE);
    EXPECT_EQ(count(modem.newLines(), "AT^SYSINFOEX"), 1);
    // On UMTS the operator answer says UMTS; the sub-mode tells HSPA+.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), 0);
    modem.sim().control("technology umts HSPA+");
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPAPlus);
    // The cycle also reads the operator answer, which only says UMTS. It must not replace the more
    // precise HSPA+ found by the refresh.
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPAPlus);
}

TEST(HaldenModem, OlderModemsAreDecodedThroughSysinfo) {
    // Taking LTE away leaves the simulated modem on UMTS, where it reports HSDPA.
    SimulatedDevice modem("technology umts HSDPA\ntechnology lte none", "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    modem.sim().control("on AT^SYSINFOEX error");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    auto lines = modem.newLines();
    // sent() compares whole lines, so the refused AT^SYSINFOEX cannot pass for the older command
    // here.
    EXPECT_TRUE(sent(lines, "AT^SYSINFO"));
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    // Neither command answering leaves the standard decoding of the operator answer.
    modem.sim().control("on AT^SYSINFO error");
    // With both queries refused, the operator answer alone is left, and it knows no more than
    // UMTS. The HSDPA from before must give way to it and not linger as a stale value.
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
}

// A modem that answers with an unknown sub-mode differs from one that refuses the query. Only a
// refusal leads to AT^SYSINFO; here the answer counts, its nullopt leaves the operator answer to
// decide, and GSM there is decoded as GPRS.
TEST(HaldenModem, AnUnknownSubModeKeepsTheStandardDecoding) {
    SimulatedDevice modem("technology gsm GSM", "halden");
    auto& device = familytest::openFamilyModem<KVHaldenWWANDevice>(modem);
    // Restricts the simulated modem to GSM, so that the technology it was given for GSM is the one
    // reported.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.newLines();
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyGPRS) << "sub-mode 1, and GSM in the operator answer";
    EXPECT_FALSE(sent(modem.newLines(), "AT^SYSINFO")) << "the modem answered: no legacy query";
}

}  // namespace

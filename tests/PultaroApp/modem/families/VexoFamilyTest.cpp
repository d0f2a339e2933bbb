// The Vexo family: its command and answer tables, and a Vexo modem made by
// the factory from the device table, against the simulator: technology
// selection set and read, service domain, and the technology decoded alike by
// the update cycle and by the device's own refresh, from the operator answer
// when "+ZPAS" names nothing it knows.

#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVVexoWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/VexoAnswers.h"

namespace {

using familytest::count;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// Codes 1 and 3 set the first number of the command, 2 and 4 the third. A code outside 0 to 4
// still yields a command: 5 and -1 both give the one for code 0, so this table, unlike the domain
// table, has no refusal.
TEST(VexoTables, SelectionCodeToCommand) {
    const std::pair<int, const char*> cases[] = {
        {0, "AT+ZSNT=0,0,0"}, {1, "AT+ZSNT=2,0,0"}, {2, "AT+ZSNT=0,0,2"}, {3, "AT+ZSNT=1,0,0"},
        {4, "AT+ZSNT=0,0,1"}, {5, "AT+ZSNT=0,0,0"}, {-1, "AT+ZSNT=0,0,0"},
    };
    for (const auto& [code, command] : cases) EXPECT_EQ(vexoSelectionCommand(code), command) << code;
}

// The inverse of the command table, but stricter: an answer that matches no selection gives an
// empty optional and not code 0, so it can't pass for a real setting. The last number must be read
// whole. In "0,0,12" a decoder that stopped at the first digit would see "0,0,1" and return 4. The
// row that starts with "AT+ZSNT?" has the command's echo in front, which the decoder must pass
// over.
TEST(VexoTables, ReadAnswerToSelectionCode) {
    // The maker puts no blank line before the final result.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n+ZSNT: 0,0,0\r\nOK\r\n", 0},
        {"\r\n+ZSNT: 2,0,0\r\nOK\r\n", 1},
        {"\r\n+ZSNT: 2,0,1\r\nOK\r\n", 1},  // the mode wins over the order
        {"AT+ZSNT?\r\r\n+ZSNT: 0,0,2\r\nOK\r\n", 2},
        {"\r\n+ZSNT: 1,0,0\r\nOK\r\n", 3},
        {"\r\n+ZSNT: 0,0,1\r\nOK\r\n", 4},
        {"\r\n+ZSNT: 0,0,3\r\nOK\r\n", std::nullopt},
        {"\r\n+ZSNT: 3,0,0\r\nOK\r\n", std::nullopt},
        {"\r\n+ZSNT: 0,0\r\nOK\r\n", std::nullopt},
        {"\r\n+ZSNT: 0,0,12\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, code] : cases) EXPECT_EQ(vexoSelectionOfAnswer(answer), code) << answer;
}

// Domains 1 to 3 become the numbers 0 to 2, one less each. On either side of that range there is
// no command at all, and setDomainMode relies on this to refuse domain 0.
TEST(VexoTables, DomainCodeToCommand) {
    const std::pair<int, std::optional<QString>> cases[] = {
        {1, "at+zcsps=0"}, {2, "at+zcsps=1"}, {3, "at+zcsps=2"}, {0, std::nullopt}, {4, std::nullopt},
    };
    for (const auto& [domain, command] : cases) EXPECT_EQ(vexoDomainCommand(domain), command) << domain;
}

// Only the first quoted field decides: "GSM" with "CS_ONLY" gives the same code as "GPRS" with
// "CS_PS". An empty result covers a failed command, a malformed line and a well-formed name
// without a code, such as "LTE"; the fallback test below shows what the device does then.
TEST(VexoTables, TechnologyAnswerToCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n+ZPAS: \"EDGE\",\"CS_PS\"\r\nOK\r\n", pn::kTechnologyEDGE},
        {"\r\n+ZPAS: \"GPRS\",\"CS_PS\"\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n+ZPAS: \"GSM\",\"CS_ONLY\"\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n+ZPAS: \"HSDPA\",\"CS_PS\"\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n+ZPAS: \"HSUPA\",\"PS_ONLY\"\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n+ZPAS: \"HSPA+\",\"CS_PS\"\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"AT+ZPAS?\r\r\n+ZPAS: \"UMTS\",\"CS_PS\"\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n+ZPAS: \"No Service\",\"CS_ONLY\"\r\nOK\r\n", std::nullopt},
        {"\r\n+ZPAS: \"LTE\",\"PS_ONLY\"\r\nOK\r\n", std::nullopt},
        {"\r\n+ZPAS: UMTS,CS_PS\r\nOK\r\n", std::nullopt},  // the maker always quotes
        {"\r\n+ZPAS: \"UMTS\r\nOK\r\n", std::nullopt},
        {"\r\n+CME ERROR: SIM busy\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : cases) EXPECT_EQ(vexoTechnologyOfAnswer(answer), technology) << answer;
}

TEST(VexoModem, SelectionIsSetAndReadBack) {
    SimulatedDevice modem({}, "vexo");
    auto& device = familytest::openFamilyModem<KVVexoWWANDevice>(modem);
    // Neighbouring rows differ, so a set that never reached the modem would read back as the
    // previous row's code.
    const std::pair<int, const char*> cases[] = {
        {2, "AT+ZSNT=0,0,2"}, {3, "AT+ZSNT=1,0,0"}, {1, "AT+ZSNT=2,0,0"}, {4, "AT+ZSNT=0,0,1"}, {0, "AT+ZSNT=0,0,0"},
    };
    for (const auto& [code, command] : cases) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        EXPECT_TRUE(sent(modem.newLines(), command)) << command;
        // No row expects -1, so a read that left the stored code alone would fail the check below.
        device.setTheNetworkTechnologySelectionMode(-1);
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code) << "read back from the modem";
    }
}

TEST(VexoModem, DomainCommands) {
    SimulatedDevice modem({}, "vexo");
    auto& device = familytest::openFamilyModem<KVVexoWWANDevice>(modem);
    EXPECT_TRUE(device.setDomainMode(2));
    EXPECT_TRUE(device.setDomainMode(3));
    EXPECT_TRUE(device.setDomainMode(1));
    EXPECT_FALSE(device.setDomainMode(0)) << "no command for an unknown domain";
    // The whole list is compared, in call order, so a line sent for the refused domain 0 would
    // fail here.
    EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"at+zcsps=1", "at+zcsps=2", "at+zcsps=0"}));
}

TEST(VexoModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology umts HSPA", "vexo");
    auto& device = familytest::openFamilyModem<KVVexoWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPA) << "the maker's HSUPA reads as HSPA";
    // The technology changes with no cycle in between, so HSPA+ can only come from the device's
    // own refresh; a value left by the cycle would still be HSPA.
    modem.sim().control("technology umts HSPA+");
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPAPlus);
    // Code 3 sends "AT+ZSNT=1,0,0", and the simulated modem then reports EDGE, which the next
    // cycle must pick up.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
}

TEST(VexoModem, WhatZpasDoesNotNameFallsBackToTheOperatorAnswer) {
    SimulatedDevice modem({}, "vexo");
    auto& device = familytest::openFamilyModem<KVVexoWWANDevice>(modem);
    modem.cycle();
    // The starting value must differ from UMTS, or the fallback below could not be told from a
    // stale value.
    ASSERT_EQ(device.networkTechnology(), pn::kTechnologyHSPA);
    // Drops the lines sent so far, so that the count below covers a single cycle.
    modem.newLines();
    modem.sim().control("on AT+ZPAS error");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS) << "the operator answer's AcT 2";
    EXPECT_EQ(count(modem.newLines(), "AT+ZPAS?"), 1) << "the update's answer is the device's answer";
    // The error rule still holds, so the refresh has to take the fallback too, and it still
    // returns 0.
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
    // Names the decoder does not know: LTE, and the maker's "GPRS/EDGE".
    modem.sim().control("clear-rules");
    modem.sim().control("technology lte LTE");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyLTE) << "AcT 7";
    // With both technologies set to none, the operator answer drops to AcT 0, which is decoded as
    // GPRS.
    modem.sim().control("technology lte none");
    modem.sim().control("technology umts none");
    // The doubled backslashes leave the escapes in the text, so the simulator gets a backslash and
    // a letter, not a raw line break inside its control line.
    modem.sim().control("on AT+ZPAS? reply \"\\r\\n+ZPAS: \\\"GPRS/EDGE\\\",\\\"CS_PS\\\"\\r\\nOK\\r\\n\"");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyGPRS) << "AcT 0";
}

}  // namespace

// The Mistral family: its command and answer tables, and a Mistral modem made
// by the factory from the device table, against the simulator: technology
// selection set and read, and the technology decoded alike by the update
// cycle and by the device's own refresh.

#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVMistralWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/MistralAnswers.h"

namespace {

using familytest::count;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// Each of the codes 0 to 4 has its own command, so "first" and "only" stay distinct on this
// family. The numbers are not simply passed through: code 2 sends 03 and code 3 sends 02, while 0,
// 1 and 4 keep theirs. Codes outside the range, such as 6 and -3, give automatic.
TEST(MistralTables, SelectionCodeToCommand) {
    const std::pair<int, const char*> cases[] = {
        {0, "AT!SELRAT=00"}, {1, "AT!SELRAT=01"}, {2, "AT!SELRAT=03"}, {3, "AT!SELRAT=02"},
        {4, "AT!SELRAT=04"}, {6, "AT!SELRAT=00"}, {-3, "AT!SELRAT=00"},
    };
    for (const auto& [code, command] : cases) EXPECT_EQ(mistralSelectionCommand(code), command) << code;
}

// The number decides and must have exactly two digits: 02 reads as 3, but 2 and 002 give nothing.
// The same swap as in the commands applies, so 03 reads as 2.
TEST(MistralTables, ReadAnswerToSelectionCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n!SELRAT: 00, Automatic\r\n\r\nOK\r\n", 0},
        {"\r\n!SELRAT: 01, UMTS 3G Only\r\n\r\nOK\r\n", 1},
        {"\r\n!SELRAT: 02, GSM 2G Only\r\n\r\nOK\r\n", 3},
        {"AT!SELRAT?\r\r\n!SELRAT: 03, UMTS 3G Preferred\r\n\r\nOK\r\n", 2},
        {"\r\n!SELRAT: 04, GSM 2G Preferred\r\n\r\nOK\r\n", 4},
        {"\r\n!SELRAT: 05, LTE Only\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n!SELRAT: 2, GSM 2G Only\r\n\r\nOK\r\n", std::nullopt},  // one digit is not the maker's form
        {"\r\n!SELRAT: 002, GSM 2G Only\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n!SELRAT: \r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, code] : cases) EXPECT_EQ(mistralSelectionOfAnswer(answer), code) << answer;
}

// Names are matched exactly and with their case, so "umts" gives nothing. Unlike the Corvent
// table, GSM is known here and reads as GPRS, while HSPA and HSPA+ are not known. The field before
// the name is checked as well: 10 is refused although it ends in 0.
TEST(MistralTables, TechnologyAnswerToCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n*CNTI: 0,GSM\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n*CNTI: 0,GPRS\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n*CNTI: 0,EDGE\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"AT*CNTI=0\r\r\n*CNTI: 0,UMTS\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n*CNTI: 0,HSDPA\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n*CNTI: 0,HSUPA\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"\r\n*CNTI: 0,HSPA\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n*CNTI: 0,HSPA+\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n*CNTI: 0,NONE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n*CNTI: 0,umts\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n*CNTI: 0\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n*CNTI: 10,UMTS\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+CME ERROR: operation not supported\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : cases) EXPECT_EQ(mistralTechnologyOfAnswer(answer), technology) << answer;
}

TEST(MistralModem, SelectionIsSetAndReadBack) {
    SimulatedDevice modem({}, "mistral");
    auto& device = familytest::openFamilyModem<KVMistralWWANDevice>(modem);
    const std::pair<int, const char*> cases[] = {
        {2, "AT!SELRAT=03"}, {3, "AT!SELRAT=02"}, {1, "AT!SELRAT=01"}, {4, "AT!SELRAT=04"}, {0, "AT!SELRAT=00"},
    };
    // All five codes must come back as they were set, since no two share a command.
    for (const auto& [code, command] : cases) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        EXPECT_TRUE(sent(modem.newLines(), command)) << command;
        // Overwrites the code recorded by the set, so the value checked below has to come from the
        // modem's answer.
        device.setTheNetworkTechnologySelectionMode(-1);
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code) << "read back from the modem";
    }
    // Discards the lines of the last read in the loop. Any line found afterwards was caused by
    // setDomainMode, and the loop below reports each one as a failure with its text: the call must
    // return false without sending anything.
    modem.newLines();
    EXPECT_FALSE(device.setDomainMode(2)) << "the family has no domain command";
    for (const auto& line : modem.newLines()) ADD_FAILURE() << line;
}

TEST(MistralModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology umts HSDPA", "mistral");
    auto& device = familytest::openFamilyModem<KVMistralWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    // One query per cycle, so the technology is asked for in a single place.
    EXPECT_EQ(count(modem.newLines(), "AT*CNTI=0"), 1);

    // HSPA is not among the names the family knows: the operator answer's UMTS stands.
    modem.sim().control("technology umts HSPA");
    // The refresh must replace the HSDPA of the cycle with plain UMTS: a name the family does not
    // know falls back to the operator answer and does not keep the previous value.
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
    // GSM only moves the simulated modem off UMTS, where it reports EDGE, a name this family does
    // know.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
}

}  // namespace

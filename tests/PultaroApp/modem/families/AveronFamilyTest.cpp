// The Averon family: its command and answer tables, and an Averon modem made
// by the factory from the device table, against the simulator: technology
// selection and service domain each read the modem's "+SYSSEL" first and
// write it back with only their own part changed, and the technology decoded
// alike by the update cycle and by the device's own refresh.

#include <gtest/gtest.h>

#include <array>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVAveronWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AveronAnswers.h"

namespace {

using familytest::count;
using familytest::linesStartingWith;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// The modem's next "+SYSSEL" read answers these values.
std::string nextRead(const std::string& values) {
    // The rule serves a single read, after which the simulator answers from its own state again.
    // The doubled backslashes send the line ends to the simulator as escapes, not as real line
    // breaks within the control command.
    return "on AT+SYSSEL? reply \"\\r\\n+SYSSEL: " + values + "\\r\\n\\r\\nOK\\r\\n\" times=1";
}

// The four values are band, mode, order and domain, in that order. All four must be there and none
// may be negative: three values, an empty field or a -1 rejects the whole answer, since a partial
// reading could not be written back faithfully.
TEST(AveronTables, ReadAnswers) {
    struct Case {
        const char* answer;
        std::optional<std::array<int, 4>> values;
    };
    const Case cases[] = {
        {"\r\n+SYSSEL: 0,2,1,0\r\n\r\nOK\r\n", std::array{0, 2, 1, 0}},
        {"AT+SYSSEL?\r\r\n+SYSSEL: 0,0,2,2\r\n\r\nOK\r\n", std::array{0, 0, 2, 2}},
        {"\r\n+SYSSEL: 0,1,0,1\r\n\r\nOK\r\n", std::array{0, 1, 0, 1}},
        {"\r\n+SYSSEL: 0,1,0\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SYSSEL: 0,,0,1\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SYSSEL: 0,-1,0,1\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SSND: UMTS\r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = parseAveronSystemSelection(c.answer);
        // Both sides must agree on whether there is a reading; only then is it sound to skip the
        // empty rows and dereference the rest.
        ASSERT_EQ(read.has_value(), c.values.has_value()) << c.answer;
        if (!read) continue;
        EXPECT_EQ((std::array{read->band, read->mode, read->order, read->domain}), *c.values) << c.answer;
    }
}

TEST(AveronTables, SelectionAndDomainCodes) {
    // Each pair is mode, then order. The order matters only with mode 0, where 0, 1 and 2 give
    // codes 0, 2 and 4; codes 1 and 3 have a mode of their own, 2 and 1. Code 5 has no pair.
    const std::pair<int, std::optional<std::pair<int, int>>> selections[] = {
        {0, std::pair{0, 0}}, {1, std::pair{2, 0}}, {2, std::pair{0, 1}},
        {3, std::pair{1, 0}}, {4, std::pair{0, 2}}, {5, std::nullopt},
    };
    for (const auto& [code, modeAndOrder] : selections) {
        EXPECT_EQ(averonModeAndOrder(code), modeAndOrder) << code;
        if (modeAndOrder) {
            // Each code that has a pair must come back from it, which keeps writing and reading
            // the selection in step.
            EXPECT_EQ(averonSelectionOf(modeAndOrder->first, modeAndOrder->second), code) << code;
        }
    }
    EXPECT_EQ(averonSelectionOf(2, 1), 1) << "the mode wins over the order";
    EXPECT_EQ(averonSelectionOf(0, 3), std::nullopt);
    EXPECT_EQ(averonSelectionOf(3, 0), std::nullopt);
    // Codes 3, 2 and 1 give 0, 2 and 1. Others return the current domain, given here as 7 because
    // no known code yields it, so a value passed through cannot be mistaken for a translated one.
    const std::pair<int, int> domains[] = {{3, 0}, {2, 2}, {1, 1}, {0, 7}, {9, 7}};  // current 7
    for (const auto& [code, domain] : domains) EXPECT_EQ(averonDomainOf(code, 7), domain) << code;
    // The band field is left empty before the first comma; mode, order and domain follow.
    EXPECT_EQ(averonSelectionCommand(2, 1, 2), "AT+SYSSEL=,2,1,2");
}

// The word must match as a whole and in capitals. HSPA and HSPA+ are different codes, so a match
// on the beginning would confuse them, and DC-HSPA+ may not pass for the HSPA+ it ends with.
TEST(AveronTables, TechnologyAnswerToCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n+SSND: GPRS\r\n\r\nOK\r\n", pn::kTechnologyGPRS},
        {"\r\n+SSND: EDGE\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"AT+SSND?\r\r\n+SSND: UMTS\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n+SSND: HSDPA\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n+SSND: HSUPA\r\n\r\nOK\r\n", pn::kTechnologyHSUPA},
        {"\r\n+SSND: HSPA\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n+SSND: HSPA+\r\n\r\nOK\r\n", pn::kTechnologyHSPAPlus},
        {"\r\n+SSND: DC-HSPA+\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SSND: LTE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SSND: NONE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+SSND: hspa\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n+CME ERROR: SIM not inserted\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : cases) EXPECT_EQ(averonTechnologyOfAnswer(answer), technology) << answer;
}

TEST(AveronModem, SelectionKeepsTheModemsDomainAndIsReadBack) {
    SimulatedDevice modem({}, "averon");
    auto& device = familytest::openFamilyModem<KVAveronWWANDevice>(modem);
    // Puts the modem on domain 2 first. The closing 2 in every command below then shows that the
    // domain was taken from the modem.
    ASSERT_TRUE(device.setDomainMode(2));
    modem.newLines();
    const std::pair<int, const char*> cases[] = {
        {2, "AT+SYSSEL=,0,1,2"}, {3, "AT+SYSSEL=,1,0,2"}, {1, "AT+SYSSEL=,2,0,2"},
        {4, "AT+SYSSEL=,0,2,2"}, {0, "AT+SYSSEL=,0,0,2"},
    };
    for (const auto& [code, command] : cases) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        // Exactly two lines, the read and then the write: the write needs the domain that the read
        // brings.
        EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"AT+SYSSEL?", command})) << code;
        // Spoils the recorded code so that only a real read from the modem can restore it.
        device.setTheNetworkTechnologySelectionMode(-1);
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code) << "read back from the modem";
        // Drops the query of the read-back, which would otherwise stand in the next round's exact
        // comparison.
        modem.newLines();
    }
    // A code without a mode of its own writes back what the modem has.
    modem.sim().control(nextRead("0,2,1,1"));
    // Code 9 still counts as success. The scripted read has mode 2, order 1 and domain 1, and
    // these are written back, although the modem itself was left on domain 2.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(9), 0);
    EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"AT+SYSSEL?", "AT+SYSSEL=,2,1,1"}));
}

TEST(AveronModem, DomainChangeWritesBackTheModemsModeAndOrder) {
    SimulatedDevice modem({}, "averon");
    auto& device = familytest::openFamilyModem<KVAveronWWANDevice>(modem);
    // Each row holds the domain code, what the modem reads and what must be written. In the first,
    // "0,2,1,0" keeps mode 2 and order 1, its domain 0 becomes 2, and the band is left out.
    const std::tuple<int, const char*, const char*> cases[] = {
        {2, "0,2,1,0", "AT+SYSSEL=,2,1,2"},
        {3, "0,0,2,1", "AT+SYSSEL=,0,2,0"},
        {1, "0,1,0,0", "AT+SYSSEL=,1,0,1"},
        {0, "0,0,1,2", "AT+SYSSEL=,0,1,2"},  // an unknown domain keeps the modem's
    };
    for (const auto& [domain, read, command] : cases) {
        // Set anew for every row, since the scripted read is used up by one change.
        modem.sim().control(nextRead(read));
        EXPECT_TRUE(device.setDomainMode(domain)) << domain;
        EXPECT_EQ(modem.newLines(), (std::vector<std::string>{"AT+SYSSEL?", command})) << domain;
    }
}

TEST(AveronModem, NoReadNoWrite) {
    SimulatedDevice modem({}, "averon");
    auto& device = familytest::openFamilyModem<KVAveronWWANDevice>(modem);
    // Records code 3 while the modem still answers; the later checks look for this value after
    // each failure.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.sim().control("on AT+SYSSEL? error");
    modem.newLines();
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), -1);
    EXPECT_FALSE(device.setDomainMode(2));
    EXPECT_EQ(device.updateTechSelectionMode(), -1);
    // The prefix ends in "=", so it finds writes but not the reads that were tried. Writing
    // without a reading would overwrite settings the caller never meant to change.
    EXPECT_TRUE(linesStartingWith(modem.newLines(), "AT+SYSSEL=").empty());
    EXPECT_EQ(device.networkTechnologySelectionMode(), 3);
    // An answer that does not read is no better.
    modem.sim().control("clear-rules");
    modem.sim().control(nextRead("0,2,1"));
    // The answer arrives without an error but has three values, so it is treated like a failed
    // read and nothing is written.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), -1);
    EXPECT_TRUE(linesStartingWith(modem.newLines(), "AT+SYSSEL=").empty());
    // A refused write leaves the recorded code.
    modem.sim().control("on AT+SYSSEL= error");
    // The one-time short answer is used up, so this read succeeds and the failure comes from the
    // write alone.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(1), -1);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 3);
    EXPECT_EQ(linesStartingWith(modem.newLines(), "AT+SYSSEL=").size(), 1u) << "the write is sent once";
}

TEST(AveronModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology umts HSPA+", "averon");
    auto& device = familytest::openFamilyModem<KVAveronWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPAPlus);
    // The cycle asks for the technology once and does not repeat the question when it stores the
    // result.
    EXPECT_EQ(count(modem.newLines(), "AT+SSND?"), 1);
    modem.sim().control("technology umts HSUPA");
    // The device's own refresh must see the simulator's change without another cycle.
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSUPA);
    // Code 3 takes the modem off UMTS, so the next cycle finds EDGE, although the simulator was
    // last told HSUPA.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
    modem.sim().control("on AT+SSND error");
    modem.cycle();
    // The EDGE of the previous cycle is not kept when the vendor query fails; the result is
    // decoded afresh from the standard answers, which here give only GPRS.
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyGPRS) << "no answer: the standard decoding";
}

}  // namespace

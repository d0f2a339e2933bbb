// The Ati family: its command and answer tables, and an Ati modem made by the
// factory from the device table, against the simulator: technology selection
// set and read, service domain, and the technology decoded alike by the
// update cycle and by the device's own refresh.

#include <gtest/gtest.h>

#include "FamilyTestSupport.h"
#include "PultaroApp/modem/families/KVAtiWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/AtiAnswers.h"

namespace {

using familytest::count;
using familytest::sent;
using modemtest::SimulatedDevice;
using namespace pn::answers;

// The codes are not the modem's own numbers: 1 is sent as 3, 2 as 4, 3 as 1 and 4 as 2. Codes
// outside 0 to 4, such as 5 and -1, are sent as 0.
TEST(AtiTables, SelectionCodeToCommand) {
    const std::pair<int, const char*> cases[] = {
        {0, "AT$URRAT = 0"}, {1, "AT$URRAT = 3"}, {2, "AT$URRAT = 4"}, {3, "AT$URRAT = 1"},
        {4, "AT$URRAT = 2"}, {5, "AT$URRAT = 0"}, {-1, "AT$URRAT = 0"},
    };
    for (const auto& [code, command] : cases) EXPECT_EQ(atiSelectionCommand(code), command) << code;
}

// The reverse of the command table, so a modem value of 4 reads as code 2. Unlike the command
// side, it has no fallback: a value outside 0 to 4, a missing value or an error gives no code. The
// name must match up to the colon, or "$URRATATT: 3" would pass for code 1.
TEST(AtiTables, ReadAnswerToSelectionCode) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"\r\n$URRAT: 0\r\n\r\nOK\r\n", 0},
        {"AT$URRAT?\r\r\n$URRAT: 4\r\n\r\nOK\r\n", 2},  // with the echo
        {"\r\n$URRAT: 3\r\n\r\nOK\r\n", 1},
        {"\r\n$URRAT: 1\r\n\r\nOK\r\n", 3},
        {"\r\n$URRAT: 2\r\n\r\nOK\r\n", 4},
        {"\r\n$URRAT:2\r\n\r\nOK\r\n", 4},
        {"\r\n$URRAT: 5\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$URRAT: \r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$URRATATT: 3\r\n\r\nOK\r\n", std::nullopt},  // another command's line
        {"\r\n+CME ERROR: operation not supported\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [answer, code] : cases) EXPECT_EQ(atiSelectionOfAnswer(answer), code) << answer;
}

// Codes 1, 2 and 3 are sent one lower. An unknown code is sent as 2, the same as code 3.
TEST(AtiTables, DomainCodeToCommand) {
    const std::pair<int, const char*> cases[] = {
        {1, "AT$URDOMAIN = 0"}, {2, "AT$URDOMAIN = 1"}, {3, "AT$URDOMAIN = 2"}, {0, "AT$URDOMAIN = 2"},
        {9, "AT$URDOMAIN = 2"},
    };
    for (const auto& [domain, command] : cases) EXPECT_EQ(atiDomainCommand(domain), command) << domain;
}

TEST(AtiTables, TechnologyAnswersToCodes) {
    // Only the value 3 decides a technology here. Other numbers, text and errors all give none,
    // which leaves the answer to another source.
    const std::pair<const char*, std::optional<int>> attached[] = {
        {"\r\n$URRATATT: 3\r\n\r\nOK\r\n", pn::kTechnologyEDGE},
        {"\r\n$URRATATT: 2\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$URRATATT: 0\r\n\r\nOK\r\n", std::nullopt},
        {"\r\n$URRATATT: EDGE\r\n\r\nOK\r\n", std::nullopt},
        {"\r\nERROR\r\n", std::nullopt},
    };
    for (const auto& [answer, technology] : attached)
        EXPECT_EQ(atiTechnologyOfAttachedRat(parseAtiAttachedRat(answer)), technology) << answer;
    // This decoding always yields a technology, with UMTS for anything it cannot read. The last
    // row holds another command's line: taken for a value, its 1 would give HSDPA.
    const std::pair<const char*, int> highSpeed[] = {
        {"\r\n$URHSPA: 0\r\n\r\nOK\r\n", pn::kTechnologyUMTS},  {"\r\n$URHSPA: 1\r\n\r\nOK\r\n", pn::kTechnologyHSDPA},
        {"\r\n$URHSPA: 2\r\n\r\nOK\r\n", pn::kTechnologyHSPA},  {"\r\n$URHSPA: 3\r\n\r\nOK\r\n", pn::kTechnologyHSPA},
        {"\r\n$URHSPA: 7\r\n\r\nOK\r\n", pn::kTechnologyUMTS},  {"\r\n$URHSPA: -\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
        {"\r\n$URRATATT: 1\r\n\r\nOK\r\n", pn::kTechnologyUMTS},
    };
    for (const auto& [answer, technology] : highSpeed)
        EXPECT_EQ(atiTechnologyOfHighSpeed(parseAtiHighSpeed(answer)), technology) << answer;
}

TEST(AtiModem, SelectionIsSetAndReadBack) {
    SimulatedDevice modem({}, "ati");
    auto& device = familytest::openFamilyModem<KVAtiWWANDevice>(modem);
    const std::pair<int, const char*> cases[] = {
        {2, "AT$URRAT = 4"}, {3, "AT$URRAT = 1"}, {1, "AT$URRAT = 3"}, {4, "AT$URRAT = 2"}, {0, "AT$URRAT = 0"},
    };
    // Each round sends a code, checks the command, then reads the code back, so both tables are
    // tried against one modem state.
    for (const auto& [code, command] : cases) {
        EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(code), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code);
        EXPECT_TRUE(sent(modem.newLines(), command)) << command;
        // Overwrites the code recorded by the send. Without this the check after the read would
        // pass even if the read stored nothing.
        device.setTheNetworkTechnologySelectionMode(-1);
        EXPECT_EQ(device.updateTechSelectionMode(), 0) << code;
        EXPECT_EQ(device.networkTechnologySelectionMode(), code) << "read back from the modem";
    }
    // A modem that refuses leaves the recorded code as it was.
    modem.sim().control("on AT$URRAT error");
    // The rule makes both the write and the read of $URRAT fail. The last case above recorded 0,
    // so 0 must remain, neither the refused 2 nor some error value.
    EXPECT_EQ(device.sendchangeNetworkTechnologySelectionMode(2), -1);
    EXPECT_EQ(device.updateTechSelectionMode(), -1);
    EXPECT_EQ(device.networkTechnologySelectionMode(), 0);
}

TEST(AtiModem, DomainCommands) {
    SimulatedDevice modem({}, "ati");
    auto& device = familytest::openFamilyModem<KVAtiWWANDevice>(modem);
    EXPECT_TRUE(device.setDomainMode(2));
    EXPECT_TRUE(device.setDomainMode(1));
    EXPECT_TRUE(device.setDomainMode(3));
    // The whole list is compared, so each change sends exactly one line, in the order of the
    // calls, with no read before it.
    EXPECT_EQ(modem.newLines(),
              (std::vector<std::string>{"AT$URDOMAIN = 1", "AT$URDOMAIN = 0", "AT$URDOMAIN = 2"}));
}

TEST(AtiModem, OneDecodingForTheCycleAndTheDevicesRefresh) {
    SimulatedDevice modem("technology umts HSPA", "ati");
    auto& device = familytest::openFamilyModem<KVAtiWWANDevice>(modem);
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSPA) << "UMTS in the operator answer, HSPA by $URHSPA";
    auto lines = modem.newLines();
    // One question in the whole cycle: the technology found during the cycle has to be used as it
    // is, not fetched a second time.
    EXPECT_EQ(count(lines, "AT$URRATATT?"), 1) << "the main thread does not ask again";
    EXPECT_EQ(count(lines, "AT$URHSPA?"), 1);

    modem.sim().control("technology umts HSDPA");
    // No cycle runs between the simulator's change and this call, so HSDPA can only come from the
    // device's own queries.
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyHSDPA);
    EXPECT_TRUE(sent(modem.newLines(), "AT$URHSPA?"));

    // On GSM only the modem camps on EDGE, which $URRATATT tells; $URHSPA is not asked.
    ASSERT_EQ(device.sendchangeNetworkTechnologySelectionMode(3), 0);
    // Drops the lines of the selection change, so that the counts below cover only the cycle and
    // the refresh.
    modem.newLines();
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyEDGE);
    lines = modem.newLines();
    // One from the cycle and one from the refresh. The lines are taken after both, so the check on
    // $URHSPA covers both as well.
    EXPECT_EQ(count(lines, "AT$URRATATT?"), 2);
    EXPECT_FALSE(sent(lines, "AT$URHSPA?"));
}

TEST(AtiModem, UnansweredVendorQueriesKeepTheStandardDecoding) {
    SimulatedDevice modem("technology umts HSPA", "ati");
    auto& device = familytest::openFamilyModem<KVAtiWWANDevice>(modem);
    modem.sim().control("on AT$URRATATT error");
    // The simulator is on HSPA, but with the first vendor query failing only the operator answer
    // is left, and that says UMTS.
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
    // Still 0: a vendor query without an answer does not make the refresh itself fail.
    EXPECT_EQ(device.updateNetworkinfo(), 0);
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
    // A failing second query still knows the modem is on UMTS.
    modem.sim().control("clear-rules");
    // The earlier rule has been cleared, so $URRATATT is answered again and only the second step
    // fails. UMTS is then the fallback of the high-speed decoding.
    modem.sim().control("on AT$URHSPA error");
    modem.cycle();
    EXPECT_EQ(device.networkTechnology(), pn::kTechnologyUMTS);
}

}  // namespace

// Each family's own commands: setting the technology preference and domain, reading them back,
// and what the modem then reports about the technology in use.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

struct Step {
    const char* command;
    const char* answer;  // the whole answer; "OK" alone stands for a bare final result
};

// The steps share one modem, so their order matters: a query checks what the settings before it
// left behind. The family is held by reference and has to outlive the table.
struct Scenario {
    const char* name;
    const Family& family;
    const char* script;
    std::vector<Step> steps;
};

// The answer in the family's layout.
std::string expected(const Family& family, const std::string& text) {
    // This comes first because a bare final result has no text before it; further down the word
    // would be laid out as information with a second OK behind it.
    if (text == "OK") return ok();
    // An error is a final result itself, so no OK follows it, and it looks the same in both
    // layouts.
    if (text.starts_with("+CME ERROR") || text == "ERROR") return "\r\n" + text + "\r\n";
    // Without the blank line the text's own line end runs straight into OK, as in "\r\n+ZSNT:
    // 1,0,0\r\nOK\r\n". The other families get one more \r\n between the two.
    if (!family.quirks.blankLineBeforeResult) return "\r\n" + text + "\r\nOK\r\n";
    return ok(text);
}

TEST(VendorFamilies, AnswerTheirOwnCommands) {
    // An expected answer is not always an echo of the setting. The averon modem keeps a field that
    // is left empty: from 0,2,1,2 the command ",1,0," gives 0,1,0,2, then ",0" gives 0,0,0,2 and
    // ",,1" gives 0,0,1,2, while the refused ",3,0,0" changes nothing. The halden modem reads the
    // last two fields back as 1,2 after they were set to 2,4.
    const std::vector<Scenario> scenarios = {
        {"ati preference",
         atiFamily(),
         "",
         {{"AT$URRAT = 4", "OK"},
          {"AT$URRAT?", "$URRAT: 4"},
          {"AT$URHSPA?", "$URHSPA: 2"},
          {"AT$URRAT = 1", "OK"},
          {"AT$URRATATT?", "$URRATATT: 3"},
          {"AT$URHSPA?", "$URHSPA: 0"},
          {"AT$URRAT = 5", "+CME ERROR: Incorrect parameters"}}},
        {"ati domain",
         atiFamily(),
         "",
         {{"AT$URDOMAIN = 1", "OK"},
          {"AT$URDOMAIN?", "$URDOMAIN: 1"},
          {"AT+CREG?;+CGREG?", "+CREG: 0,0\r\n\r\n+CGREG: 0,1"}}},
        {"mistral",
         mistralFamily(),
         "",
         {{"AT!SELRAT?", "!SELRAT: 00, Automatic"},
          {"AT*CNTI=0", "*CNTI: 0,HSPA"},
          {"AT!SELRAT=02", "OK"},
          {"AT!SELRAT?", "!SELRAT: 02, GSM 2G Only"},
          {"AT*CNTI=0", "*CNTI: 0,EDGE"},
          {"AT!SELRAT=03", "OK"},
          {"AT!SELRAT?", "!SELRAT: 03, UMTS 3G Preferred"}}},
        {"vexo",
         vexoFamily(),
         "",
         {{"AT+ZPAS?", "+ZPAS: \"HSUPA\",\"CS_PS\""},
          {"AT+ZSNT=1,0,0", "OK"},
          {"AT+ZSNT?", "+ZSNT: 1,0,0"},
          {"AT+ZPAS?", "+ZPAS: \"EDGE\",\"CS_PS\""},
          {"AT+ZSNT=0,0,2", "OK"},
          {"AT+ZSNT?", "+ZSNT: 0,0,2"},
          {"at+zcsps=1", "OK"},
          {"AT+ZPAS?", "+ZPAS: \"HSUPA\",\"PS_ONLY\""},
          {"AT+ZPLATFORM?", "+ZPLATFORM: 1"}}},
        {"halden extended",
         haldenFamily(),
         "technology lte LTE",
         {{"AT^SYSINFOEX", "^SYSINFOEX:2,3,0,1,,6,\"LTE\",101,\"LTE\""},
          {"AT^SYSCFGEX=\"02\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "OK"},
          {"AT^SYSCFGEX?", "^SYSCFGEX: \"02\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF"},
          {"AT^SYSCFG?", "^SYSCFG:14,0,3FFFFFFF,1,2"},
          {"AT^SYSINFOEX", "^SYSINFOEX:2,3,0,1,,3,\"WCDMA\",44,\"HSPA\""},
          {"AT^SYSCFGEX=\"0101\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "+CME ERROR: Incorrect parameters"}}},
        {"halden classic",
         haldenFamily(),
         "technology umts HSPA+",
         {{"AT^SYSCFG=2,1,3FFFFFFF,2,4", "OK"},
          {"AT^SYSCFG?", "^SYSCFG:2,1,3FFFFFFF,1,2"},
          {"AT^SYSINFO", "^SYSINFO:2,3,0,3,1,,3"},
          {"AT^SYSCFG=14,0,3FFFFFFF,2,4", "OK"},
          {"AT^SYSINFO", "^SYSINFO:2,3,0,5,1,,9"},
          {"at^syscfg=2,0,3FFFFFFF,2,1", "OK"},
          {"AT^SYSCFG?", "^SYSCFG:2,0,3FFFFFFF,1,1"},
          {"AT^SYSCFG=7,0,3FFFFFFF,2,4", "+CME ERROR: Incorrect parameters"},
          {"AT^SYSCFG", "^SYSCFG:2,0,3FFFFFFF,1,1"}}},
        {"halden lte only without lte",
         haldenFamily(),
         "",
         {{"AT^SYSCFGEX=\"03\",3FFFFFFF,2,4,7FFFFFFFFFFFFFFF,,", "OK"},
          {"AT+CREG?", "+CREG: 0,2"},
          {"AT^SYSINFOEX", "^SYSINFOEX:0,0,0,1,,0,\"NO SERVICE\",0,\"NO SERVICE\""}}},
        {"corvent",
         corventFamily(),
         "",
         {{"AT$CNTI=0", "$CNTI: 0, HSPA"},
          {"AT$NWRAT=1,2", "OK"},
          {"AT$NWRAT?", "$NWRAT: 1,2,1"},
          {"AT$CNTI=0", "$CNTI: 0, EDGE"},
          {"AT$NWQMISTATUS", "$NWQMISTATUS: QMI State: DISCONNECTED, Call End Reason: QMI_ERR_NO_EFFECT"},
          {"at$nwqmiconnect=,,,,,,internet.norvane,,3,user,secret", "OK"},
          {"AT$NWQMISTATUS", "$NWQMISTATUS: QMI State: CONNECTED, Call End Reason: QMI_ERR_NONE"},
          {"at$nwqmidisconnect", "OK"},
          {"AT$NWQMISTATUS", "$NWQMISTATUS: QMI State: DISCONNECTED, Call End Reason: QMI_ERR_NO_EFFECT"}}},
        {"corvent unregistered",
         corventFamily(),
         "registration searching",
         {{"at$nwqmiconnect=,,,,,,internet,,3,,", "+CME ERROR: no network service"}}},
        {"averon",
         averonFamily(),
         "",
         {{"AT+SYSSEL=,2,1,0", "OK"},
          {"AT+SYSSEL?", "+SYSSEL: 0,2,1,0"},
          {"AT+SSND?", "+SSND: HSPA"},
          {"AT+SYSSEL=,2,1,2", "OK"},
          {"AT+SYSSEL?", "+SYSSEL: 0,2,1,2"},
          {"AT+CREG?;+CGREG?", "+CREG: 0,0\r\n\r\n+CGREG: 0,1"},
          {"AT+SYSSEL=,1,0,", "OK"},
          {"AT+SSND?", "+SSND: EDGE"},
          {"AT+SYSSEL=,3,0,0", "+CME ERROR: Incorrect parameters"},
          {"AT+SYSSEL=,,,2", "OK"},
          {"AT+SYSSEL?", "+SYSSEL: 0,1,0,2"},
          {"AT+SYSSEL=,0", "OK"},
          {"AT+SYSSEL?", "+SYSSEL: 0,0,0,2"},
          {"AT+SYSSEL=,,1", "OK"},
          {"AT+SYSSEL?", "+SYSSEL: 0,0,1,2"},
          {"AT+SYSSEL=,,,,", "+CME ERROR: Incorrect parameters"}}},
        {"generic has no vendor commands",
         genericFamily(),
         "",
         {{"AT^SYSCFG?", "+CME ERROR: operation not supported"},
          {"AT$URRAT?", "+CME ERROR: operation not supported"},
          {"AT+ZPAS?", "+CME ERROR: operation not supported"}}},
    };
    for (const Scenario& s : scenarios) {
        // A fresh modem for each scenario keeps the settings and calls of one out of the next.
        ModemHarness h(s.family);
        // The script has to run before the first command, since the first answer can already
        // depend on it: with "registration searching" the corvent connect is refused, with an
        // empty script it succeeds.
        h.script(s.script);
        // EXPECT_EQ lets the remaining steps run after a mismatch, so one failed setting can make
        // the queries behind it fail too; the first message is the one to read.
        for (const Step& step : s.steps)
            EXPECT_EQ(h.send(step.command), expected(s.family, step.answer))
                << s.name << ": " << step.command;
    }
}

TEST(VendorFamilies, AnswerTheStandardCommandsInTheirOwnLayout) {
    struct Case {
        const Family& family;
        const char* echo;      // what "AT" shows at power-up
        const char* signal;    // the answer to AT+CSQ
        const char* location;  // the answer to AT+CREG? in full mode
    };
    // The answer "AT\r\r\nOK\r\n" is the echoed "AT\r" followed by "\r\nOK\r\n"; corvent shows
    // only the second part, so its echo is off at power-up. The vexo answers lack the blank line
    // before OK, and mistral writes the location and cell without quotes.
    const Case cases[] = {
        {genericFamily(), "AT\r\r\nOK\r\n", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n",
         "\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2\r\n\r\nOK\r\n"},
        {vexoFamily(), "AT\r\r\nOK\r\n", "\r\n+CSQ: 20,99\r\nOK\r\n",
         "\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2\r\nOK\r\n"},
        {mistralFamily(), "AT\r\r\nOK\r\n", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n",
         "\r\n+CREG: 2,1,1A2B,00C3D4E5,2\r\n\r\nOK\r\n"},
        {corventFamily(), "\r\nOK\r\n", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n",
         "\r\n+CREG: 2,1,\"1A2B\",\"00C3D4E5\",2\r\n\r\nOK\r\n"},
    };
    for (const Case& c : cases) {
        // The modem is driven directly here because the answers a ModemHarness returns in the
        // other tests carry no echo, and the echo is part of what is checked.
        Modem modem(c.family);
        EXPECT_EQ(modem.receive("AT\r", 0).text(), c.echo) << c.family.name;
        // Echo off makes the answers below start at their own line break, and mode 2 adds the
        // location fields to +CREG. This line may itself still be echoed, so its answer is
        // dropped.
        modem.receive("ATE0;+CREG=2\r", 0);
        EXPECT_EQ(modem.receive("AT+CSQ\r", 0).text(), c.signal) << c.family.name;
        EXPECT_EQ(modem.receive("AT+CREG?\r", 0).text(), c.location) << c.family.name;
    }
}

TEST(VendorFamilies, DataCallOfTheChipMakerReportsItsProgress) {
    ModemHarness h(vexoFamily());
    EXPECT_EQ(h.send("AT%IPDPCFG=1,0,1,\"user\",\"secret\""), ok());
    // The OK comes first and the state line after it, as an unsolicited result. The clock has not
    // moved, so the state is still 2, connecting.
    EXPECT_EQ(h.send("AT%IPDPACT=1,1"), ok() + "\r\n%IPDPACT: 1, 2\r\n");
    EXPECT_EQ(h.send("AT%IPDPACT?"), expected(vexoFamily(), "%IPDPACT: 1, 2"));
    // The text returned is what the modem sent while the clock moved, so the change from 2 to 1
    // shows up here and not in the answer to a command.
    EXPECT_EQ(h.advance(200), "\r\n%IPDPACT: 1, 1\r\n") << "connecting and connected come in separate reads";
    EXPECT_EQ(h.send("AT%IPDPACT=1,0"), ok() + "\r\n%IPDPACT: 1, 0\r\n");
    // Registration is taken away from the running modem, so the activation that worked above is
    // now refused and no state line follows the error.
    h.script("vendor platform 0\nregistration searching");
    EXPECT_EQ(h.send("AT+ZPLATFORM?"), expected(vexoFamily(), "+ZPLATFORM: 0"));
    EXPECT_EQ(h.send("AT%IPDPACT=1,1"), "\r\n+CME ERROR: no network service\r\n");
}

// The data calls bring the network data port up with the address the modem hands out (which
// +CGPADDR shows) and take it down again; a power cycle ends the call.
TEST(VendorFamilies, DataCallsBringTheNetworkDataPortUpAndDown) {
    // The settle time is how far the clock is moved before the link must be up: 200 ms for
    // %IPDPACT, nothing for the corvent command.
    struct Case {
        const Family& family;
        std::string activate;
        Modem::Millis settle;
        std::string deactivate;
    };
    const Case cases[] = {
        {vexoFamily(), "AT%IPDPACT=1,1", 200, "AT%IPDPACT=1,0"},
        {vexoNdisFamily(), "AT%IPDPACT=1,1", 200, "AT%IPDPACT=1,0"},
        {corventFamily(), "AT$NWQMICONNECT=,,,,,,\"internet\",,,,", 0, "AT$NWQMIDISCONNECT"},
    };
    for (const Case& c : cases) {
        ModemHarness h(c.family);
        const std::string name(c.family.name);
        EXPECT_EQ(h.send("AT+CGPADDR=1"), expected(c.family, "+CGPADDR: 1")) << name;
        // Position 2 is right behind the leading \r\n, so OK must be the first thing in the
        // answer. The whole answer can't be compared in one form, since vexo adds a %IPDPACT line
        // after the OK.
        EXPECT_EQ(h.send(c.activate).find("OK"), 2u) << name;
        h.advance(c.settle);
        const DataLink& link = h.modem.packet().link;
        EXPECT_TRUE(link.up) << name;
        EXPECT_EQ(link.address, "10.64.64.2") << name;
        EXPECT_EQ(link.peer, "10.64.64.1") << name;
        EXPECT_EQ(h.send("AT+CGPADDR=1"), expected(c.family, "+CGPADDR: 1,\"10.64.64.2\"")) << name;
        EXPECT_EQ(h.send("AT+CGPADDR=2"), "\r\n+CME ERROR: Incorrect parameters\r\n") << name;
        EXPECT_EQ(h.send(c.deactivate).find("OK"), 2u) << name;
        EXPECT_FALSE(h.modem.packet().link.up) << name;

        // The call is brought up again so that the power cycle has one to end.
        h.send(c.activate);
        h.advance(c.settle);
        h.modem.powerCycle(h.now);
        EXPECT_FALSE(h.modem.packet().link.up) << name << ": an unplugged modem ends its call";
    }
    ModemHarness moved(vexoFamily());
    moved.script("vendor link.address 10.1.2.6\nvendor link.peer 10.1.2.5");
    moved.send("AT%IPDPACT=1,1");
    moved.advance(200);
    EXPECT_EQ(moved.modem.packet().link.address, "10.1.2.6");
    EXPECT_EQ(moved.modem.packet().link.peer, "10.1.2.5");
}

}  // namespace
}  // namespace modemsim

// Test controls keyed on command lines, as the modem's output shows them.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

// Writes and pauses in order, pauses as "<ms>".
std::string timeline(const Output& out) {
    // Actions of other kinds are left out, so a timeline compares only what is written, paused or
    // hung up, in order.
    std::string text;
    for (const Action& a : out.actions) {
        if (a.kind == Action::Kind::Write) text += a.bytes;
        if (a.kind == Action::Kind::Pause) text += "<" + std::to_string(a.millis) + ">";
        if (a.kind == Action::Kind::HangUp) text += "<hangup>";
    }
    return text;
}

TEST(Controls, AnswersSimBusyAsOftenAsAsked) {
    ModemHarness h;
    // A busy rule without a number serves one use. The key AT+CMGL also matches AT+CMGL=4, so a
    // key need not be the whole line.
    h.script("on AT+CPIN? busy 2\non AT+CMGL busy");
    const std::string busy = "\r\n+CME ERROR: SIM busy\r\n";
    EXPECT_EQ(h.send("AT+CPIN?"), busy);
    EXPECT_EQ(h.send("at+cpin?"), busy) << "keys match whatever the case";
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: READY"));
    EXPECT_EQ(h.send("AT+CMGL=4"), "\r\n+CMS ERROR: SIM busy\r\n")
        << "message commands get the message error";
    EXPECT_EQ(h.send("AT+CMGL=4"), ok());
}

TEST(Controls, ShapesTheTimingOfAnswers) {
    ModemHarness h;
    // Two rules on one command add up: the delay comes first, then the answer goes out eight bytes
    // at a time with 20 ms between. The first piece is the line break and "+CSQ: ", which are 2 +
    // 6 bytes. The second ends between the \r and \n before OK, a cut a reader of the port must
    // cope with.
    h.script("on AT+CSQ delay 150\non AT+CSQ chunks 8 20\non AT+CFUN=1 unsolicited \"+CREG: 1\" after=40");
    EXPECT_EQ(timeline(h.sendRaw("AT+CSQ\r")), "<150>\r\n+CSQ: <20>20,99\r\n\r<20>\nOK\r\n");
    EXPECT_EQ(timeline(h.sendRaw("AT+CFUN=1\r")), "\r\nOK\r\n<40>\r\n+CREG: 1\r\n");
}

TEST(Controls, ReplacesOrSpoilsAnswers) {
    ModemHarness h;
    // The doubled backslashes leave the escapes for the directive parser to decode, not the C++
    // compiler. An injected text lands after the command's own answer and before the final OK.
    h.script(
        "on AT+CGMM reply \"\\r\\nX\\xffY\\r\\n\\r\\nOK\\r\\n\" times=1\n"
        "on AT+CGMI inject \"\\xe9\\r\\n\"\n"
        "on AT+CGMR error\n"
        "on AT+CSQ silence times=1");
    EXPECT_EQ(h.send("AT+CGMM"), "\r\nX\xFFY\r\n\r\nOK\r\n");
    EXPECT_EQ(h.send("AT+CGMM"), ok("Simulated Modem")) << "the replacement was for one use";
    EXPECT_EQ(h.send("AT+CGMI"), "\r\nPultaro\r\n\xE9\r\n\r\nOK\r\n");
    EXPECT_EQ(h.send("AT+CGMR"), "\r\n+CME ERROR: operation not supported\r\n");
    Output silent = h.sendRaw("AT+CSQ\r");
    EXPECT_EQ(silent.text(), "");
    EXPECT_EQ(silent.receivedLines, std::vector<std::string>{"AT+CSQ"}) << "a silenced line is still logged";
    EXPECT_EQ(h.send("AT+CSQ"), ok("+CSQ: 20,99"));
}

TEST(Controls, HangsUpInsteadOfAnswering) {
    ModemHarness h;
    h.script("on AT+CGSN hangup");
    // The timeline holds nothing but the hang-up: no result code is written before it.
    Output out = h.sendRaw("AT+CGSN\r");
    EXPECT_EQ(timeline(out), "<hangup>");
    EXPECT_EQ(h.send("AT+CGSN"), ok("353270000000017")) << "a hang-up rule is used once by default";
}

// The delay has no count here and applies to both lines, so it lasts until clear-rules removes it.
TEST(Controls, StarMatchesEveryLineAndRulesCanBeCleared) {
    ModemHarness h;
    h.script("on * delay 10");
    EXPECT_EQ(timeline(h.sendRaw("AT\r")), "<10>\r\nOK\r\n");
    EXPECT_EQ(timeline(h.sendRaw("AT+CSQ\r")), "<10>\r\n+CSQ: 20,99\r\n\r\nOK\r\n");
    h.script("clear-rules");
    EXPECT_EQ(timeline(h.sendRaw("AT\r")), "\r\nOK\r\n");
}

TEST(Controls, BusyKeepsTheCommandFromRunning) {
    ModemHarness h;
    // The key ends in "=", so it catches the attempt to enter the PIN but not the later query.
    // That query still finds the SIM locked, which shows the refused command had no effect.
    h.script("pin-lock on\non AT+CPIN= busy");
    EXPECT_EQ(h.send("AT+CPIN=1234"), "\r\n+CME ERROR: SIM busy\r\n");
    EXPECT_EQ(h.send("AT+CPIN?"), ok("+CPIN: SIM PIN"));
}

}  // namespace
}  // namespace modemsim

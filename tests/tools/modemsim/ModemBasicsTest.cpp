// The serial command interface: line assembly, echo, result code formats, error reports.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

TEST(ModemBasics, EchoesTypedCharactersUntilTurnedOff) {
    ModemHarness h;
    h.modem.settings().echo = true;
    // The first \r is the echoed carriage return, and the \r\n after it is the header of the
    // result.
    EXPECT_EQ(h.send("AT"), "AT\r\r\nOK\r\n");
    EXPECT_EQ(h.send("ATE0"), "ATE0\r\r\nOK\r\n") << "the command that turns echo off is still echoed";
    EXPECT_EQ(h.send("AT"), ok());
    // Echo was still off while this line was typed, so only its result appears.
    EXPECT_EQ(h.send("ATE1"), ok());
    EXPECT_EQ(h.send("at"), "at\r\r\nOK\r\n");
}

TEST(ModemBasics, AssemblesLinesFromPiecesAndIgnoresNoise) {
    ModemHarness h;
    EXPECT_EQ(h.sendRaw("xyz\r\nA").text(), "") << "text before AT is not a command";
    // The "A" that ended the previous piece is kept, so the command is put together from three
    // calls and runs only when the carriage return arrives.
    EXPECT_EQ(h.sendRaw("T+CS").text(), "");
    EXPECT_EQ(h.sendRaw("Q\r").text(), ok("+CSQ: 20,99"));
    EXPECT_EQ(h.sendRaw("\nAT+CSX\bQ\r").text(), ok("+CSQ: 20,99")) << "backspace removes a character";
    // A/ needs no carriage return. It repeats the line as corrected by the backspace, AT+CSQ.
    EXPECT_EQ(h.sendRaw("A/").text(), ok("+CSQ: 20,99")) << "A/ repeats the last line";
}

TEST(ModemBasics, RecordsReceivedLinesAsTyped) {
    ModemHarness h;
    // The closing a/ is logged as the line it repeats, so AT appears twice.
    Output out = h.sendRaw("at+cmgl=0\raT+Csq\rAT\ra/");
    EXPECT_EQ(out.receivedLines, (std::vector<std::string>{"at+cmgl=0", "aT+Csq", "AT", "AT"}))
        << "the log shows the case the terminal used";
}

TEST(ModemBasics, RefusesOverlongLinesAndRecovers) {
    ModemHarness h;
    Output out = h.sendRaw("AT+" + std::string(Modem::kMaxLineLength + 100, 'X') + "\r");
    // The refusal is a plain ERROR, although the default error mode spells errors out, as other
    // tests here show.
    EXPECT_EQ(out.text(), "\r\nERROR\r\n");
    ASSERT_EQ(out.receivedLines.size(), 1u);
    EXPECT_EQ(out.receivedLines[0].size(), Modem::kMaxLineLength) << "the logged line is bounded too";
    EXPECT_EQ(h.send("AT"), ok());
}

TEST(ModemBasics, FormatsResultsInNumericMode) {
    ModemHarness h;
    EXPECT_EQ(h.send("ATV0"), "0\r");
    EXPECT_EQ(h.send("AT+CSQ"), "+CSQ: 20,99\r\n0\r");
    EXPECT_EQ(h.send("AT+CPIN=\"1234\""), "+CME ERROR: operation not allowed\r\n")
        << "no header in numeric mode";
    EXPECT_EQ(h.send("AT+CMEE=0"), "0\r");
    // The bare code 4 needs error mode 0, set just before. In the default mode the error is a +CME
    // ERROR text even with numeric results.
    EXPECT_EQ(h.send("AT+NOPE"), "4\r");
    EXPECT_EQ(h.send("ATD*99#"), "1\r") << "CONNECT";
    // After CONNECT the line carries data, so the call has to be dropped before the next text is
    // read as a command.
    h.modem.lineDropped(h.now);
    EXPECT_EQ(h.send("ATD123"), "3\r") << "NO CARRIER";
    EXPECT_EQ(h.send("ATV1"), ok()) << "the result of the switching command already uses the new form";
}

TEST(ModemBasics, QuietModeDropsFinalResultsOnly) {
    ModemHarness h;
    EXPECT_EQ(h.send("ATQ1"), "");
    EXPECT_EQ(h.send("AT+CSQ"), "\r\n+CSQ: 20,99\r\n");
    EXPECT_EQ(h.send("AT+NOPE"), "");
    // The new setting already applies to the result of the command that makes it, so this OK is
    // shown.
    EXPECT_EQ(h.send("ATQ0"), ok());
}

TEST(ModemBasics, ReportsErrorsAsTheErrorModeSays) {
    struct Case {
        int mode;
        const char* unknown;
        const char* wrongPin;
    };
    const Case cases[] = {
        {0, "\r\nERROR\r\n", "\r\nERROR\r\n"},
        {1, "\r\n+CME ERROR: 4\r\n", "\r\n+CME ERROR: 16\r\n"},
        {2, "\r\n+CME ERROR: operation not supported\r\n", "\r\n+CME ERROR: incorrect password\r\n"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        // The lock makes the modem check the PIN. Without it AT+CPIN is answered with "operation
        // not allowed" instead of the wrong-password error. A new modem for each mode keeps failed
        // attempts from adding up.
        h.script("pin-lock on");
        EXPECT_EQ(h.send("AT+CMEE=" + std::to_string(c.mode)), ok());
        EXPECT_EQ(h.send("AT+CMEE?"), ok("+CMEE: " + std::to_string(c.mode)));
        EXPECT_EQ(h.send("AT+NOPE"), c.unknown) << c.mode;
        EXPECT_EQ(h.send("AT+CPIN=0000"), c.wrongPin) << c.mode;
    }
}

TEST(ModemBasics, StopsACommandLineAtTheFirstError) {
    ModemHarness h;
    // The answer of the command before the error stays in the output, and the error takes the
    // place of the final OK.
    EXPECT_EQ(h.send("AT+CSQ;+NOPE;+CREG=1"),
              "\r\n+CSQ: 20,99\r\n\r\n+CME ERROR: operation not supported\r\n");
    EXPECT_EQ(h.send("AT+CREG?"), ok("+CREG: 0,1")) << "the command after the error did not run";
}

TEST(ModemBasics, ResetRestoresTheStoredProfile) {
    ModemHarness h;
    h.script("cmee 1\necho off");
    h.send("AT+CMEE=0;+CSCS=\"UCS2\";V0");
    // The OK is already in text form, so the profile is restored before the result is written and
    // V0 no longer counts. The error mode returns to the scripted 1, not to a built-in default.
    EXPECT_EQ(h.send("ATZ"), ok());
    EXPECT_EQ(h.send("AT+CMEE?;+CSCS?"), "\r\n+CMEE: 1\r\n\r\n+CSCS: \"IRA\"\r\n\r\nOK\r\n");
}

TEST(ModemBasics, KeepsSRegisters) {
    ModemHarness h;
    EXPECT_EQ(h.send("ATS7=60"), ok());
    // The value is shown with three digits, padded with zeros.
    EXPECT_EQ(h.send("ATS7?"), ok("060"));
    EXPECT_EQ(h.send("ATS7=999"), "\r\nERROR\r\n");
}

TEST(ModemBasics, AnswersIdentityAsTheProfileSays) {
    ModemHarness h(haldenFamily());
    // The script supplies only the IMEI. Manufacturer and model come from the family passed to the
    // harness.
    h.script("imei 490000000000017");
    EXPECT_EQ(h.send("AT+CGMI"), ok("Halden Technologies"));
    EXPECT_EQ(h.send("AT+CGMM"), ok("H1752"));
    EXPECT_EQ(h.send("AT+GSN"), ok("490000000000017"));
    EXPECT_NE(h.send("ATI").find("Model: H1752"), std::string::npos);
    EXPECT_EQ(h.send("AT+CIMI"), ok("999010123456789"));
}

}  // namespace
}  // namespace modemsim

// Packet contexts, the dial-up call, leaving and resuming data mode, and losing the line.
#include <gtest/gtest.h>

#include "ModemTestSupport.h"

namespace modemsim {
namespace {

using testing::ModemHarness;
using testing::ok;

class DataMode : public ::testing::Test {
  protected:
    // The context has to exist before the dial string names it with ***1. A failed ASSERT here
    // keeps the test body from running, so each test starts in data mode.
    void SetUp() override {
        ASSERT_EQ(h.send("AT+CGDCONT=1,\"IP\",\"internet.norvane\""), ok());
        ASSERT_EQ(h.send("ATD*99***1#"), "\r\nCONNECT\r\n");
        ASSERT_EQ(h.modem.mode(), Modem::Mode::Data);
    }

    // Sends bytes at a moment and gives everything written up to the escape guard time after.
    std::string escape(Modem::Millis quietBefore, Modem::Millis quietAfter) {
        // Time is simulated: moving h.now creates the silence before the pluses without really
        // waiting, and advance() then lets the guard time after them run out.
        h.now += quietBefore;
        std::string out = h.sendRaw("+++").text();
        return out + h.advance(quietAfter);
    }

    ModemHarness h;
};

TEST_F(DataMode, AbsorbsTrafficWithoutAnswering) {
    EXPECT_EQ(h.sendRaw("AT\r~\x7D\x23\xFF+++AT\r").text(), "");
    EXPECT_EQ(h.advance(5000), "") << "+++ inside traffic is not an escape";
}

// After an escape the call is held, not ended, so ATO can return to it. ATH ends it, which is why
// the same ATO then finds no carrier.
TEST_F(DataMode, EscapesAfterGuardTimesAndResumes) {
    EXPECT_EQ(escape(1000, 1000), ok());
    EXPECT_EQ(h.modem.mode(), Modem::Mode::OnlineCommand);
    EXPECT_EQ(h.send("AT+CSQ"), ok("+CSQ: 20,99")) << "commands work while the call is held";
    EXPECT_EQ(h.send("ATO"), "\r\nCONNECT\r\n");
    EXPECT_EQ(h.modem.mode(), Modem::Mode::Data);
    EXPECT_EQ(escape(1000, 1000), ok());
    EXPECT_EQ(h.send("ATH"), ok());
    EXPECT_EQ(h.modem.mode(), Modem::Mode::Command);
    EXPECT_EQ(h.send("ATO"), "\r\nNO CARRIER\r\n") << "no call to return to";
}

TEST_F(DataMode, IgnoresAnEscapeWithoutGuardTimes) {
    // Only 10 ms have passed since the call connected, so the pluses count as traffic even with a
    // full second of silence after them.
    EXPECT_EQ(escape(10, 1000), "") << "too soon after traffic";
    h.now += 1000;
    h.sendRaw("+++");
    // The x arrives 500 ms after the pluses, inside the guard time, and cancels the escape; the
    // two quiet seconds that follow do not bring it back.
    h.now += 500;
    EXPECT_EQ(h.sendRaw("x").text(), "");
    EXPECT_EQ(h.advance(2000), "") << "traffic right after the pluses";
    EXPECT_EQ(h.modem.mode(), Modem::Mode::Data);
}

TEST_F(DataMode, HonoursTheGuardTimeRegister) {
    // The register counts fiftieths of a second, so 5 means 5 x 20 ms. It is changed with the call
    // already up and still applies to the next escape.
    h.modem.settings().sRegisters[12] = 5;  // 100 ms
    EXPECT_EQ(escape(100, 100), ok());
}

TEST_F(DataMode, EndsTheCallWhenTheLineDrops) {
    h.modem.lineDropped(h.now);
    EXPECT_EQ(h.modem.mode(), Modem::Mode::Command);
    EXPECT_EQ(h.send("AT"), ok());
}

TEST_F(DataMode, HoldsUnsolicitedLinesUntilCommandMode) {
    // Traffic sent now restarts the silence the escape needs, so the later 1000 ms are measured
    // from here. The queued line must not mix with the data; it comes out after the OK that
    // confirms command mode.
    h.send("ignored");
    h.modem.queueUnsolicited("+CMTI: \"SM\",1");
    EXPECT_EQ(h.modem.flush().text(), "");
    EXPECT_EQ(escape(1000, 1000), ok() + "\r\n+CMTI: \"SM\",1\r\n");
}

TEST_F(DataMode, ReportsALostCarrier) {
    // A directive answers with an empty string when it is accepted and with a reason when not. The
    // modem's own message waits for flush(). The second loss is refused because the first already
    // ended the call.
    EXPECT_EQ(h.directive("carrier-loss"), "");
    EXPECT_EQ(h.modem.flush().text(), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(h.send("AT"), ok());
    EXPECT_EQ(h.directive("carrier-loss"), "no data call");
}

TEST(PacketCommands, DialsOnlyAPacketCallThatCanGoThrough) {
    struct Case {
        const char* script;
        const char* dial;
        const char* answer;
    };
    // Only context 1 is defined below, so ***2 cannot connect. An ordinary phone number is refused
    // as well, and registration decides the rest: roaming is enough for a call, searching is not.
    const Case cases[] = {
        {"", "ATD*99#", "\r\nCONNECT\r\n"},
        {"", "ATDT*99***1#", "\r\nCONNECT\r\n"},
        {"", "ATD*99***2#", "\r\nNO CARRIER\r\n"},
        {"", "ATD*99***1*2#", "\r\nNO CARRIER\r\n"},
        {"", "ATD5551234", "\r\nNO CARRIER\r\n"},
        {"registration searching", "ATD*99#", "\r\nNO CARRIER\r\n"},
        {"registration roaming", "ATD*99#", "\r\nCONNECT\r\n"},
    };
    for (const Case& c : cases) {
        ModemHarness h;
        h.script(c.script);
        h.send("AT+CGDCONT=1,\"IP\",\"internet\"");
        EXPECT_EQ(h.send(c.dial), c.answer) << c.script << " " << c.dial;
    }
    ModemHarness detached;
    detached.send("AT+CGATT=0");
    EXPECT_EQ(detached.send("AT+CGATT?"), ok("+CGATT: 0"));
    EXPECT_EQ(detached.send("ATD*99#"), "\r\nNO CARRIER\r\n");
}

TEST(PacketCommands, KeepsValidContextsOnly) {
    ModemHarness h;
    EXPECT_EQ(h.send("AT+CGDCONT=1,\"IP\",\"internet.norvane\""), ok());
    // A type in lower case is accepted and reported in upper case, and an empty access point name
    // is valid. Number 3 keeps its place although 2 is not defined.
    EXPECT_EQ(h.send("AT+CGDCONT=3,\"ipv4v6\",\"\""), ok());
    EXPECT_EQ(h.send("AT+CGDCONT?"),
              "\r\n+CGDCONT: 1,\"IP\",\"internet.norvane\",\"0.0.0.0\",0,0\r\n"
              "+CGDCONT: 3,\"IPV4V6\",\"\",\"0.0.0.0\",0,0\r\n\r\nOK\r\n");
    // The numbers 0 and 17 fall just outside the range. In the last case \22 decodes to a
    // quotation mark, which a name may not hold.
    for (const char* bad :
         {"AT+CGDCONT=0,\"IP\",\"a\"", "AT+CGDCONT=17,\"IP\",\"a\"", "AT+CGDCONT=1,\"X25\",\"a\"",
          "AT+CGDCONT=1,\"IP\",\"bad apn\"", "AT+CGDCONT=1,\"IP\",\"a\\22;b\""})
        EXPECT_EQ(h.send(bad), "\r\n+CME ERROR: Incorrect parameters\r\n") << bad;
    // A number with nothing after it removes that context, so the listing then shows only 3.
    EXPECT_EQ(h.send("AT+CGDCONT=1"), ok());
    EXPECT_EQ(h.send("AT+CGDCONT?"), ok("+CGDCONT: 3,\"IPV4V6\",\"\",\"0.0.0.0\",0,0"));
}

}  // namespace
}  // namespace modemsim

// The AT channel and the port monitor against the simulated modem of this
// maker (modemsim's "vexo" family), the answer parsers over real answers,
// and the chip maker's NDIS type dialling over the channel.

#include <cstring>
#include <fstream>
#include <sstream>

#include "Sorvik/AtAnswers.h"
#include "Sorvik/AtChannel.h"
#include "Sorvik/AtCommands.h"
#include "Sorvik/PortMonitor.h"
#include "SorvikTestSupport.h"
#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace sorvik_testing;
namespace at = sorvik::at;

// Checks the AT side from the bottom up: pure parsers and command builders first, then the open
// channel, then whole NDIS calls. The channel tests run against a simulated modem process whose
// port is registered under the name "atext", which makes the port monitor open the channel and ask
// for the platform. That platform has to be known before an NDIS object can be made, so the call
// tests wait for it first. Modem answers arrive on their own time, so the tests poll for results,
// and the call tests also tick the connection timer on each poll.
TEST(SorvikAtAnswers, CallStateIsTheLastAnswerInTheOrderItCame) {
    struct Row {
        const char* text;
        std::optional<int> state;
    };
    // The state must be one whole number from the accepted range: "1, 12" is not read as 1, and 4
    // is refused.
    const Row rows[] = {
        {"%IPDPACT: 1, 1", 1},
        {"\r\n%IPDPACT: 1, 2\r\n\r\nOK\r\n", 2},
        {"%IPDPACT: 1, 3\r\n%IPDPACT: 1, 1\r\n", 1},  // text order, not the order 0..3
        {"%IPDPACT: 1, 1\r\n%IPDPACT: 1, 3\r\n", 3},
        {"%IPDPACT: 2, 1", std::nullopt},          // another context
        {"%IPDPACT: 1, 4", std::nullopt},
        {"%IPDPACT: 1, 12", std::nullopt},
        {"%IPDPACT: 1,", std::nullopt},
        {"OK", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(at::callStateOf(row.text), row.state) << row.text;
}

TEST(SorvikAtAnswers, PlatformIsZeroOrOne) {
    struct Row {
        const char* text;
        std::optional<int> platform;
    };
    // The number is matched whole, so 10 does not pass as 1, and the blank after the colon is
    // required.
    const Row rows[] = {
        {"+ZPLATFORM: 0", 0},  {"\r\n+ZPLATFORM: 1\r\n\r\nOK\r\n", 1}, {"+ZPLATFORM: 2", std::nullopt},
        {"+ZPLATFORM: 10", std::nullopt}, {"+ZPLATFORM: ", std::nullopt},  {"+ZPLATFORM:1", std::nullopt},
        {"ERROR", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(at::platformOf(row.text), row.platform) << row.text;
}

TEST(SorvikAtAnswers, FinalAndErrorResults) {
    struct Row {
        const char* line;
        bool final;
        bool error;
    };
    // Each error row is also final, so a command waiting for its end stops on a refusal too. OK
    // and CONNECT end it without an error.
    const Row rows[] = {
        {"OK", true, false},
        {"CONNECT", true, false},
        {"ERROR", true, true},
        {"+CME ERROR: 10", true, true},
        {"+CMS ERROR: 500", true, true},
        {"NO CARRIER", true, true},
        {"BUSY", true, true},
        {"COMMAND NOT SUPPORT", true, true},  // one maker's refusal
        {"+ZPLATFORM: 1", false, false},
        {"%IPDPACT: 1, 1", false, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(at::isFinalResult(row.line), row.final) << row.line;
        EXPECT_EQ(at::isErrorResult(row.line), row.error) << row.line;
    }
}

TEST(SorvikAtCommands, ValuesThatCouldEndOrEscapeTheLineAreRefused) {
    // A quote would close the quoted value and a line break would end the command early. The
    // literals with \x1A and \x1B are split because b is a hex digit and would otherwise be read
    // as part of the escape.
    for (const char* bad : {"a\"b", "a\rb", "a\nb", "a\x1A" "b", "a\x1B" "b"}) {
        EXPECT_FALSE(at::cgdcont(bad)) << bad;
        EXPECT_FALSE(at::ipdpcfg(0, bad, "secret")) << bad;
        EXPECT_FALSE(at::ipdpcfg(0, "web", bad)) << bad;
    }
    EXPECT_EQ(at::cgdcont("internet.example")->text, "AT+CGDCONT=1,\"IP\",\"internet.example\"\r");
    const auto line = at::ipdpcfg(1, "web", "s3cret");
    EXPECT_EQ(line->text, "AT%IPDPCFG=1,0,2,\"web\",\"s3cret\"\r");
    // The command carries two texts, one to send and one for the log, and only the first may hold
    // the password.
    EXPECT_EQ(line->logged.find("s3cret"), std::string::npos);
    // Commas inside quotes do not separate fields: cutting "s3,cret" at its comma would leave half
    // the password in the log. The next row has the comma in the user name and the command in
    // lower case.
    EXPECT_EQ(at::loggable("AT%IPDPCFG=1,0,2,\"web\",\"s3,cret\""), "AT%IPDPCFG=1,0,2,\"web\",\"***\"");
    EXPECT_EQ(at::loggable("at%ipdpcfg=1,0,2,\"w,eb\",\"s3cret\""), "at%ipdpcfg=1,0,2,\"w,eb\",\"***\"");
    // With too few fields to find the password, everything after the equals sign is masked.
    EXPECT_EQ(at::loggable("AT%IPDPCFG=1,0"), "AT%IPDPCFG=***");
    EXPECT_EQ(at::loggable("%IPDPACT: 1, 1"), "%IPDPACT: 1, 1");
    struct Row {
        int auth;
        const char* sent;
    };
    // The profile's authentication value is not sent as it stands: 0 goes out as 1, 1 as 2, and
    // the other values tried here as 0.
    for (const Row& row : {Row{0, "1"}, Row{1, "2"}, Row{2, "0"}, Row{-1, "0"}}) {
        EXPECT_EQ(at::ipdpcfg(row.auth, "u", "p")->text, std::string("AT%IPDPCFG=1,0,") + row.sent + ",\"u\",\"p\"\r");
    }
}

// Adds a simulated modem to the library fixture. A test calls startModem before plugExtAtPort,
// because the port's path comes from the running simulator.
class SorvikAtChannel : public LibraryFixture {
  protected:
    void startModem(const std::string& script = "") {
        modemsim::ModemSimProcess::Options options;
        options.profile = "vexo";
        options.script = script;
        sim = std::make_unique<modemsim::ModemSimProcess>(options);
    }
    // The port is listed before the monitor opens, so the monitor finds it at its start.
    void plugExtAtPort() {
        sorvik::addNamedPort(*ports, "atext", sim->slavePath());
        PortMonit_OpenPortMonitor();
    }
    // Compares whole lines without the closing carriage return. It polls because the modem may
    // receive a command after the library call has returned.
    bool sawLine(const std::string& wanted) {
        return eventually([&] {
            for (const std::string& line : sim->receivedLines()) {
                if (line == wanted) return true;
            }
            return false;
        });
    }
    // The base fixture is taken down while the simulator still runs, so the port does not vanish
    // under it.
    void TearDown() override {
        LibraryFixture::TearDown();
        sim.reset();
    }
    std::unique_ptr<modemsim::ModemSimProcess> sim;
};

TEST_F(SorvikAtChannel, TheExtendedAtPortOpensTheChannelAndLearnsThePlatform) {
    startModem("vendor platform 1");
    sorvik::addNamedPort(*ports, "at", "/dev/ttySORVIK-AT");
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    EXPECT_EQ(dc_at_port_is_open(), 1);
    // Both kinds of AT port count, though only the extended one was opened.
    EXPECT_EQ(PortMonit_GetAtPortCount(), 2);
    char name[256];
    EXPECT_EQ(PortMonit_GetExtAtPort(nullptr, name, sizeof name), 1);
    EXPECT_EQ(name, sim->slavePath());
    EXPECT_EQ(PortMonit_GetAtPort(nullptr, name, sizeof name), 1);
    EXPECT_STREQ(name, "/dev/ttySORVIK-AT");
    const std::vector<std::string> lines = sim->receivedLines();
    // An assert, not an expectation, because the next lines index the list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AT") << "the handshake";
    EXPECT_EQ(lines[1], "AT+ZPLATFORM?");
    EXPECT_EQ(checkDCPlatform(), 1);
}

TEST_F(SorvikAtChannel, AnAtPortAloneIsRememberedButNotOpened) {
    sorvik::addNamedPort(*ports, "at", "/dev/ttySORVIK-AT");
    sorvik::addNamedPort(*ports, "modem", "/dev/ttySORVIK-PPP");
    sorvik::addNamedPort(*ports, "unnamed", "/dev/ttySORVIK-X");
    PortMonit_OpenPortMonitor();
    // Of the three ports only "at" counts; the modem port and the unnamed one do not.
    ASSERT_TRUE(eventually([] { return PortMonit_GetAtPortCount() == 1; }));
    EXPECT_EQ(dc_at_port_is_open(), 0);
    char name[256] = "left";
    EXPECT_EQ(PortMonit_GetDiagPort(nullptr, name, sizeof name), 0);
    EXPECT_STREQ(name, "left") << "an empty name leaves the buffer";
    // A modem port is registered here, but a buffer of size 0 can take no name, so the answer is
    // 0.
    EXPECT_EQ(PortMonit_GetModemName(nullptr, name, 0), 0);
    EXPECT_EQ(checkDCPlatform(), -1);
}

TEST_F(SorvikAtChannel, APortThatWillNotOpenIsTriedTwelveTimesASecondApart) {
    EXPECT_EQ(open_dc_at_port(nullptr), 0);
    // Read after the null call, so only the tries on the missing port are measured.
    const auto before = clock.elapsed();
    EXPECT_EQ(open_dc_at_port("/dev/ttySORVIK-missing"), 0);
    // Twelve tries have eleven waits between them: 11 x 1000 ms = 11000 ms, with no wait after the
    // last.
    EXPECT_EQ(clock.elapsed() - before, std::chrono::milliseconds(11000));
    EXPECT_EQ(dc_at_port_is_open(), 0);
}

TEST_F(SorvikAtChannel, AnswersSplitIntoPiecesAreAssembledIntoLines) {
    startModem("vendor platform 0\non AT+ZPLATFORM chunks 3 15");
    plugExtAtPort();
    // An unknown platform reads -1, so 0 can only come from an answer put together again and
    // parsed.
    ASSERT_TRUE(eventually([] { return get_device_platform() == 0; }));
}

TEST_F(SorvikAtChannel, TheModemsRemovalClosesTheChannelAndForgetsThePorts) {
    startModem();
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    ports->remove(sim->slavePath());
    ASSERT_TRUE(eventually([] { return dc_at_port_is_open() == 0; }));
    EXPECT_EQ(get_device_platform(), -1);
    // No answer can carry 4, as the parser refuses "%IPDPACT: 1, 4", so it cannot be mistaken for
    // a state the modem reported.
    EXPECT_EQ(get_ndis_connect_state(), 4);
    EXPECT_EQ(PortMonit_GetAtPortCount(), 0);
}

TEST_F(SorvikAtChannel, BlockingReadersTakeWhatTheReaderQueued) {
    startModem();
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    // Answers left from the opening would otherwise be taken first by the readers below.
    sorvik::atChannel().clearAnswers();
    ASSERT_EQ(send_at_ipdpact_read(), 1);
    EXPECT_EQ(check_at_res(), 1);
    ASSERT_EQ(send_at_zplatform_read(), 1);
    EXPECT_EQ(check_at_zplatform_res(), 1);
    sim->control("on AT+ZPLATFORM error");
    ASSERT_EQ(send_at_zplatform_read(), 1);
    // An error answer gives -1, which stays apart from the platforms 0 and 1.
    EXPECT_EQ(check_at_zplatform_res(), -1);
    const auto before = clock.elapsed();
    EXPECT_EQ(check_at_ipdpact_res(), 4) << "nothing came";
    // With an empty queue the reader returns at once: no time passes on the fixture's clock.
    EXPECT_EQ(clock.elapsed(), before);
}

// Follows one call from platform to log. The loopback interface stands in for the modem's network
// device, which is why the address expected below is 127.0.0.1.
TEST_F(SorvikAtChannel, TheChipMakersNdisCallFollowsTheModemsAnswers) {
    ::setenv("SORVIK_NDIS_INTERFACE", "lo", 1);
    startModem();
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    // Platform 1 selects the AT type; platform 0 would give the QMI one.
    ASSERT_EQ(g_pNDISConnectObj->type, CON_TYPE_NDIS_AT);
    ASSERT_EQ(Con_SetCurrentConnectType(CON_NDIS_OBJECT), CON_OK);
    ConnectProfile profile{};
    std::strcpy(profile.apn, "internet.example");
    std::strcpy(profile.userName, "web");
    std::strcpy(profile.password, "s3cret-pass");
    // Sent as 2, the third number in the log line checked at the end.
    profile.authType = 1;
    Con_SetConnectProfile(&profile);

    ASSERT_EQ(Con_Connect(), CON_OK);
    EXPECT_TRUE(sawLine("AT+CGDCONT=1,\"IP\",\"internet.example\""));
    EXPECT_TRUE(sawLine("AT%IPDPACT=1,1"));
    unsigned state = 0;
    // Ticks move the state on, but the modem answers in real time, so the number of ticks needed
    // is not fixed.
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_CONNECTED;
    }));
    ConnectionBaseInfo info{};
    Con_GetConnectionBaseInfo(&info);
    EXPECT_STREQ(info.ipAddress, "127.0.0.1") << "the interface's address, learnt once";

    ASSERT_EQ(Con_Disconnect(), CON_OK);
    EXPECT_TRUE(sawLine("AT%IPDPACT=1,0"));
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_IDLE;
    }));
    std::ifstream log(logs.path() + "/ndissdk.log");
    std::stringstream text;
    text << log.rdbuf();
    // Finding the masked command first proves that it was logged at all; without that, the missing
    // password below would prove nothing.
    EXPECT_NE(text.str().find("AT%IPDPCFG=1,0,2,\"web\",\"***\""), std::string::npos);
    EXPECT_EQ(text.str().find("s3cret-pass"), std::string::npos) << "the password never reaches a log";
    ::unsetenv("SORVIK_NDIS_INTERFACE");
}

TEST_F(SorvikAtChannel, ANdisCallThatTheModemEndsStopsTheTimer) {
    startModem();
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_NDIS_OBJECT);
    ASSERT_EQ(Con_Connect(), CON_OK);
    unsigned state = 0;
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_CONNECTED;
    }));
    // State 3 arrives unasked, and the call must go idle without any Con_Disconnect.
    sim->control("unsolicited \"%IPDPACT: 1, 3\"");
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_IDLE;
    }));
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr);
}

// Ports given by hand ($SORVIK_PORTS) never report a removal: the AT port's
// hang-up alone must end the call, as the modem's removal does on the udev road.
TEST_F(SorvikAtChannel, AnAtPortThatHangsUpEndsTheNdisCallWithoutItsRemoval) {
    ::setenv("SORVIK_NDIS_INTERFACE", "lo", 1);
    startModem();
    plugExtAtPort();
    ASSERT_TRUE(eventually([] { return get_device_platform() == 1; }));
    ASSERT_EQ(Con_Init(CON_NDIS_OBJECT), CON_OK);
    Con_SetCurrentConnectType(CON_NDIS_OBJECT);
    ASSERT_EQ(Con_Connect(), CON_OK);
    unsigned state = 0;
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_CONNECTED;
    }));
    // The duration grows in whole seconds of five ticks, so six ticks get past the first one.
    tick(6);
    RxTxCount count{};
    Con_GetRxTxCount(&count);
    // The zero expected after the hang-up means something only if the duration was above zero
    // before.
    ASSERT_GT(count.durationMs, 0u);

    sim->control("hangup");
    ASSERT_TRUE(eventually([&] {
        tick();
        Con_GetConnectionState(&state);
        return state == CON_STATE_IDLE;
    })) << "state " << state;
    EXPECT_EQ(dc_at_port_is_open(), 0);
    EXPECT_EQ(PortMonit_GetAtPortCount(), 1) << "the port list is as it was given";
    Con_GetRxTxCount(&count);
    EXPECT_EQ(count.durationMs, 0u);
    EXPECT_EQ(count.bytesSent + count.bytesReceived, 0u);
    EXPECT_EQ(sorvik::runningTimerLoop(), nullptr);
    // Disconnecting an idle object is no error, so a client may still call it after the drop.
    EXPECT_EQ(Con_Disconnect(), CON_OK);

    // The modem back on the same port name: the channel opens anew.
    sim->plug();
    ASSERT_EQ(open_dc_at_port(sim->slavePath().c_str()), 1);
    // Opening alone does not show that the modem is listening; the handshake needs its answer.
    EXPECT_EQ(handshake_with_device(), 1);
    ::unsetenv("SORVIK_NDIS_INTERFACE");
}

}  // namespace

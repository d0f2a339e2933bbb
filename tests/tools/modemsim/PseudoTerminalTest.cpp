// The simulator executable on a real pseudo-terminal, driven as other subsystems' tests drive it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "tools/modemsim/harness/ModemSimProcess.h"
#include "tools/modemsim/harness/SerialClient.h"

namespace modemsim {
namespace {

using namespace std::chrono_literals;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PseudoTerminal, AnswersOnTheLinkedPortAndLogsEachLine) {
    ModemSimProcess sim;
    EXPECT_EQ(std::filesystem::read_symlink(sim.linkPath()), sim.slavePath());
    SerialClient port(sim.linkPath());
    // The first part is the echo, "AT" and its carriage return; the result follows with its own
    // line breaks.
    EXPECT_EQ(port.command("AT"), "AT\r\r\nOK\r\n");
    EXPECT_TRUE(contains(port.command("AT+CPIN?"), "+CPIN: READY"));
    EXPECT_TRUE(contains(port.command("AT+CPBS=\"SM\""), "OK"));
    // Lines are logged in order of arrival and without their carriage return.
    EXPECT_EQ(sim.receivedLines(), (std::vector<std::string>{"AT", "AT+CPIN?", "AT+CPBS=\"SM\""}));
}

// Stamped, each logged line tells when the modem read it: a bench times from
// an answer to what the other side does with it.
TEST(PseudoTerminal, StampsEachLoggedLineWithTheTimeItCame) {
    ModemSimProcess::Options options;
    options.logTimes = true;
    ModemSimProcess sim(options);
    SerialClient port(sim.slavePath());
    // Wall-clock time since the epoch, because the stamps are written by another process and must
    // be comparable with it.
    const auto nanoseconds = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const long long before = nanoseconds();
    EXPECT_TRUE(contains(port.command("AT"), "OK"));
    EXPECT_TRUE(contains(port.command("AT+CSQ"), "+CSQ:"));
    const long long after = nanoseconds();
    const std::vector<std::string> lines = sim.receivedLines();
    ASSERT_EQ(lines.size(), 2u);
    // Whole seconds, a point, exactly nine digits of nanoseconds, a blank and then the line as
    // received.
    const std::regex stamped(R"(^(\d+)\.(\d{9}) (.*)$)");
    long long previous = before;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, stamped)) << lines[i];
        EXPECT_EQ(match[3].str(), i == 0 ? "AT" : "AT+CSQ");
        // A stamp of 12.000000005 gives 12 * 1000000000 + 5 = 12000000005. The fixed nine digits
        // make the sum right, and stoll reads the leading zeros as decimal.
        const long long at = std::stoll(match[1].str()) * 1000000000LL + std::stoll(match[2].str());
        // Each stamp must lie between the one before it and the time taken after the last answer,
        // so the stamps also have to be in order.
        EXPECT_GE(at, previous) << lines[i];
        EXPECT_LE(at, after) << lines[i];
        previous = at;
    }
}

TEST(PseudoTerminal, StartsFromAScriptAndTakesDirectivesWhileRunning) {
    // The script runs before the port is used: the first answer already has no echo and the
    // scripted signal.
    ModemSimProcess sim({"halden", "signal 9\necho off", 5000ms});
    SerialClient port(sim.slavePath());
    EXPECT_EQ(port.command("AT+CSQ"), "\r\n+CSQ: 9,99\r\n\r\nOK\r\n");
    // The control socket answers "ok", or a text starting with "error: " when a directive is
    // refused, as with the out-of-range signal below.
    EXPECT_EQ(sim.control("signal 5"), "ok");
    EXPECT_EQ(port.command("AT+CSQ"), "\r\n+CSQ: 5,99\r\n\r\nOK\r\n");
    EXPECT_TRUE(sim.control("signal 500").starts_with("error: "));
    // Two levels of quoting: C++ turns this into a directive with \" inside its quotes, and the
    // directive's own parser turns that into plain quotes, as the line read below shows.
    EXPECT_EQ(sim.control("unsolicited \"+CMTI: \\\"SM\\\",3\""), "ok");
    EXPECT_EQ(port.readUntil("\r\n+CMTI: \"SM\",3\r\n", 2s), "\r\n+CMTI: \"SM\",3\r\n");
    EXPECT_TRUE(contains(port.command("AT^SYSCFG?"), "^SYSCFG:2,0,3FFFFFFF,1,2"))
        << "the family's own commands";
}

TEST(PseudoTerminal, DeliversDelayedAndChunkedAnswersWhole) {
    ModemSimProcess sim;
    // Both rules are on the same command: the answer starts late and comes in pieces. The client
    // must gather it up to the final result, or the comparison would see only a part.
    ASSERT_EQ(sim.control("on AT+CGMI delay 40"), "ok");
    ASSERT_EQ(sim.control("on AT+CGMI chunks 3 15"), "ok");
    SerialClient port(sim.slavePath());
    EXPECT_EQ(port.command("AT+CGMI"), "AT+CGMI\r\r\nPultaro\r\n\r\nOK\r\n");
}

TEST(PseudoTerminal, SilenceLeavesTheTerminalWaiting) {
    ModemSimProcess sim;
    // The rule is used up by the first AT+CSQ, so the second one at the end of the test is
    // answered.
    ASSERT_EQ(sim.control("on AT+CSQ silence times=1"), "ok");
    SerialClient port(sim.slavePath());
    // Written without waiting for a result, since none will come.
    port.write("AT+CSQ\r");
    // Reading the echo first makes the quiet time below start after it, so whatever arrives then
    // would be an answer.
    EXPECT_EQ(port.readUntil("AT+CSQ\r", 3s), "AT+CSQ\r");
    EXPECT_EQ(port.readFor(300ms), "") << "only the echo comes back";
    EXPECT_TRUE(contains(port.command("AT+CSQ"), "+CSQ: 20,99"));
}

TEST(PseudoTerminal, HangsUpSoThatThePortSeesItAndComesBackOnReplug) {
    ModemSimProcess sim;
    ASSERT_EQ(sim.control("on AT+CGSN hangup"), "ok");
    std::string firstPath = sim.slavePath();
    SerialClient port(firstPath);
    port.write("AT+CGSN\r");
    EXPECT_TRUE(port.hungUp(2s));
    // symlink_status looks at the link itself. A plain exists follows it and would also be false
    // for a link left behind with no target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim.linkPath())))
        << "the link goes with the line";
    // The replug may give another terminal path, so clients should open the link, which is made
    // again to point at the new one.
    std::string secondPath = sim.replug();
    EXPECT_EQ(std::filesystem::read_symlink(sim.linkPath()), secondPath);
    SerialClient again(sim.linkPath());
    // The hangup rule does not fire a second time: the same command now gets its answer.
    EXPECT_TRUE(contains(again.command("AT+CGSN"), "353270000000017"));
}

TEST(PseudoTerminal, ClosingThePortEndsADataCall) {
    ModemSimProcess sim;
    {
        // Lives in a block of its own so that its destructor closes the port while the call is
        // still up.
        SerialClient port(sim.slavePath());
        ASSERT_TRUE(contains(port.command("AT+CGDCONT=1,\"IP\",\"internet\""), "OK"));
        ASSERT_TRUE(contains(port.command("ATD*99***1#"), "CONNECT"));
        EXPECT_EQ(port.command("AT", 200ms), "") << "in data mode nothing is answered";
    }
    // The simulator serves its ports before its control socket: once a control
    // request is answered, it has seen the port close.
    ASSERT_EQ(sim.control(""), "ok");
    SerialClient port(sim.slavePath());
    // The echo and OK show that the port is back in command mode without an escape sequence or a
    // hangup command.
    EXPECT_EQ(port.command("AT"), "AT\r\r\nOK\r\n");
}

TEST(PseudoTerminal, RefusesABrokenScript) {
    // A simulator that fails to start shows up as an exception from the constructor, so a test
    // never goes on with a modem that lacks its script.
    EXPECT_THROW(ModemSimProcess({"generic", "signal 99 99 99", 5000ms}), std::runtime_error);
    EXPECT_THROW(ModemSimProcess({"no-such-family", "", 5000ms}), std::runtime_error);
}

TEST(PseudoTerminal, TellsTheSentPdusAndTheHeldMessages) {
    // The report asked for by the second message comes too late to take the SIM's one place.
    ModemSimProcess sim({"generic", "echo off\nsms-capacity 1\nsms-report-delay 600000", 5000ms});
    SerialClient port(sim.slavePath());
    EXPECT_EQ(sim.sentPdus(), std::vector<std::string>{});
    // The messages differ in the second octet alone, 11 against 31: the added bit 20 asks for a
    // status report.
    const std::string submits[] = {"0011000B916407281553F80000AA0AE8329BFD4697D9EC37",
                                   "0031000B916407281553F80000AA0AE8329BFD4697D9EC37"};
    for (const std::string& submit : submits) {
        // The 23 counts octets without the leading service centre field: 48 hex digits are 24
        // octets, less that first one. The PDU may be written once the prompt has come.
        ASSERT_EQ(port.command("AT+CMGS=23"), "\r\n> ");
        // Ctrl+Z, character 1A, ends the PDU and sends it.
        port.write(submit + "\x1A");
        EXPECT_TRUE(contains(port.readUntil("OK\r\n", 2s), "+CMGS: "));
    }
    EXPECT_EQ(port.command("AT+CMGS=23"), "\r\n> ");
    port.write("00\x1A");  // refused: not counted
    EXPECT_EQ(port.readUntil("parameter\r\n", 2s), "\r\n+CMS ERROR: invalid PDU mode parameter\r\n");
    EXPECT_EQ(sim.sentPdus(), (std::vector<std::string>{submits[0], submits[1]}));

    // Messages sent take no place in the storage; what counts as held are the ones received.
    EXPECT_EQ(sim.heldMessages(), 0u);
    ASSERT_EQ(sim.control("deliver from 600 one"), "ok");
    ASSERT_EQ(sim.control("deliver from 600 two"), "ok");
    // The second message finds the one place taken and is not counted.
    EXPECT_EQ(sim.heldMessages(), 1u);
    EXPECT_EQ(port.command("AT+CMGD=1"), "\r\nOK\r\n");
    EXPECT_EQ(sim.heldMessages(), 0u);
    EXPECT_EQ(sim.control("sms-held now"), "error: usage: sms-held");
}

}  // namespace
}  // namespace modemsim

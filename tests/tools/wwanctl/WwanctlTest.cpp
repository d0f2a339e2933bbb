// wwanctl against a whole simulated modem with a PIN-locked SIM: following
// the network, and the SIM services (USSD, phonebook, operator scan and
// selection).

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace std::chrono_literals;

// Runs the real wwanctl binary against a simulated modem in a second process and judges it by its
// output, its exit status and the commands the modem received. A test starts a ModemSimProcess
// from a script, hands its device path to Wwanctl, and reads standard output until an awaited line
// or the end. It then asks for the exit status and only after that for the error text, whose read
// waits until the child closes that stream. Changes to the modem or signals to the child come in
// between, once a printed line shows that the run has got that far.
const std::string kTable = std::string(PN_SOURCE_DIR) + "/operators/latam/WWANDevices.plist";
// Signal 20 gives the -73 dBm expected below: -113 + 2 * 20.
const std::string kLockedSim = "pin 4711\npin-lock on\niccid 89347012345678901234\nsignal 20\n";
// The locked SIM with the demo modem's services and a neighbouring operator.
const std::string kServices = kLockedSim +
                              "ussd *100# \"Saldo: 12,50 EUR\"\n"
                              "phonebook 1 600111222 \"Ana\"\n"
                              "phonebook 2 +34600333444 \"Luis\"\n"
                              "phonebook 49 600444555 \"José\"\n"
                              "phonebook 50 600666777 \"Eve\\e[2J\"\n"
                              "operator 99904 \"Vecino Movil\" Vecino\n";

// wwanctl as a child on the simulated modem, its standard output and error on pipes.
class Wwanctl {
  public:
    // `environment` adds to the child's; `unprivileged` runs it as nobody
    // when this process is root.
    Wwanctl(const std::string& modemDirectory, const std::vector<std::string>& arguments,
            const std::vector<std::pair<std::string, std::string>>& environment = {}, bool unprivileged = false) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
        // The table option comes first in each run, so a test that passes its own --table gives it
        // twice.
        std::vector<std::string> all{"wwanctl", "--table", kTable};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of `all`, which must not change or go away before the
        // exec. The list ends with a null pointer, as execv() requires.
        for (auto& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The argument list is built before the fork, so the child only has to redirect its
        // streams, set its environment and exec.
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            ::setenv("PULTARO_SIMULATED_MODEM", modemDirectory.c_str(), 1);
            // Set after the modem directory and with overwriting on, so a test's own value wins
            // for the same name.
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            // The groups must go before the user: after setuid() the process may no longer change
            // them. Without root nothing is changed. A failure here ends with 126 and a failed
            // exec with 127, both apart from the 0, 1 and 2 the tests expect.
            if (unprivileged && ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                                                     ::setuid(65534) != 0))
                ::_exit(126);
            ::execv(WWANCTL_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent has closed its copies of the write ends by now; while it held them, reading
        // would not reach the end of the output after the child's exit.
        out_ = out[0];
        err_ = err[0];
    }
    // Ends a child that is still running and reaps it. After exitStatus() has reaped the child
    // pid_ is 0, and nothing is signalled here.
    ~Wwanctl() {
        if (pid_ > 0) {  // never -1: that would signal every process
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    // A copy would kill the same child and close the same descriptors a second time.
    Wwanctl(const Wwanctl&) = delete;
    Wwanctl& operator=(const Wwanctl&) = delete;

    // Standard output until a line containing `until` is complete, or the
    // output ends, or 20 s pass.
    std::string readUntil(const std::string& until) {
        // The answer is all output since the start, not just what is new, so a text that was
        // printed earlier matches at once. An empty `until` returns as soon as one line is
        // complete, which the failure messages use to show the output so far.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // The newline is looked for after the match, so a line that has come only in part is
            // not returned too early.
            if (auto at = output_.find(until);
                at != std::string::npos && output_.find('\n', at) != std::string::npos)
                break;
            if (!readSome()) break;
        }
        return output_;
    }
    // Everything on standard output, after the exit.
    std::string readAll() { return readUntil("\x04"); }
    // Reads until the child closes its standard error and has no time limit, so it belongs after
    // the exit. What was read is gone from the pipe: a second call gives an empty text.
    std::string errors() {
        std::string text;
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(err_, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }
    // Only for a child not yet reaped: once exitStatus() has set pid_ to 0, kill() would signal
    // the test's own process group.
    void signal(int number) { ::kill(pid_, number); }
    // The exit status, waited for at most 20 s; none when it did not exit by itself.
    std::optional<int> exitStatus() {
        // 2000 turns of 10 ms make the 20 s. After a child has been reaped the loop is not
        // entered, and a further call gives none.
        for (int turn = 0; turn < 2000 && pid_ > 0; ++turn) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                // The number may be reused by the system once the child is reaped, so it is
                // forgotten here and the destructor leaves it alone.
                pid_ = 0;
                // A child ended by a signal has no exit status, so it counts as none and fails a
                // comparison with any number.
                if (!WIFEXITED(status)) return std::nullopt;
                return WEXITSTATUS(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

  private:
    // False only when the output has ended or cannot be read; true means go on, with or without
    // new text.
    bool readSome() {
        pollfd ready{out_, POLLIN, 0};
        // Waits 100 ms at most, so that readUntil() gets to check its deadline while the child is
        // silent.
        if (::poll(&ready, 1, 100) <= 0) return true;
        char chunk[4096];
        const ssize_t got = ::read(out_, chunk, sizeof chunk);
        if (got <= 0) return false;
        output_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    // Never cleared, as each search in readUntil() starts from its beginning.
    std::string output_;
};

modemsim::ModemSimProcess::Options wholeModem(const std::string& script) {
    modemsim::ModemSimProcess::Options options;
    options.profile = "halden";
    options.script = script;
    options.wholeModem = true;
    return options;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Keeps the order of the lines, so the first and last command of a kind can be told apart.
std::vector<std::string> startingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.starts_with(prefix); });
    return found;
}

TEST(WwanctlTest, UnlocksThePinLockedSimAndReportsIdentityAndNetwork) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    // With --once the run ends by itself, which readAll() relies on to reach the end of the
    // output.
    Wwanctl run(sim.devicePath(), {"--pin", "4711", "--once"});
    const std::string out = run.readAll();
    EXPECT_EQ(run.exitStatus(), 0) << run.errors();

    // Each entry may stand anywhere in the output; the one of several lines also fixes the order
    // from the PIN request to the IMSI.
    const char* const expected[] = {
        "Modem: Simulated modem (halden), USB 1209:7a04\n",
        "Manufacturer: Halden Technologies\n",
        "IMEI: 353270000000058\n",
        "ICCID: 89347012345678901234\n",
        "SIM PIN required\nPIN accepted\nSIM ready\nIMSI: 999010123456789\n",
        "Registered (home)\n",
        "Operator: norvane\n",
        "Signal: 4 of 5 bars, -73 dBm\n",
    };
    for (const char* line : expected) EXPECT_TRUE(has(out, line)) << "missing \"" << line << "\" in\n" << out;
    EXPECT_LT(out.find("ICCID"), out.find("SIM PIN required")) << "the locked SIM still shows its ICCID";
    EXPECT_FALSE(has(out, "4711")) << "the PIN is never printed";
}

TEST(WwanctlTest, AWrongPinIsRefusedAndEndsOnceWithFailure) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    Wwanctl run(sim.devicePath(), {"--pin", "1111", "--once"});
    const std::string out = run.readAll();
    EXPECT_EQ(run.exitStatus(), 1);
    // The PIN is asked for again after the refusal because the SIM is still locked. That is also
    // why the IMSI stays unknown and no registration may appear.
    EXPECT_TRUE(has(out, "SIM PIN required\nPIN refused (10)\nSIM PIN required\n")) << out;
    EXPECT_TRUE(has(out, "IMSI: unknown\n")) << out;
    EXPECT_FALSE(has(out, "Registered")) << out;
    EXPECT_FALSE(has(out, "1111")) << out;
}

TEST(WwanctlTest, FollowsChangesUntilTheModemIsUnplugged) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    Wwanctl run(sim.devicePath(), {"--pin", "4711"});
    // The first signal line must be out before the strength is changed, so that the new value
    // arrives as a change and not as part of the first picture.
    ASSERT_TRUE(has(run.readUntil("Signal:"), "Signal: 4 of 5 bars")) << run.readUntil("");

    EXPECT_EQ(sim.control("signal 99"), "ok");
    // Waits for "strength unknown" rather than "Signal:", which is already in the collected output
    // and would match at once.
    EXPECT_TRUE(has(run.readUntil("strength unknown"), "Signal: 0 of 5 bars, strength unknown\n"))
        << run.readUntil("");

    sim.unplug();
    EXPECT_TRUE(has(run.readUntil("Modem removed"), "Modem removed\n")) << run.readUntil("");
    // A modem that goes away ends the following with 1, while an interrupt ends it with 0.
    EXPECT_EQ(run.exitStatus(), 1);
}

TEST(WwanctlTest, AnInterruptEndsFollowingCleanly) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    // Both runs use the same simulated modem, each with a wwanctl of its own.
    for (const int number : {SIGINT, SIGTERM}) {
        Wwanctl run(sim.devicePath(), {"--pin", "4711"});
        ASSERT_TRUE(has(run.readUntil("Signal:"), "Signal:")) << run.readUntil("");
        run.signal(number);
        EXPECT_EQ(run.exitStatus(), 0) << "signal " << number;
    }
}

// A modem that never finishes its answers holds each command for its whole
// time-out (a minute and more for the first picture): an interrupt still ends
// wwanctl at once, and says why.
TEST(WwanctlTest, AnInterruptEndsItWhileTheModemHoldsACommand) {
    // Every AT command is answered with a line that is no final result, so wwanctl goes on waiting
    // for the end of the answer.
    modemsim::ModemSimProcess sim(wholeModem("on AT reply \"\\r\\nX\\r\\n\"\n"));
    Wwanctl run(sim.devicePath(), {});
    ASSERT_TRUE(has(run.readUntil("Modem:"), "Modem:")) << run.readUntil("");
    run.signal(SIGINT);
    // exitStatus() waits 20 s, less than the command's time-out, so a status here shows that the
    // interrupt ended the run.
    EXPECT_EQ(run.exitStatus(), 1);
    EXPECT_TRUE(has(run.errors(), "the modem does not finish its answers")) << run.errors();
}

struct ServiceCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> controls;  // applied to the modem before the run
    int exitStatus;
    std::vector<std::string> expected;  // parts of the output, in this order
};

class WwanctlServicesTest : public testing::TestWithParam<ServiceCase> {};

TEST_P(WwanctlServicesTest, RunsOnceTheSimIsReadyThenExits) {
    const ServiceCase& c = GetParam();
    modemsim::ModemSimProcess sim(wholeModem(kServices));
    // The modem is prepared before wwanctl starts, so the run meets the changed state from its
    // first command.
    for (const auto& control : c.controls) ASSERT_EQ(sim.control(control), "ok") << control;
    std::vector<std::string> arguments{"--pin", "4711"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Wwanctl run(sim.devicePath(), arguments);
    const std::string out = run.readAll();
    EXPECT_EQ(run.exitStatus(), c.exitStatus) << out << run.errors();
    // The search for the expected parts begins here, so output from before the SIM was ready does
    // not count.
    std::size_t at = out.find("SIM ready\n");
    ASSERT_NE(at, std::string::npos) << out;
    for (const auto& part : c.expected) {
        const std::size_t found = out.find(part, at);
        EXPECT_NE(found, std::string::npos) << "missing, or out of order: \"" << part << "\" in\n" << out;
        // The next part is searched from the start of this one, which enforces the order. The same
        // part listed twice would match the same place.
        if (found != std::string::npos) at = found;
    }
}

// A selection goes on to follow the network unless --once is given, so the cases with only a
// selection add it. In the last case the failed USSD ends the run with 1. Its output comes as
// USSD, phonebook, operators and selection, although the options are given the other way round.
INSTANTIATE_TEST_SUITE_P(
    Services, WwanctlServicesTest,
    testing::Values(
        // The answer comes once registered: the demo modem's balance.
        ServiceCase{
            "UssdAnswer", {"--ussd", "*100#"}, {}, 0, {"Registered (home)\n", "USSD: Saldo: 12,50 EUR\n"}},
        ServiceCase{"UssdMenuOnLinesOfItsOwn",
                    {"--ussd", "*101#"},
                    {"ussd *101# \"1. Saldo\\r\\n2. Bonos\\e[2J\" dcs=72"},
                    0,
                    {"USSD: 1. Saldo\n2. Bonos [2J\n"}},
        // The network answers an unknown code without text.
        ServiceCase{
            "UssdWithoutAnswer", {"--ussd", "*555#"}, {}, 1, {"USSD failed: no answer from the network\n"}},
        ServiceCase{"UssdUnregistered",
                    {"--ussd", "*100#"},
                    {"registration searching"},
                    1,
                    {"Searching\n", "USSD failed: the modem is not registered\n"}},
        // UCS2 names decoded, a control character made harmless, the holes skipped.
        ServiceCase{
            "Phonebook",
            {"--phonebook"},
            {},
            0,
            {"1: Ana <600111222>\n2: Luis <+34600333444>\n49: José <600444555>\n50: Eve [2J <600666777>\n"
             "Phonebook: 4 entries\n"}},
        ServiceCase{"PhonebookRefused",
                    {"--phonebook"},
                    {"on AT+CPBS error"},
                    1,
                    {"Phonebook failed: the modem did not switch to the SIM phonebook\n"}},
        ServiceCase{"Operators",
                    {"--operators"},
                    {},
                    0,
                    {"Scanning for operators...\n", "99901 \"Norvane\" \"Norvane\" UMTS current\n",
                     "99903 \"Barred Net\" \"Barred\" GSM forbidden\n",
                     "99904 \"Vecino Movil\" \"Vecino\" UMTS available\n"}},
        ServiceCase{
            "OperatorScanRefused", {"--operators"}, {"on AT+COPS=? error"}, 1, {"Operator scan failed\n"}},
        ServiceCase{
            "SelectAutomatic", {"--select", "auto", "--once"}, {}, 0, {"Operator selection: automatic\n"}},
        // The operator's newest technology is asked for.
        ServiceCase{"SelectByHand",
                    {"--select", "99904", "--once"},
                    {},
                    0,
                    {"Operator selected: 99904 \"Vecino Movil\" on UMTS\n"}},
        ServiceCase{"SelectForbidden",
                    {"--select", "99903", "--once"},
                    {},
                    1,
                    {"Operator selection failed: the modem refused 99903 \"Barred Net\" on GSM\n"}},
        ServiceCase{"SelectUnknown",
                    {"--select", "99905", "--once"},
                    {},
                    1,
                    {"Operator selection failed: 99905 is not among the operators found\n"}},
        // All of them in their order; one failure makes the whole run fail.
        ServiceCase{
            "AllInOrder",
            {"--select", "auto", "--operators", "--phonebook", "--ussd", "*555#"},
            {},
            1,
            {"USSD failed", "Phonebook: 4 entries\n", "Operators:", "Operator selection: automatic\n"}}),
    [](const testing::TestParamInfo<ServiceCase>& testCase) { return testCase.param.name; });

TEST(WwanctlTest, SelectsAnOperatorAndFollowsTheRegistration) {
    modemsim::ModemSimProcess sim(wholeModem(kServices));
    Wwanctl run(sim.devicePath(), {"--pin", "4711", "--operators", "--select", "99904"});
    // Without --once the run keeps following after the selection, so the wait is for the new
    // operator's name and not for the end of the output.
    const std::string out = run.readUntil("Operator: Vecino");
    EXPECT_TRUE(has(out, "Operator selected: 99904 \"Vecino Movil\" on UMTS\n")) << out;
    // Only the text after the selection is searched, so a registration reported before it does not
    // count.
    EXPECT_TRUE(has(out.substr(out.find("Operator selected")), "Registered (roaming)\n")) << out;
    EXPECT_TRUE(has(out, "Operator: Vecino")) << out;
    run.signal(SIGTERM);
    EXPECT_EQ(run.exitStatus(), 0);

    // Read after the exit, when wwanctl can send no further command.
    const auto lines = sim.receivedLines();
    EXPECT_EQ(startingWith(lines, "AT+COPS=?").size(), 1u) << "the selection takes the listed scan";
    // Mode 1 is a selection by hand, format 2 a numeric code, and the last 2 is UMTS, as printed
    // above.
    EXPECT_EQ(startingWith(lines, "AT+COPS=1,"), (std::vector<std::string>{"AT+COPS=1,2,\"99904\",2"}));
}

TEST(WwanctlTest, ThePhonebookPutsTheCharacterSetBack) {
    modemsim::ModemSimProcess sim(wholeModem(kServices));
    Wwanctl run(sim.devicePath(), {"--pin", "4711", "--phonebook"});
    run.readAll();
    EXPECT_EQ(run.exitStatus(), 0) << run.errors();
    const auto sets = startingWith(sim.receivedLines(), "AT+CSCS=");
    // One command sets UCS2 for reading the names and one puts another set back; the count is
    // asserted because the first and last are read next.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets.front(), "AT+CSCS=\"UCS2\"");
    EXPECT_NE(sets.back(), "AT+CSCS=\"UCS2\"");
}

TEST(WwanctlTest, TheServicesNeedAReadySim) {
    modemsim::ModemSimProcess sim(wholeModem(kServices));
    // The first run has no PIN at all, the second a wrong one; in both the SIM stays locked.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--ussd", "*100#"}, {"--pin", "1111", "--phonebook"}}) {
        Wwanctl run(sim.devicePath(), arguments);
        const std::string out = run.readAll();
        EXPECT_EQ(run.exitStatus(), 1) << out;
        EXPECT_FALSE(has(out, "USSD") || has(out, "Phonebook")) << out;
        EXPECT_TRUE(has(run.errors(), "wwanctl: the SIM services need a ready SIM")) << arguments.front();
    }
    // The refusal must come before any USSD command reaches the modem, not after the modem has
    // turned one down.
    EXPECT_TRUE(startingWith(sim.receivedLines(), "AT+CUSD").empty());
}

TEST(WwanctlTest, BadUsageExitsWithTwoAndNamesTheProblem) {
    const std::vector<std::vector<std::string>> cases = {
        {"--pin", "12"},              // too short
        {"--pin", "12a4"},            // not digits
        {"--pin"},                    // no value
        {"--follow"},                 // unknown option
        {"--table", "/nonexistent"},  // no table
        {"--ussd", ""},
        {"--ussd", "*100#a"},
        {"--ussd", "*100#\""},
        {"--ussd", "*100#\r"},
        {"--ussd", "*" + std::string(159, '1') + "#"},  // 161 characters
        {"--ussd"},
        {"--select", "1234"},
        {"--select", "12345678"},
        {"--select", "9990a"},
        {"--select", "automatic"},
        {"--select"},
        {"--watch"},                          // without --connect
        {"--regional", "/nonexistent"},       // without --connect
        {"--connect", "--ussd", "*100#"},     // a connect with the SIM services
        {"--connect", "--regional", "/nonexistent"},
        {"--sms-send", "55-1234", "hola"},           // not a recipient
        {"--sms-send", "600"},                       // no text
        {"--report"},                                // without --sms-send
        {"--sms-list", "--connect"},
        {"--sms-list", "--phonebook"},
        {"--sms-send", "600", "hola", "--sms-list"},  // one SMS command at a time
    };
    for (const auto& arguments : cases) {
        // There is no modem at this path; status 2 rather than 1 shows that the arguments were
        // refused before one was needed.
        Wwanctl run("/nonexistent", arguments);
        const std::string out = run.readAll();
        const std::string errors = run.errors();
        EXPECT_EQ(run.exitStatus(), 2) << arguments.front();
        // The message names the first argument or is one of the general ones for a stray argument,
        // the device table or the regional document.
        EXPECT_TRUE(has(errors, "wwanctl: " + arguments.front()) || has(errors, "wwanctl: unexpected") ||
                    has(errors, "wwanctl: the device table") || has(errors, "wwanctl: the regional document"))
            << errors;
        EXPECT_TRUE(out.empty()) << out;
    }
}

// Dialling the simulated modem through the helper's developer copy starts a
// PPP daemon: without root the connect ends at once with the reason.
TEST(WwanctlTest, AConnectThroughTheDeveloperHelperNeedsRoot) {
    // The last argument drops root in the child, so the refusal is also seen when the tests
    // themselves run as root. The helper variable reaches the child through `environment`.
    Wwanctl run("/nonexistent", {"--connect", "--once"}, {{"PULTARO_SIMULATED_HELPER", "/bin/true"}}, true);
    const std::string out = run.readAll();
    EXPECT_EQ(run.exitStatus(), 1) << out;
    EXPECT_TRUE(has(run.errors(), "needs root: run wwanctl as root or with sudo"));
    // The reason must come before any attempt to connect is reported.
    EXPECT_FALSE(has(out, "Connecting")) << out;
}

}  // namespace

// wwanctl against a whole simulated modem with a PIN-locked SIM.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/modemsim/harness/ModemSimProcess.h"

namespace {

using namespace std::chrono_literals;

const std::string kTable = std::string(PN_SOURCE_DIR) + "/operators/latam/WWANDevices.plist";
const std::string kLockedSim = "pin 4711\npin-lock on\niccid 89347012345678901234\nsignal 20\n";

// wwanctl as a child on the simulated modem, its standard output and error on pipes.
class Wwanctl {
  public:
    Wwanctl(const std::string& modemDirectory, const std::vector<std::string>& arguments) {
        int out[2];
        int err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
        std::vector<std::string> all{"wwanctl", "--table", kTable};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            ::close(out[0]);
            ::close(err[0]);
            ::setenv("PULTARO_SIMULATED_MODEM", modemDirectory.c_str(), 1);
            ::execv(WWANCTL_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Wwanctl() {
        if (pid_ > 0) {  // never -1: that would signal every process
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }
    Wwanctl(const Wwanctl&) = delete;
    Wwanctl& operator=(const Wwanctl&) = delete;

    // Standard output until a line containing `until` is complete, or the
    // output ends, or 20 s pass.
    std::string readUntil(const std::string& until) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto at = output_.find(until);
                at != std::string::npos && output_.find('\n', at) != std::string::npos)
                break;
            if (!readSome()) break;
        }
        return output_;
    }
    // Everything on standard output, after the exit.
    std::string readAll() { return readUntil("\x04"); }
    std::string errors() {
        std::string text;
        char chunk[4096];
        ssize_t got = 0;
        while ((got = ::read(err_, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }
    void signal(int number) { ::kill(pid_, number); }
    // The exit status, waited for at most 20 s; none when it did not exit by itself.
    std::optional<int> exitStatus() {
        for (int turn = 0; turn < 2000 && pid_ > 0; ++turn) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = 0;
                if (!WIFEXITED(status)) return std::nullopt;
                return WEXITSTATUS(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

  private:
    bool readSome() {
        pollfd ready{out_, POLLIN, 0};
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

TEST(WwanctlTest, UnlocksThePinLockedSimAndReportsIdentityAndNetwork) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    Wwanctl run(sim.devicePath(), {"--pin", "4711", "--once"});
    const std::string out = run.readAll();
    EXPECT_EQ(run.exitStatus(), 0) << run.errors();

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
    EXPECT_TRUE(has(out, "SIM PIN required\nPIN refused (10)\nSIM PIN required\n")) << out;
    EXPECT_TRUE(has(out, "IMSI: unknown\n")) << out;
    EXPECT_FALSE(has(out, "Registered")) << out;
    EXPECT_FALSE(has(out, "1111")) << out;
}

TEST(WwanctlTest, FollowsChangesUntilTheModemIsUnplugged) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    Wwanctl run(sim.devicePath(), {"--pin", "4711"});
    ASSERT_TRUE(has(run.readUntil("Signal:"), "Signal: 4 of 5 bars")) << run.readUntil("");

    EXPECT_EQ(sim.control("signal 99"), "ok");
    EXPECT_TRUE(has(run.readUntil("strength unknown"), "Signal: 0 of 5 bars, strength unknown\n"))
        << run.readUntil("");

    sim.unplug();
    EXPECT_TRUE(has(run.readUntil("Modem removed"), "Modem removed\n")) << run.readUntil("");
    EXPECT_EQ(run.exitStatus(), 1);
}

TEST(WwanctlTest, AnInterruptEndsFollowingCleanly) {
    modemsim::ModemSimProcess sim(wholeModem(kLockedSim));
    for (const int number : {SIGINT, SIGTERM}) {
        Wwanctl run(sim.devicePath(), {"--pin", "4711"});
        ASSERT_TRUE(has(run.readUntil("Signal:"), "Signal:")) << run.readUntil("");
        run.signal(number);
        EXPECT_EQ(run.exitStatus(), 0) << "signal " << number;
    }
}

TEST(WwanctlTest, BadUsageExitsWithTwoAndNamesTheProblem) {
    const std::vector<std::vector<std::string>> cases = {
        {"--pin", "12"},             // too short
        {"--pin", "12a4"},           // not digits
        {"--pin"},                   // no value
        {"--follow"},                // unknown option
        {"--table", "/nonexistent"}  // no table
    };
    for (const auto& arguments : cases) {
        Wwanctl run("/nonexistent", arguments);
        const std::string out = run.readAll();
        EXPECT_EQ(run.exitStatus(), 2) << arguments.front();
        EXPECT_TRUE(has(run.errors(), "wwanctl:")) << arguments.front();
        EXPECT_TRUE(out.empty()) << out;
    }
}

}  // namespace

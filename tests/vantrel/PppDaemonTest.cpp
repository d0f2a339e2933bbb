// Starting and stopping a service's PPP daemon through the command
// procedure, with a shell script in the daemon's place: how it is started
// (arguments, its own session, a free unit), what is refused, and that a
// stop ends only the service's own daemon, by force when it must, and that
// a run stopped while it starts or stops a daemon makes the others busy, not
// stuck.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "VantrelTestSupport.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoppedLockHolder.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/SysconfigFixture.h"
#include "sysconfig/SysconfigStatus.h"
#include "vantrel/PppDaemon.h"
#include "vantrel/ToolProc.h"

namespace {

using namespace vantrel;
using namespace vantrel_testing;
using testing_support::readFile;
using testing_support::writeFile;

// Whether the process has exited (a zombie counts: the daemon is not the
// test's child in real use, here it is and is reaped by the test).
bool hasExited(pid_t pid) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return errno == ESRCH;
    pollfd exited{pidfd, POLLIN, 0};
    const bool gone = ::poll(&exited, 1, 0) == 1;
    ::close(pidfd);
    return gone;
}

class PppDaemonTest : public testing_support::SysconfigTest {
  protected:
    void SetUp() override {
        SysconfigTest::SetUp();
        config.privileged = false;
        config.pppDaemon = programs / "pppd";
        daemon("trap 'exit 5' TERM");
        for (const char* id : {"9", "8"}) render(id);
    }
    void TearDown() override {
        sysconfig::NetPrefSetLockPatience(netprefs::kDefaultLockPatience);
        for (pid_t pid : started) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        SysconfigTest::TearDown();
    }

    // The daemon: records its arguments, runs `trap` and waits for a signal.
    void daemon(const std::string& trap) {
        writeFile(config.pppDaemon, "#!/bin/sh\necho \"$@\" > '" + programs / "arguments" + "'\n" + trap +
                                        "\nwhile :; do sleep 1 & wait $!; done\n");
        ::chmod(config.pppDaemon.c_str(), 0755);
    }
    void render(const std::string& id) {
        std::filesystem::create_directories(root / "ppp/peers");
        writeFile(root / ("ppp/peers/pultaro-" + id), "noauth\n");
    }

    std::int32_t run(const plist::Dictionary& request, plist::Dictionary& response) {
        const std::int32_t result = ToolProc(config, request, response);
        if (auto pid = response.find("pid"); pid != response.end())
            started.push_back(static_cast<pid_t>(*pid->second.asInteger()));
        return result;
    }
    std::int32_t run(const plist::Dictionary& request) {
        plist::Dictionary response;
        return run(request, response);
    }
    // Waits until the started script has written its arguments.
    std::string arguments() {
        for (int i = 0; i < 500 && readFile(programs / "arguments").empty(); ++i) ::usleep(10000);
        return readFile(programs / "arguments");
    }

    TempFolder programs;
    VantrelConfig config;
    std::vector<pid_t> started;
};

TEST_F(PppDaemonTest, StartsTheDaemonDetachedWithTheServicesFilesAndStopsIt) {
    plist::Dictionary response;
    ASSERT_EQ(run(pppDaemonRequest("startPPP", "9"), response), 0);
    const auto pid = static_cast<pid_t>(*response.at("pid").asInteger());
    const std::string interfaceName = *response.at("interface").asString();
    ASSERT_TRUE(interfaceName.starts_with("ppp")) << interfaceName;
    const std::string unit = interfaceName.substr(3);
    EXPECT_EQ(arguments(), "file " + root / "ppp/peers/pultaro-9" + " linkname pultaro-9 unit " + unit +
                               " nodetach\n");
    EXPECT_EQ(::getsid(pid), pid);  // a session of its own, no terminal
    EXPECT_EQ(readFile(root / "run/pultaro-9.pid"), std::to_string(pid) + "\n" + interfaceName + "\n");

    // One daemon per service; another service gets another unit.
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "9")), EBUSY);
    plist::Dictionary second;
    ASSERT_EQ(run(pppDaemonRequest("startPPP", "8"), second), 0);
    EXPECT_NE(*second.at("interface").asString(), interfaceName);

    EXPECT_EQ(run(pppDaemonRequest("stopPPP", "9")), 0);
    EXPECT_TRUE(hasExited(pid));
    EXPECT_FALSE(std::filesystem::exists(root / "run/pultaro-9.pid"));
    EXPECT_FALSE(hasExited(static_cast<pid_t>(*second.at("pid").asInteger())));
    // Stopping what is not running succeeds; the service can start again.
    EXPECT_EQ(run(pppDaemonRequest("stopPPP", "9")), 0);
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "9")), 0);
}

TEST_F(PppDaemonTest, ADaemonThatIgnoresTheStopIsKilled) {
    daemon("trap '' TERM");
    plist::Dictionary response;
    ASSERT_EQ(run(pppDaemonRequest("startPPP", "9"), response), 0);
    arguments();  // the trap is set
    EXPECT_EQ(run(pppDaemonRequest("stopPPP", "9")), 0);
    EXPECT_TRUE(hasExited(static_cast<pid_t>(*response.at("pid").asInteger())));
}

TEST_F(PppDaemonTest, AStopSignalsNoProcessButTheServicesDaemon) {
    // The record names a process whose command line is not the service's
    // daemon (a pid reused after the daemon ended).
    const pid_t other = ::fork();
    if (other == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    started.push_back(other);
    std::filesystem::create_directories(root / "run");
    writeFile(root / "run/pultaro-9.pid", std::to_string(other) + "\nppp0\n");
    EXPECT_EQ(run(pppDaemonRequest("stopPPP", "9")), 0);
    EXPECT_FALSE(hasExited(other));
    // Nor does it keep the service from starting.
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "9")), 0);
}

TEST_F(PppDaemonTest, WhatCantStartLeavesNothingRecorded) {
    config.pppDaemon = programs / "missing";
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "9")), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(root / "run/pultaro-9.pid"));
    // A service with no rendered files is refused before anything runs.
    config.pppDaemon = programs / "pppd";
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "7")), sysconfig::kParamErr);
    EXPECT_TRUE(readFile(programs / "arguments").empty());
}

// Another run of the tool that holds the daemon lock and is stopped (a
// caller stopped its own helper mid-start): a start or stop waits no longer
// than the store's lock patience, answers busy and touches no daemon.
TEST_F(PppDaemonTest, AStoppedRunHoldingTheDaemonLockMakesStartAndStopBusyWithinThePatience) {
    plist::Dictionary response;
    ASSERT_EQ(run(pppDaemonRequest("startPPP", "9"), response), 0);
    const auto pid = static_cast<pid_t>(*response.at("pid").asInteger());
    const std::string record = readFile(root / "run/pultaro-9.pid");
    arguments();
    std::filesystem::remove(programs / "arguments");

    constexpr std::chrono::milliseconds kPatience{150};
    sysconfig::NetPrefSetLockPatience(kPatience);
    for (const char* command : {"startPPP", "stopPPP"}) {
        SCOPED_TRACE(command);
        const std::string service = command == std::string("startPPP") ? "8" : "9";
        testing_support::StoppedLockHolder holder = testing_support::StoppedLockHolder::ofFile(root / "run/.lock");
        ASSERT_TRUE(holder.holds());
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(run(pppDaemonRequest(command, service)), netprefs::kPrefsBusy);
        const auto took = std::chrono::steady_clock::now() - began;
        EXPECT_GE(took, kPatience);
        EXPECT_LT(took, kPatience + std::chrono::seconds(20));
        EXPECT_TRUE(readFile(programs / "arguments").empty()) << "nothing started";
        EXPECT_FALSE(std::filesystem::exists(root / "run/pultaro-8.pid"));
        EXPECT_FALSE(hasExited(pid)) << "nothing stopped";
        EXPECT_EQ(readFile(root / "run/pultaro-9.pid"), record);
    }

    // With the holder gone both go through.
    EXPECT_EQ(run(pppDaemonRequest("startPPP", "8")), 0);
    EXPECT_EQ(run(pppDaemonRequest("stopPPP", "9")), 0);
    EXPECT_TRUE(hasExited(pid));
}

}  // namespace

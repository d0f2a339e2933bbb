// The PPP connection's backend with a runner standing in for the helper:
// what a refused start, a daemon gone before it is watched, a failed stop,
// an answer it can't follow and a daemon left by an earlier owner do. The road through the real helper and
// the daemon's stand-in is tested with the helper's client
// (tests/PultaroApp/connection/helper).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "StatusRecorder.h"
#include "platform/netconnection/PppNetConnection.h"

namespace {

using namespace netconnection_testing;
using platform::PppNetConnection;
using platform::PppStartResult;

class FakeRunner final : public platform::PppRunner {
  public:
    PppStartResult startPPP(const std::string& serviceID) override {
        starts.push_back(serviceID);
        if (!firstStarts.empty()) {
            const PppStartResult first = firstStarts.front();
            firstStarts.pop_front();
            return first;
        }
        return startResult;
    }
    PppStartResult runningPPP(const std::string&) override { return running; }
    std::int32_t stopPPP(const std::string& serviceID) override {
        stops.push_back(serviceID);
        if (stopResult == 0 && startResult.pid > 0) ::kill(startResult.pid, SIGTERM);
        return stopResult;
    }
    PppStartResult startResult;
    std::deque<PppStartResult> firstStarts;  // answered before startResult, in order
    PppStartResult running{ESRCH, -1, {}};
    std::int32_t stopResult = 0;
    std::vector<std::string> starts;
    std::vector<std::string> stops;
};

pid_t startSleeper() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

class PppNetConnectionTest : public testing::Test {
  protected:
    void TearDown() override {
        for (pid_t pid : children) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    FakeRunner runner;
    PppNetConnection connection{"9", runner};
    StatusRecorder recorder{connection};
    std::vector<pid_t> children;
};

TEST_F(PppNetConnectionTest, ARefusedStartChangesNothing) {
    runner.startResult = {13, -1, {}};
    EXPECT_FALSE(connection.start({}));
    EXPECT_EQ(connection.status(), Status::Disconnected);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(runner.starts, std::vector<std::string>{"9"});
    EXPECT_EQ(connection.lastFailureStatus(), 13) << "the helper's answer, for its owner to show";
    EXPECT_FALSE(connection.statistics());
    EXPECT_FALSE(connection.connectTime());
}

TEST_F(PppNetConnectionTest, ADaemonGoneBeforeItIsWatchedEndsTheAttempt) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(8);
    ::waitpid(pid, nullptr, 0);  // reaped: no such process any more
    runner.startResult = {0, pid, "ppp93"};
    EXPECT_TRUE(connection.start({}));
    EXPECT_EQ(recorder.seen, (std::vector<Status>{Status::Connecting, Status::Disconnected}));
}

TEST_F(PppNetConnectionTest, AnAnswerItCantFollowStopsWhatMayHaveStarted) {
    for (const PppStartResult& answer : {PppStartResult{0, 0, "ppp0"}, PppStartResult{0, 4242, "eth0"},
                                         PppStartResult{0, 4242, "ppp0/../x"}, PppStartResult{0, 4242, ""}}) {
        runner.startResult = answer;
        runner.stops.clear();
        EXPECT_FALSE(connection.start({})) << answer.interfaceName;
        EXPECT_EQ(runner.stops.size(), 1u) << answer.interfaceName;
        EXPECT_TRUE(recorder.seen.empty());
    }
}

TEST_F(PppNetConnectionTest, StopsThroughTheHelperAndReportsAFailedStop) {
    const pid_t daemon = startSleeper();
    children.push_back(daemon);
    runner.startResult = {0, daemon, "ppp94"};
    ASSERT_TRUE(connection.start({}));
    EXPECT_EQ(connection.lastFailureStatus(), 0);
    EXPECT_FALSE(connection.start({}));  // one attempt at a time
    EXPECT_EQ(connection.status(), Status::Connecting);

    runner.stopResult = 1;
    EXPECT_FALSE(connection.stop());
    EXPECT_EQ(connection.status(), Status::Connecting);
    EXPECT_EQ(connection.lastFailureStatus(), 1);

    runner.stopResult = 0;
    EXPECT_TRUE(connection.stop());
    EXPECT_EQ(connection.lastFailureStatus(), 0);
    EXPECT_EQ(connection.status(), Status::Disconnecting);
    // The daemon is this test's child: its exit is seen while it is a zombie.
    EXPECT_TRUE(recorder.waitFor(Status::Disconnected));
    EXPECT_EQ(recorder.seen,
              (std::vector<Status>{Status::Connecting, Status::Disconnecting, Status::Disconnected}));
    EXPECT_TRUE(connection.stop());  // nothing running: nothing to ask
    EXPECT_EQ(runner.stops.size(), 2u);
}

TEST_F(PppNetConnectionTest, ADaemonThatDiesWhileConnectingEndsTheAttempt) {
    const pid_t daemon = startSleeper();
    children.push_back(daemon);
    runner.startResult = {0, daemon, "ppp95"};
    ASSERT_TRUE(connection.start({}));
    ::kill(daemon, SIGKILL);
    EXPECT_TRUE(recorder.waitFor(Status::Disconnected));
    EXPECT_EQ(recorder.seen, (std::vector<Status>{Status::Connecting, Status::Disconnected}));
    // Killed, its down hook never ran: the helper's stop undoes what it left.
    EXPECT_EQ(runner.stops, std::vector<std::string>{"9"});
}

// A daemon of the service that runs for no one (its owner was killed)
// answers a start with EBUSY: it is stopped, and the start made afresh.
TEST_F(PppNetConnectionTest, AStartThatFindsALeftDaemonStopsItAndStartsAfresh) {
    struct Case {
        const char* name;
        std::int32_t stopResult;
        bool started;
        std::size_t starts;
        std::int32_t failure;  // the stop's answer, not the start's EBUSY
    };
    const Case cases[] = {
        {"the left daemon is stopped", 0, true, 2, 0},
        {"the left daemon can't be stopped", 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t daemon = startSleeper();
        children.push_back(daemon);
        runner.starts.clear();
        runner.stops.clear();
        runner.firstStarts = {PppStartResult{EBUSY, -1, {}}};
        runner.startResult = {0, daemon, "ppp96"};
        runner.stopResult = c.stopResult;
        EXPECT_EQ(connection.start({}), c.started);
        EXPECT_EQ(runner.starts.size(), c.starts);
        EXPECT_EQ(runner.stops, std::vector<std::string>{"9"});
        EXPECT_EQ(connection.status(), c.started ? Status::Connecting : Status::Disconnected);
        EXPECT_EQ(connection.lastFailureStatus(), c.failure);
        runner.stopResult = 0;
        connection.stop();
        EXPECT_TRUE(recorder.waitFor(Status::Disconnected));
        recorder.seen.clear();
    }
}

// Only a left daemon whose link is up is taken up (that case runs through
// the helper, as root); one without its link is stopped, so that the next
// start finds the service free.
TEST_F(PppNetConnectionTest, ALeftDaemonWithoutItsLinkIsStoppedNotTakenUp) {
    EXPECT_FALSE(connection.adoptLeftRunning());  // none runs
    EXPECT_TRUE(runner.stops.empty());

    const pid_t daemon = startSleeper();
    children.push_back(daemon);
    for (const std::string interfaceName : {"ppp97", "eth0", ""}) {
        runner.stops.clear();
        runner.running = {0, daemon, interfaceName};
        EXPECT_FALSE(connection.adoptLeftRunning()) << interfaceName;
        EXPECT_EQ(runner.stops, std::vector<std::string>{"9"}) << interfaceName;
    }
    EXPECT_EQ(connection.status(), Status::Disconnected);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_TRUE(runner.starts.empty());
}

}  // namespace

// The scripted connection other subsystems' tests drive: its sequences play
// on virtual time, and what it answers is what the test set.

#include <gtest/gtest.h>

#include "StatusRecorder.h"
#include "platform/netconnection/ScriptedNetConnection.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

using namespace netconnection_testing;
using platform::Duration;

// Plays the scripted connection against a fake scheduler, so its timed steps happen only when a
// test advances the clock and no real time passes. A start or stop queues status changes, the
// recorder collects them through the status callback, and the tests compare the collected order
// with the script.
TEST(ScriptedNetConnection, PlaysItsSequencesOnVirtualTime) {
    platform::FakeScheduler scheduler;
    platform::ScriptedNetConnection connection(scheduler);
    StatusRecorder recorder(connection);
    connection.setStatistics({10, 20, 1, 2});

    plist::Dictionary options{{"linger", plist::Value(true)}};
    ASSERT_TRUE(connection.start(options));
    EXPECT_EQ(connection.lastUserOptions(), options);
    EXPECT_EQ(connection.status(), Status::Connecting);
    // The statistics were set before the start, but are handed out only once connected.
    EXPECT_FALSE(connection.statistics());
    // 999 and then 1 pin the default step to Connected at exactly 1000: one tick earlier it is
    // still Connecting.
    scheduler.advance(Duration(999));
    EXPECT_EQ(connection.status(), Status::Connecting);
    scheduler.advance(Duration(1));
    EXPECT_EQ(connection.status(), Status::Connected);
    scheduler.advance(Duration(5000));
    // Connect time runs from the moment of Connected, so the 1000 spent connecting isn't in it.
    EXPECT_EQ(connection.connectTime(), std::chrono::milliseconds(5000));
    EXPECT_EQ(connection.statistics(), (platform::NetConnectionStatistics{10, 20, 1, 2}));

    ASSERT_TRUE(connection.stop());
    scheduler.advance(Duration(100));
    EXPECT_EQ(recorder.seen, (std::vector<Status>{Status::Connecting, Status::Connected, Status::Disconnecting,
                                                  Status::Disconnected}));
    EXPECT_FALSE(connection.connectTime());
}

TEST(ScriptedNetConnection, AStopCutsTheStartShortAndFailuresPlayNothing) {
    platform::FakeScheduler scheduler;
    platform::ScriptedNetConnection connection(scheduler);
    StatusRecorder recorder(connection);
    ASSERT_TRUE(connection.start({}));
    EXPECT_FALSE(connection.start({}));
    ASSERT_TRUE(connection.stop());
    // Goes well past the 1000 at which Connected was due, to show that the stop dropped that step.
    scheduler.advance(Duration(5000));
    EXPECT_EQ(recorder.seen, (std::vector<Status>{Status::Connecting, Status::Disconnecting, Status::Disconnected}));

    connection.setStartResult(false);
    connection.setStopResult(false);
    EXPECT_FALSE(connection.start({}));
    EXPECT_FALSE(connection.stop());
    // Refused calls count as well: one start that worked, one refused while connecting and one set
    // to fail make 3.
    EXPECT_EQ(connection.startCount(), 3u);
    EXPECT_EQ(connection.stopCount(), 2u);

    // A link that drops on its own.
    connection.setStartResult(true);
    connection.setStartSteps({{Duration(0), Status::Connecting}, {Duration(10), Status::Connected}});
    ASSERT_TRUE(connection.start({}));
    scheduler.advance(Duration(10));
    // Sets the status directly, without a stop, so no Disconnecting comes before it.
    connection.changeStatus(Status::Disconnected);
    EXPECT_EQ(recorder.seen.back(), Status::Disconnected);
}

}  // namespace

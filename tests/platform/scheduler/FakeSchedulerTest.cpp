/*
 * Drives a scheduler whose virtual clock stands still until a test calls advance() or pause(), so
 * delays are checked to the exact millisecond without real waiting. Tests schedule tasks, move the
 * time on, then compare what ran, either as a count, a flag or the "name@milliseconds" entries
 * that Trace collects. Tasks may themselves schedule, cancel or pause while an advance is under
 * way. The last two tests add a worker thread, whose tasks and pauses depend on the main thread
 * moving the scheduler on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/scheduler/FakeScheduler.h"

using namespace std::chrono_literals;
using platform::Duration;
using platform::FakeScheduler;

namespace {

// Virtual milliseconds since the scheduler was made.
long long elapsedMs(const FakeScheduler& scheduler) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               scheduler.clock().monotonicNow().time_since_epoch())
        .count();
}

// The tasks made by note() hold a pointer to this Trace and read the clock when they run, not when
// they are made. The Trace has to stay in place until the last of them has run.
struct Trace {
    FakeScheduler& scheduler;
    std::vector<std::string> events;
    platform::Scheduler::Task note(std::string name) {
        return [this, name] { events.push_back(name + "@" + std::to_string(elapsedMs(scheduler))); };
    }
};

}  // namespace

TEST(FakeScheduler, RunsDueTasksInTimeOrderThenSchedulingOrderWithTheClockAtEachDueTime) {
    FakeScheduler scheduler;
    Trace trace{scheduler, {}};
    const auto wallStart = scheduler.clock().now();
    scheduler.after(300ms, trace.note("c"));
    scheduler.after(100ms, trace.note("a1"));
    scheduler.after(100ms, trace.note("a2"));
    scheduler.soon(trace.note("soon"));
    scheduler.after(200ms, trace.note("b"));
    // A delay below zero counts as due now. It still runs after "soon", which was scheduled before
    // it, and the clock does not go back.
    scheduler.after(-5ms, trace.note("negative"));

    EXPECT_TRUE(trace.events.empty()) << "nothing runs before the test moves time";
    scheduler.advance(250ms);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"soon@0", "negative@0", "a1@100", "a2@100", "b@200"}));
    EXPECT_EQ(elapsedMs(scheduler), 250);
    EXPECT_EQ(scheduler.clock().now() - wallStart, 250ms) << "wall time moves with virtual time";
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    scheduler.advance(50ms);
    EXPECT_EQ(trace.events.back(), "c@300");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(FakeScheduler, CancelledTimersDoNotRunAndUnknownIdsAreIgnored) {
    FakeScheduler scheduler;
    int runs = 0;
    const platform::TimerId once = scheduler.after(100ms, [&] { ++runs; });
    const platform::TimerId repeating = scheduler.every(100ms, [&] { ++runs; });
    scheduler.cancel(once);
    scheduler.cancel(repeating);
    // An id this scheduler has not handed out; cancelling it must do nothing.
    scheduler.cancel(987654);
    scheduler.advance(1s);
    EXPECT_EQ(runs, 0);
}

TEST(FakeScheduler, RepeatingTimerRunsEachIntervalUntilItCancelsItself) {
    FakeScheduler scheduler;
    Trace trace{scheduler, {}};
    platform::TimerId id = 0;
    int runs = 0;
    // The task captures id by reference because every() returns it only after the lambda is made.
    // It is set by the time the first tick runs, inside advance().
    id = scheduler.every(100ms, [&] {
        trace.note("tick")();
        if (++runs == 3) scheduler.cancel(id);
    });
    // One second has room for ten ticks; only three appear because a cancel from inside the
    // running task also stops the next repeat.
    scheduler.advance(1s);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"tick@100", "tick@200", "tick@300"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(FakeScheduler, ZeroIntervalRepeatsEveryMillisecondInsteadOfSpinning) {
    FakeScheduler scheduler;
    int runs = 0;
    scheduler.every(0ms, [&] { ++runs; });
    // A zero interval is taken as 1 ms, which gives runs at 1, 2, 3, 4 and 5 ms. Taken literally,
    // the timer would stay due at the same instant and advance() would not end.
    scheduler.advance(5ms);
    EXPECT_EQ(runs, 5);
}

TEST(FakeScheduler, TasksScheduledWhileAdvancingRunWhenTheyFallDueWithinTheSameAdvance) {
    FakeScheduler scheduler;
    Trace trace{scheduler, {}};
    scheduler.after(100ms, [&] {
        trace.note("first")();
        // Delays count from the running task's time, not from the end of the advance: 100 + 50 =
        // 150 falls within the first advance to 200, while 100 + 200 = 300 needs the second.
        scheduler.after(50ms, trace.note("inside"));
        scheduler.after(200ms, trace.note("later"));
        scheduler.soon(trace.note("soon"));
    });
    scheduler.advance(200ms);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"first@100", "soon@100", "inside@150"}));
    scheduler.advance(100ms);
    EXPECT_EQ(trace.events.back(), "later@300");
}

TEST(FakeScheduler, PauseInsideATaskMovesTimeOnAndTheOuterAdvanceNeverGoesBack) {
    FakeScheduler scheduler;
    Trace trace{scheduler, {}};
    scheduler.after(100ms, [&] {
        // The nested pause runs from 100 to 600 and itself runs the task due at 300. The outer
        // advance was heading for 200, which has passed by then, so the clock stays at 600.
        scheduler.pause(500ms);
        trace.note("after-pause")();
    });
    scheduler.after(300ms, trace.note("during-pause"));
    scheduler.advance(200ms);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"during-pause@300", "after-pause@600"}));
    EXPECT_EQ(elapsedMs(scheduler), 600);
}

TEST(FakeScheduler, SoonFromAnotherThreadRunsOnTheMainThreadWhenTheTestRunsPending) {
    FakeScheduler scheduler;
    bool ranOnMain = false;
    bool workerIsMain = true;
    std::thread worker([&] {
        workerIsMain = scheduler.isMainThread();
        scheduler.soon([&] { ranOnMain = scheduler.isMainThread(); });
    });
    // The join makes the plain bools safe to read here. The worker's task is only queued so far
    // and waits for runPending().
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_FALSE(ranOnMain);
    scheduler.runPending();
    EXPECT_TRUE(ranOnMain);
}

TEST(FakeScheduler, AWorkersPauseEndsOnlyWhenTheMainThreadHasAdvancedPastIt) {
    FakeScheduler scheduler;
    std::atomic<bool> resumed{false};
    std::atomic<bool> taskRanOnWorker{false};
    // Due at 500 ms, so within the worker's one-second pause; a pause that ran due tasks on its
    // own thread would set the flag.
    scheduler.after(500ms, [&] { taskRanOnWorker = !scheduler.isMainThread(); });
    std::thread worker([&] {
        scheduler.pause(1s);
        resumed = true;
    });
    // Whenever the worker reaches its pause, 999 ms of virtual time do not end it.
    scheduler.advance(999ms);
    EXPECT_FALSE(resumed);
    while (!resumed) scheduler.advance(1ms);
    worker.join();
    EXPECT_FALSE(taskRanOnWorker) << "due tasks run on the main thread, not in the worker's pause";
    // Only a lower bound holds: a worker that reaches its pause when the clock already shows 999
    // is released at 1999.
    EXPECT_GE(elapsedMs(scheduler), 1000);
}

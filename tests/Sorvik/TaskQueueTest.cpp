// The driver client's task queue in virtual time, and its hex dump.

#include <atomic>
#include <future>

#include "Sorvik/TaskQueue.h"
#include "SorvikTestSupport.h"

namespace {

using namespace sorvik_testing;

// The queue runs its callbacks on a thread other than the test's, so a test schedules, moves the
// virtual clock, waits until enough runs are recorded and only then compares the order.
class SorvikTaskQueue : public testing::Test {
  protected:
    // The clock goes in before the queue exists and comes out after the queue has ended, so the
    // time source does not change under a live queue.
    void SetUp() override {
        sorvik::setLibraryClock(&clock);
        ASSERT_EQ(dc_task_queue_init(&queue), 0);
        ASSERT_EQ(os_mutex_init(&mutex), 0);
    }
    void TearDown() override {
        dc_task_queue_uninit(queue);
        os_mutex_uninit(mutex);
        sorvik::setLibraryClock(nullptr);
    }

    // The mutex guards the list, since callbacks append to it while the test's thread reads it.
    struct Recorder {
        std::mutex mutex;
        std::vector<std::string> ran;
    };
    // A task holds only a raw pointer to this, so it must outlive any run. The tests keep it as a
    // local, which means no task may come due after the body returns.
    struct Named {
        Recorder* recorder;
        std::string name;
    };
    static void record(void* data) {
        auto* named = static_cast<Named*>(data);
        std::lock_guard lock(named->recorder->mutex);
        named->recorder->ran.push_back(named->name);
    }
    std::vector<std::string> ran() {
        std::lock_guard lock(recorder.mutex);
        return recorder.ran;
    }
    // Accepts more runs than asked for, so a surplus run shows up in the comparison of names that
    // follows instead of as a timeout.
    bool ranCount(std::size_t count) {
        return eventually([&] { return ran().size() >= count; });
    }
    // gtest's ASSERT macros need a void function, so a failed init is only recorded here and the
    // test goes on.
    dc_task* task(Named& named) {
        dc_task* made = nullptr;
        EXPECT_EQ(dc_task_init(queue, &made, record, &named), 0);
        return made;
    }
    int schedule(dc_task* task, unsigned ms) {
        os_mutex_lock(mutex);
        const int result = dc_task_schedule(task, mutex, ms);
        os_mutex_unlock(mutex);
        return result;
    }

    sorvik::VirtualClock clock;
    dc_task_queue* queue = nullptr;
    os_mutex* mutex = nullptr;
    Recorder recorder;
};

// Traced: d is due at 0, b and c at 100, a at 300. Task a is scheduled first yet runs last, while
// b and c tie and keep their scheduling order.
TEST_F(SorvikTaskQueue, TasksRunByDueTimeAndInTheOrderScheduledWhenDueTogether) {
    Named a{&recorder, "a"}, b{&recorder, "b"}, c{&recorder, "c"}, d{&recorder, "d"};
    dc_task* ta = task(a);
    dc_task* tb = task(b);
    dc_task* tc = task(c);
    dc_task* td = task(d);
    ASSERT_EQ(schedule(ta, 300), 0);
    ASSERT_EQ(schedule(tb, 100), 0);
    ASSERT_EQ(schedule(tc, 100), 0);
    ASSERT_EQ(schedule(td, 0), 0);
    ASSERT_TRUE(ranCount(1));
    EXPECT_EQ(ran(), (std::vector<std::string>{"d"})) << "only what is due";
    clock.advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(ranCount(3));
    EXPECT_EQ(ran(), (std::vector<std::string>{"d", "b", "c"}));
    clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(ranCount(4));
    EXPECT_EQ(ran(), (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST_F(SorvikTaskQueue, AQueuedTaskIsNotScheduledTwiceAndAStoppedOneNeverRuns) {
    Named a{&recorder, "a"};
    dc_task* ta = task(a);
    ASSERT_EQ(schedule(ta, 100), 0);
    // The second call is refused with 12 while the task is queued.
    EXPECT_EQ(schedule(ta, 50), 12);
    dc_task_stop(ta);
    // 200 ms lies past both 50 and 100, so the task would have run under either delay had the stop
    // not removed it.
    clock.advance(std::chrono::milliseconds(200));
    // Absence can't be waited for, so a later task stands as proof: an overdue "a" would come
    // before the marker in due order.
    Named marker{&recorder, "marker"};
    ASSERT_EQ(schedule(task(marker), 0), 0);
    ASSERT_TRUE(ranCount(1));
    EXPECT_EQ(ran(), (std::vector<std::string>{"marker"}));
    EXPECT_EQ(schedule(ta, 0), 0) << "a stopped task may be scheduled again";
    ASSERT_TRUE(ranCount(2));
}

TEST_F(SorvikTaskQueue, StopWaitsForARunningCallback) {
    // Static because a lambda passed as a C function pointer can't capture. A promise works once,
    // so both are renewed for a repeated run in the same process.
    static std::promise<void> entered;
    static std::promise<void> release;
    entered = {};
    release = {};
    dc_task* blocking = nullptr;
    ASSERT_EQ(dc_task_init(queue, &blocking, [](void*) {
        entered.set_value();
        release.get_future().wait();
    }, nullptr), 0);
    ASSERT_EQ(schedule(blocking, 0), 0);
    entered.get_future().wait();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        dc_task_stop(blocking);
        stopped = true;
    });
    // Real time, to let the stopper reach the stop call. A thread that starts late also leaves the
    // flag false, so slowness alone can't fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(stopped) << "the callback still runs";
    release.set_value();
    stopper.join();
    EXPECT_TRUE(stopped);
}

TEST_F(SorvikTaskQueue, EndingTheQueueFreesTasksStillPending) {
    Named a{&recorder, "a"};
    dc_task* pending = task(a);
    ASSERT_EQ(schedule(pending, 1000), 0);
    dc_task_queue_uninit(queue);  // frees the pending task with the queue
    // TearDown ends whatever queue the fixture holds, so it needs a live one again.
    ASSERT_EQ(dc_task_queue_init(&queue), 0);
    EXPECT_TRUE(ran().empty());
}

// Twenty bytes make a full row of 16 and a row of 4 that starts at decimal offset 16. 0x00, 0x7F
// and 0xFF print as dots, and the short row is not padded before its characters.
TEST(SorvikHexDump, RowsOfHexAndCharacters) {
    const unsigned char bytes[20] = {'A', 'B', 0x00, 0x7F, 'z', 0xFF, '1', '2', '3', '4',
                                     '5', '6', '7', '8', '9', '0', 'x', 'y', ' ', '~'};
    testing::internal::CaptureStdout();
    dc_hex_dump("caller", 42, bytes, sizeof bytes, 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("size 20:\n"), std::string::npos);
    EXPECT_NE(output.find("caller::dc_hex_dump:42: [   0]: 41 42 00 7F 7A FF 31 32 33 34 35 36 37 38 39 30 AB..z."
                          "1234567890\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("[  16]: 78 79 20 7E xy ~\n"), std::string::npos) << output;
}

}  // namespace

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/scheduler/QtScheduler.h"

using namespace std::chrono_literals;

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "platform_scheduler_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` holds or five seconds have passed.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

}  // namespace

TEST(QtScheduler, TimersFireOnTheEventLoopInDueOrderAndCancelledOnesDoNot) {
    application();
    platform::QtScheduler scheduler;
    std::vector<int> order;
    // The earlier timer is started first: a stall of the test thread between the
    // two calls can then only push the later one further out.
    scheduler.after(5ms, [&] { order.push_back(1); });
    scheduler.after(40ms, [&] { order.push_back(2); });
    const platform::TimerId cancelled = scheduler.after(10ms, [&] { order.push_back(99); });
    scheduler.cancel(cancelled);
    platform::TimerId repeating = 0;
    int ticks = 0;
    repeating = scheduler.every(5ms, [&] {
        if (++ticks == 3) scheduler.cancel(repeating);
    });

    ASSERT_TRUE(runUntil([&] { return order.size() == 2 && ticks >= 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Give a wrongly kept timer the chance to fire again.
    std::vector<int> none;
    scheduler.after(30ms, [&] { none.push_back(0); });
    ASSERT_TRUE(runUntil([&] { return !none.empty(); }));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(order.size(), 2u);
}

TEST(QtScheduler, SoonFromAWorkerRunsOnTheMainThreadInOrder) {
    QCoreApplication& app = application();
    platform::QtScheduler scheduler;
    std::vector<int> order;
    std::vector<QThread*> threads;
    std::thread worker([&] {
        EXPECT_FALSE(scheduler.isMainThread());
        for (int i = 0; i < 3; ++i) {
            scheduler.soon([&, i] {
                order.push_back(i);
                threads.push_back(QThread::currentThread());
            });
        }
    });
    worker.join();
    EXPECT_TRUE(scheduler.isMainThread());
    ASSERT_TRUE(runUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    for (QThread* thread : threads) EXPECT_EQ(thread, app.thread());
}

TEST(QtScheduler, TimersStartedOrCancelledOnAWorkerRunOnTheMainThread) {
    QCoreApplication& app = application();
    platform::QtScheduler scheduler;
    std::vector<int> fired;
    std::vector<QThread*> threads;
    platform::TimerId cancelledOnMain = 0;
    platform::TimerId repeating = 0;
    std::thread worker([&] {
        scheduler.after(5ms, [&] {
            fired.push_back(1);
            threads.push_back(QThread::currentThread());
        });
        const platform::TimerId cancelledOnWorker = scheduler.after(1ms, [&] { fired.push_back(2); });
        scheduler.cancel(cancelledOnWorker);
        cancelledOnMain = scheduler.after(1ms, [&] { fired.push_back(3); });
        repeating = scheduler.every(1ms, [&] {
            fired.push_back(4);
            threads.push_back(QThread::currentThread());
        });
    });
    worker.join();
    // Before the main thread has taken the worker's timers up.
    scheduler.cancel(cancelledOnMain);

    ASSERT_TRUE(runUntil([&] { return std::count(fired.begin(), fired.end(), 1) == 1; }));
    // A timer started on the main thread and due at once, cancelled on a worker
    // before the main thread gets back to its loop.
    const platform::TimerId dueNow = scheduler.after(0ms, [&] { fired.push_back(5); });
    std::thread([&] {
        scheduler.cancel(repeating);
        scheduler.cancel(dueNow);
    }).join();
    const size_t firedBeforeCancel = fired.size();
    // Give a wrongly kept timer the chance to fire.
    bool settled = false;
    scheduler.after(30ms, [&] { settled = true; });
    ASSERT_TRUE(runUntil([&] { return settled; }));

    EXPECT_EQ(std::count(fired.begin(), fired.end(), 1), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 2), 0);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 3), 0);
    EXPECT_GE(std::count(fired.begin(), fired.end(), 4), 1);
    EXPECT_EQ(fired.size(), firedBeforeCancel) << "nothing runs once cancel() has returned, whatever the thread";
    for (QThread* thread : threads) EXPECT_EQ(thread, app.thread());
}

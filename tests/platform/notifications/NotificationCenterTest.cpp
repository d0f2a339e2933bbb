/*
 * Exercises a notification center from registration to delivery, recording each call as text so
 * that both the receivers and their order can be compared. Most tests drive it with a fake
 * scheduler: `post` on the main thread delivers at once, while `postSoon` waits until the test
 * calls `runPending`. The last test uses the Qt scheduler and a real worker thread, where even
 * `post` has to wait for the main thread's event loop.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <thread>
#include <vector>

#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"
#include "platform/scheduler/QtScheduler.h"

using platform::FakeScheduler;
using platform::Notification;
using platform::NotificationCenter;
using platform::senderOf;

namespace {

// Which observer saw which notification, in delivery order.
struct Log {
    std::vector<QString> entries;
    // The handler keeps a pointer to this log, so the log must stay in place for as long as the
    // handler can be called. An entry reads "observer:name:value", for instance
    // "wwan:PNNetworkControllerConnectedNotification:3".
    NotificationCenter::Handler as(const QString& observer) {
        return [this, observer](const Notification& n) {
            entries.push_back(observer + u':' + n.name + u':' +
                              n.userInfo.value(QStringLiteral("v")).toString());
        };
    }
};

QVariantMap v(const QString& value) { return {{QStringLiteral("v"), value}}; }

}  // namespace

// An empty name or sender in a registration matches anything. The "WI-FI" post therefore reaches
// only "everything", and "otherDevice" is never called because its sender posts nothing.
TEST(NotificationCenter, PostReachesObserversOfThatNameAndSenderInRegistrationOrder) {
    FakeScheduler scheduler;
    NotificationCenter center(scheduler);
    QObject device, otherDevice;
    Log log;
    center.addObserver(nullptr, "PNDeviceRegistered", {}, log.as("anySender"));
    center.addObserver(nullptr, "PNDeviceRegistered", senderOf(&device), log.as("thisDevice"));
    center.addObserver(nullptr, "PNDeviceRegistered", senderOf(&otherDevice), log.as("otherDevice"));
    center.addObserver(nullptr, "PNNetworkControllerConnectedNotification", QStringLiteral("WWAN"),
                       log.as("wwan"));
    center.addObserver(nullptr, {}, {}, log.as("everything"));

    center.post("PNDeviceRegistered", senderOf(&device), v("1"));
    center.post("PNNetworkControllerConnectedNotification", QStringLiteral("WI-FI"), v("2"));
    center.post("PNNetworkControllerConnectedNotification", QStringLiteral("WWAN"), v("3"));

    EXPECT_EQ(log.entries, (std::vector<QString>{
                               "anySender:PNDeviceRegistered:1",
                               "thisDevice:PNDeviceRegistered:1",
                               "everything:PNDeviceRegistered:1",
                               "everything:PNNetworkControllerConnectedNotification:2",
                               "wwan:PNNetworkControllerConnectedNotification:3",
                               "everything:PNNetworkControllerConnectedNotification:3",
                           }));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "a post on the main thread is delivered at once";
}

TEST(NotificationCenter, ObserversRemovedDuringDeliveryAreNotCalledForIt) {
    FakeScheduler scheduler;
    NotificationCenter center(scheduler);
    Log log;
    // The ids exist only after `addObserver` returns, yet the handlers need them, so they are
    // declared first and captured by reference.
    NotificationCenter::ObserverId second = 0, self = 0;
    center.addObserver(nullptr, "X", {}, [&](const Notification& n) {
        log.as("first")(n);
        // On the first post this removes an observer whose turn is still to come, which must then
        // be skipped. On the second post the id is already gone, and removing it again must do no
        // harm.
        center.removeObserver(second);
    });
    second = center.addObserver(nullptr, "X", {}, log.as("second"));
    self = center.addObserver(nullptr, "X", {}, [&](const Notification& n) {
        log.as("self")(n);
        // The handler goes on using its captures after removing itself, so the center has to keep
        // it alive until it returns.
        center.removeObserver(self);
        // Added during delivery: only sees later posts.
        center.addObserver(nullptr, "X", {}, log.as("late"));
    });

    center.post("X", {}, v("1"));
    center.post("X", {}, v("2"));
    // The first post reaches "first" and "self" only. By the second, "second" and "self" are gone
    // and "late" has joined at the end.
    EXPECT_EQ(log.entries, (std::vector<QString>{"first:X:1", "self:X:1", "first:X:2", "late:X:2"}));
}

// Registrations can end in two ways: the receiver is destroyed, as with `window`, or it is passed
// to `removeObserver`, as with `pane`. Each receiver has two, for "A" and "B", and both must go.
TEST(NotificationCenter, RegistrationsEndWithTheirReceiver) {
    FakeScheduler scheduler;
    NotificationCenter center(scheduler);
    Log log;
    auto window = std::make_unique<QObject>();
    QObject pane;
    center.addObserver(window.get(), "A", {}, log.as("window"));
    center.addObserver(window.get(), "B", {}, log.as("window"));
    center.addObserver(&pane, "A", {}, log.as("pane"));
    center.addObserver(&pane, "B", {}, log.as("pane"));

    window.reset();
    center.removeObserver(&pane);
    center.post("A");
    center.post("B");
    EXPECT_TRUE(log.entries.empty());
}

// Posting value 4 drops the waiting value 2 of the same name and joins the end of the queue,
// behind 3, instead of taking over the old place. The two "Toast" posts opt out of coalescing, so
// 5 and 6 both arrive.
TEST(NotificationCenter, PostSoonCoalescesByNameKeepingTheLastOneAtTheEnd) {
    FakeScheduler scheduler;
    NotificationCenter center(scheduler);
    Log log;
    center.addObserver(nullptr, {}, {}, log.as("o"));

    center.postSoon("Connected", QStringLiteral("WWAN"), v("1"));
    center.postSoon("UpdateAvailableNetworks", {}, v("2"));
    center.postSoon("Disconnected", QStringLiteral("WWAN"), v("3"));
    center.postSoon("UpdateAvailableNetworks", {}, v("4"));
    center.postSoon("Toast", {}, v("5"), NotificationCenter::Coalescing::None);
    center.postSoon("Toast", {}, v("6"), NotificationCenter::Coalescing::None);
    EXPECT_TRUE(log.entries.empty()) << "nothing is delivered before the main thread's next turn";

    scheduler.runPending();
    EXPECT_EQ(log.entries, (std::vector<QString>{"o:Connected:1", "o:Disconnected:3",
                                                 "o:UpdateAvailableNetworks:4", "o:Toast:5", "o:Toast:6"}));
}

TEST(NotificationCenter, PostSoonDuringDeliveryOfTheQueueIsKeptForTheNextTurn) {
    FakeScheduler scheduler;
    NotificationCenter center(scheduler);
    Log log;
    std::size_t seenRightAfterRepost = 0;
    center.addObserver(nullptr, "First", {}, [&](const Notification& n) {
        log.as("o")(n);
        // Only the first notification posts another one. Without this check each delivery would
        // queue the next and `runPending` might never finish.
        if (n.userInfo.value("v") != "1") return;
        center.postSoon("First", {}, v("again"));
        seenRightAfterRepost = log.entries.size();
    });
    center.postSoon("First", {}, v("1"));
    scheduler.runPending();
    // One entry at that moment means `postSoon` returned before its own notification was
    // delivered. The same `runPending` call then also runs the turn queued meanwhile, hence the
    // two entries below.
    EXPECT_EQ(seenRightAfterRepost, 1u) << "not delivered inside the running delivery";
    EXPECT_EQ(log.entries, (std::vector<QString>{"o:First:1", "o:First:again"}));
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread) {
    // `QCoreApplication` keeps a reference to `argc` and uses `argv` for as long as it exists, so
    // these are static.
    static int argc = 1;
    static char name[] = "platform_notifications_test";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    platform::QtScheduler scheduler;
    NotificationCenter center(scheduler);
    std::vector<QThread*> deliveredOn;
    std::vector<QString> values;
    center.addObserver(nullptr, "FromWorker", {}, [&](const Notification& n) {
        deliveredOn.push_back(QThread::currentThread());
        values.push_back(n.userInfo.value("v").toString());
    });

    // The worker mixes `post` and `postSoon`, and the three values must still arrive in the order
    // they were sent.
    std::thread worker([&] {
        center.post("FromWorker", {}, v("1"));
        center.postSoon("FromWorker", {}, v("2"));
        center.post("FromWorker", {}, v("3"));
    });
    worker.join();
    // The worker has been joined, so reading `values` here can't race with it. No events have been
    // processed yet, so nothing may have arrived.
    EXPECT_TRUE(values.empty()) << "not delivered on the worker";

    QElapsedTimer timer;
    timer.start();
    // Delivery needs the event loop, which runs only inside this call. The elapsed time is checked
    // between rounds, so a lost notification ends in a failed comparison.
    while (values.size() < 3 && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    EXPECT_EQ(values, (std::vector<QString>{"1", "2", "3"}));
    // `app` was created on the test's own thread, so `app.thread()` stands for the main thread
    // here.
    for (QThread* thread : deliveredOn) EXPECT_EQ(thread, app.thread());
}

/*
 * Exercises calls that are recorded now and performed later, and the thread they report on. An
 * Invocation keeps a target, a member function and its arguments, and holds the return value as a
 * QVariant once invoked. The retained form shares ownership of the target, while the plain form
 * only watches it and performs nothing once it is gone. The operation class runs such a call on a
 * worker and queues a report to a slot, which arrives when the test runs the scheduler's pending
 * tasks. The last test covers performOnMainThread, both waiting and not waiting.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "PultaroApp/foundation/system/Invocation.h"
#include "PultaroApp/foundation/system/KVInvocationOperationWithFinalizationSelector.h"
#include "PultaroApp/foundation/system/MainThread.h"
#include "platform/scheduler/FakeScheduler.h"

namespace {

// A target that is not a QObject, so its lifetime can only be followed through shared and weak
// pointers. Its methods cover a call with a result, one without and a const one. Doubling the
// timeout lets a test tell from the result that the argument arrived: 5 gives 10.
struct Modem {
    QString lastCommand;
    int send(QString command, int timeout) {
        lastCommand = command;
        return timeout * 2;
    }
    void reset() { lastCommand.clear(); }
    QString describe(const QString& prefix) const { return prefix + lastCommand; }
};

}  // namespace

TEST(Invocation, RecordsTargetMethodAndCopiesOfTheArgumentsForLater) {
    auto modem = std::make_shared<Modem>();
    QString command = "AT+CSQ";
    Invocation send = Invocation::retainedInvocationWithTarget(modem, &Modem::send, command, 5);
    command = "changed after recording";
    EXPECT_TRUE(modem->lastCommand.isEmpty()) << "recording does not perform the call";

    EXPECT_TRUE(send.invoke());
    EXPECT_EQ(modem->lastCommand, "AT+CSQ");
    EXPECT_EQ(send.result(), QVariant(10));

    // A const method is recorded on a pointer to const, and the result shows the command left by
    // the earlier send.
    Invocation describe = Invocation::retainedInvocationWithTarget(std::shared_ptr<const Modem>(modem),
                                                                   &Modem::describe, "cmd: ");
    describe.invoke();
    EXPECT_EQ(describe.result(), QVariant(QString("cmd: AT+CSQ")));

    Invocation reset = Invocation::retainedInvocationWithTarget(modem, &Modem::reset);
    reset.invoke();
    // A void method leaves an invalid QVariant, which sets it apart from a call that returned an
    // empty value.
    EXPECT_FALSE(reset.result().isValid());
    EXPECT_TRUE(modem->lastCommand.isEmpty());

    Invocation none;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.invoke());
}

TEST(Invocation, KeepsItsTargetAliveUntilTheQueuedCallHasRun) {
    auto modem = std::make_shared<Modem>();
    std::weak_ptr<Modem> watch = modem;
    Invocation send = Invocation::retainedInvocationWithTarget(modem, &Modem::send, QString("AT+COPS?"), 1);
    modem.reset();  // the owner lets go while the call is still queued
    // The invocation now holds the only share of the modem, so this fails if it recorded no more
    // than a plain or weak pointer.
    ASSERT_FALSE(watch.expired());

    send.invoke();
    EXPECT_EQ(watch.lock()->lastCommand, "AT+COPS?");
    // Assigning an empty invocation drops the recorded call and with it the last share.
    send = Invocation();
    EXPECT_TRUE(watch.expired()) << "the invocation released its target";

    // A null target is refused while recording, not later when the call would run.
    EXPECT_THROW(Invocation::retainedInvocationWithTarget(std::shared_ptr<Modem>(), &Modem::reset),
                 std::invalid_argument);
}

namespace {

class SignalMeter : public QObject {
  public:
    int readings = 0;
    int read(int bars) {
        ++readings;
        return bars * 20;
    }
};

}  // namespace

TEST(Invocation, PlainFormWatchesASharedTargetWithoutKeepingItAlive) {
    auto modem = std::make_shared<Modem>();
    std::weak_ptr<Modem> watch = modem;
    Invocation send = Invocation::invocationWithTarget(modem, &Modem::send, QString("AT+CREG?"), 4);
    Invocation fromWeak = Invocation::invocationWithTarget(watch, &Modem::reset);
    EXPECT_TRUE(send.invoke());
    EXPECT_EQ(send.result(), QVariant(8));
    EXPECT_EQ(modem->lastCommand, "AT+CREG?");
    EXPECT_TRUE(fromWeak.invoke());
    EXPECT_TRUE(modem->lastCommand.isEmpty());

    // This was the only owner, so the modem is destroyed here although two invocations still refer
    // to it.
    modem.reset();
    EXPECT_TRUE(watch.expired()) << "the recorded calls hold no share of the target";
    // Validity tells that a call was recorded, not that its target still exists; only the answer
    // of invoke tells that.
    EXPECT_TRUE(send.isValid());
    EXPECT_FALSE(send.invoke()) << "nothing is performed on a destroyed target";
    // The first run left 8 here; a run that performs nothing has to clear it, or a caller would
    // take it for a fresh result.
    EXPECT_FALSE(send.result().isValid()) << "no result is left over from the earlier run";
    EXPECT_FALSE(fromWeak.invoke());

    EXPECT_THROW(Invocation::invocationWithTarget(std::shared_ptr<Modem>(), &Modem::reset),
                 std::invalid_argument);
    // An expired weak pointer is refused like a null shared one.
    EXPECT_THROW(Invocation::invocationWithTarget(watch, &Modem::reset), std::invalid_argument);
}

TEST(Invocation, PlainFormOnAQObjectDoesNothingOnceTheObjectIsDeleted) {
    auto meter = std::make_unique<SignalMeter>();
    // A bare pointer will do for a QObject, because its deletion can be noticed; nothing here owns
    // the meter but the unique_ptr.
    Invocation read = Invocation::invocationWithTarget(meter.get(), &SignalMeter::read, 3);
    EXPECT_EQ(meter->readings, 0) << "recording does not perform the call";
    EXPECT_TRUE(read.invoke());
    EXPECT_EQ(read.result(), QVariant(60));

    meter.reset();
    EXPECT_FALSE(read.invoke());
    EXPECT_FALSE(read.result().isValid());

    // The cast gives the null pointer a type from which the template can deduce its target class.
    EXPECT_THROW(Invocation::invocationWithTarget(static_cast<SignalMeter*>(nullptr), &SignalMeter::read, 1),
                 std::invalid_argument);
}

namespace {

// Receives the report of a finished operation and records what it saw. The action is given by
// name, so commandFinished has to be a slot of a class with Q_OBJECT, and the moc file is included
// at the end because the class lives in a .cpp file. Set scheduler before a report can arrive: the
// slot uses it without a null check.
class Finaliser : public QObject {
    Q_OBJECT
  public:
    int calls = 0;
    bool onMainThread = false;
    QVariant result;
    QVariantMap userInfo;
    platform::Scheduler* scheduler = nullptr;

  public slots:
    void commandFinished(KVInvocationOperationWithFinalizationSelector* operation) {
        ++calls;
        onMainThread = scheduler->isMainThread();
        result = operation->invocation().result();
        userInfo = operation->finalizationUserInfo();
    }
};

// Runs the operation on a worker, as an operation queue would.
void runOnWorker(const std::shared_ptr<KVInvocationOperationWithFinalizationSelector>& operation) {
    // The thread gets its own share of the operation. Joining it means that the call is over and
    // its effects can be read without a race when this returns.
    std::thread worker([operation] { operation->main(); });
    worker.join();
}

}  // namespace

TEST(KVInvocationOperationWithFinalizationSelector, ReportsResultAndUserInfoOnTheMainThreadWithoutWaiting) {
    platform::FakeScheduler scheduler;
    auto modem = std::make_shared<Modem>();
    Finaliser finaliser;
    finaliser.scheduler = &scheduler;
    auto operation = KVInvocationOperationWithFinalizationSelector::create(
        Invocation::retainedInvocationWithTarget(modem, &Modem::send, QString("AT+CFUN=1"), 21), scheduler);
    operation->setFinalizationTarget(&finaliser, "commandFinished", {{"port", "ttyUSB2"}});
    std::weak_ptr<KVInvocationOperationWithFinalizationSelector> watch = operation;

    runOnWorker(operation);
    // With the test's share gone, only the queued report can keep the operation alive until the
    // slot reads its result.
    operation.reset();
    EXPECT_EQ(modem->lastCommand, "AT+CFUN=1") << "the call ran on the worker";
    EXPECT_EQ(finaliser.calls, 0) << "the report waits for the main thread";
    EXPECT_FALSE(watch.expired()) << "the queued report keeps the operation alive";

    scheduler.runPending();
    EXPECT_EQ(finaliser.calls, 1);
    EXPECT_TRUE(finaliser.onMainThread);
    // The timeout of 21 doubled by send.
    EXPECT_EQ(finaliser.result, QVariant(42));
    EXPECT_EQ(finaliser.userInfo.value("port"), "ttyUSB2");
    EXPECT_TRUE(watch.expired());
}

TEST(KVInvocationOperationWithFinalizationSelector, TargetsWithoutTheActionOrAlreadyGoneAreNotCalled) {
    platform::FakeScheduler scheduler;
    auto modem = std::make_shared<Modem>();
    Finaliser finaliser;
    finaliser.scheduler = &scheduler;
    auto unknownAction = KVInvocationOperationWithFinalizationSelector::create(
        Invocation::retainedInvocationWithTarget(modem, &Modem::reset), scheduler);
    unknownAction->setFinalizationTarget(&finaliser, "noSuchMethod", {});
    runOnWorker(unknownAction);

    auto gone = std::make_unique<Finaliser>();
    auto targetGone = KVInvocationOperationWithFinalizationSelector::create(
        Invocation::retainedInvocationWithTarget(modem, &Modem::reset), scheduler);
    targetGone->setFinalizationTarget(gone.get(), "commandFinished", {});
    runOnWorker(targetGone);
    // The target goes after the worker has finished but before the pending reports run, so its
    // deletion has to be noticed at delivery.
    gone.reset();

    auto noTarget = KVInvocationOperationWithFinalizationSelector::create(
        Invocation::retainedInvocationWithTarget(modem, &Modem::send, QString("AT"), 1), scheduler);
    runOnWorker(noTarget);
    EXPECT_EQ(modem->lastCommand, "AT") << "without a target the call still runs";

    scheduler.runPending();
    EXPECT_EQ(finaliser.calls, 0);
}

TEST(MainThread, AWaitingWorkerResumesOnlyAfterTheMainThreadRanTheTask) {
    platform::FakeScheduler scheduler;
    // Both flags are shared between the two threads and so are atomic. The plain ones below are
    // written only by the task, on the main thread, and resumedEarly starts as true so that a task
    // that never ran fails the test.
    std::atomic<bool> ran{false}, workerResumed{false};
    bool ranOnMain = false, resumedEarly = true;
    // The worker blocks until its task has run, so the main thread must keep running the queue
    // before it joins; it loops because the first passes may come before the task is queued.
    std::thread worker([&] {
        pn::performOnMainThread(
            scheduler,
            [&] {
                ranOnMain = scheduler.isMainThread();
                resumedEarly = workerResumed;
                ran = true;
            },
            true);
        workerResumed = true;
    });
    while (!ran) scheduler.runPending();
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_FALSE(resumedEarly);
    EXPECT_TRUE(workerResumed);

    int calls = 0;
    // Queuing here and waiting would block forever, as the thread that waits is the one that runs
    // the queue.
    pn::performOnMainThread(
        scheduler, [&] { ++calls; }, true);
    EXPECT_EQ(calls, 1) << "waiting on the main thread runs it at once";
    pn::performOnMainThread(
        scheduler, [&] { ++calls; }, false);
    EXPECT_EQ(calls, 1) << "not waiting queues it, even on the main thread";
    scheduler.runPending();
    EXPECT_EQ(calls, 2);
}

#include "InvocationTest.moc"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <limits>
#include <map>
#include <random>

#include "PultaroApp/expenses/ExpenseSessionRecorder.h"
#include "PultaroApp/expenses/ExpenseStore.h"
#include "PultaroApp/expenses/ExpenseTotals.h"
#include "platform/objectstore/StoreStack.h"

using namespace expenses;

namespace {

struct WriterRun {
    std::int64_t sessionId = 0;        // 0 when killed before it said
    std::int64_t lastCheckpoint = 0;   // the last figure it said it stored
};

WriterRun parse(const QByteArray& output) {
    WriterRun run;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("O ")) run.sessionId = line.mid(2).toLongLong();
        if (line.startsWith("C ")) run.lastCheckpoint = line.mid(2).toLongLong();
    }
    return run;
}

// What the writer counts in one of its seconds.
constexpr std::int64_t kWriterBytesPerSecond = 40000;

// Kills the checkpointing writer with SIGKILL at random moments, then checks
// that every session holds at least what the writer had checkpointed before
// it died, at most one checkpoint's interval more, and that the store is
// sound. Its checkpoints are not synced to the disk: a killed program loses
// none of them.
TEST(ExpensesCrash, AKilledWriterLosesAtMostTheTrafficSinceItsLastCheckpoint) {
    QTemporaryDir folder;
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> delay(0, 40);
    std::vector<WriterRun> runs;
    for (int i = 0; i < 50; ++i) {
        QProcess writer;
        writer.start(EXPENSES_CRASH_WRITER, {folder.path()});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Once its session is open, a random moment of its checkpointing.
        QByteArray output;
        while (!output.contains('\n') && writer.waitForReadyRead(10000)) output += writer.readAllStandardOutput();
        ASSERT_TRUE(output.startsWith("O ")) << output.toStdString();
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        writer.kill();  // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the writer never stops by itself";
        runs.push_back(parse(output + writer.readAllStandardOutput()));
    }

    objectstore::StoreStack stack{folder.path().toStdString()};
    stack.addConfiguration({"Expenses", ExpenseStore::model(), objectstore::StoreType::SQLite});
    stack.build();
    ASSERT_NE(stack.database("Expenses"), nullptr);
    auto check = stack.database("Expenses")->prepare("PRAGMA integrity_check");
    ASSERT_EQ(check.step(), objectstore::Statement::Step::Row);
    EXPECT_EQ(check.text(0), "ok");

    ExpenseStore store(*stack.database("Expenses"));
    const auto expense = store.findExpense("crash", {}, {});
    ASSERT_TRUE(expense);
    EXPECT_GE(store.closeUnfinishedSessions(expense->id), 0);
    std::map<std::int64_t, KVExpenseSession> byId;
    std::int64_t sum = 0;
    for (const KVExpenseSession& session : store.sessions(expense->id)) {
        EXPECT_TRUE(session.endDate.has_value());
        EXPECT_EQ(session.totalBytes() % kWriterBytesPerSecond, 0) << "only whole checkpointed figures";
        byId[session.id] = session;
        sum += session.totalBytes();
    }
    int checkpointed = 0;
    for (const WriterRun& run : runs) {
        if (run.sessionId == 0) continue;
        ASSERT_TRUE(byId.count(run.sessionId)) << "a session that said it opened is stored";
        const std::int64_t bytes = byId[run.sessionId].totalBytes();
        EXPECT_GE(bytes, run.lastCheckpoint);
        EXPECT_LE(bytes, run.lastCheckpoint + kCheckpointMinimumSpacing.count() * kWriterBytesPerSecond);
        if (run.lastCheckpoint > 0) ++checkpointed;
    }
    EXPECT_GT(checkpointed, 0) << "some runs lived long enough to checkpoint";
    // The period total is the sum of what the sessions hold.
    const PeriodBounds everything{0, std::numeric_limits<Millis>::max()};
    EXPECT_EQ(periodTotals(store.sessions(expense->id), everything, std::nullopt, 0).homeBytes, sum);
}

}  // namespace

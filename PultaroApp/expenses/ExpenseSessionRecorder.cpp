/*
 * Keeps the running session in memory and decides when its figures go to the store. After a
 * successful open, feed takes the totals, tick lets time alone trigger a checkpoint, and close
 * writes the end and empties session_. Wall-clock times are stored, while the steady clock alone
 * measures the spacing.
 */
#include "PultaroApp/expenses/ExpenseSessionRecorder.h"

#include <QDateTime>
#include <algorithm>

#include "PultaroApp/expenses/ExpenseStore.h"

namespace expenses {

bool ExpenseSessionRecorder::open(std::int64_t expenseId, bool roaming, Millis now, Steady steadyNow) {
    KVExpenseSession session;
    session.name = QDateTime::fromMSecsSinceEpoch(now).toString(Qt::ISODate);
    session.startDate = now;
    session.checkpointDate = now;
    session.roaming = roaming;
    if (!store_.insertSession(expenseId, session)) return false;
    // Copied after the insert, which fills in the id that later checkpoints need.
    session_ = session;
    stepIndex_ = 0;
    lastCheckpoint_ = steadyNow;
    dirty_ = false;
    stepPending_ = false;
    return true;
}

Millis ExpenseSessionRecorder::notBeforeStart(Millis now) const { return std::max(now, session_->startDate); }

bool ExpenseSessionRecorder::checkpointDue(Steady steadyNow) const {
    const auto since = steadyNow - lastCheckpoint_;
    if (since >= kCheckpointInterval) return true;
    // A step crossed 4 s after a checkpoint waits until 10 s have passed.
    return dirty_ && stepPending_ && since >= kCheckpointMinimumSpacing;
}

bool ExpenseSessionRecorder::checkpoint(Millis now, Steady steadyNow) {
    // Works on a copy: if the store fails, the flags and the last checkpoint time stay, so the
    // next call tries again.
    KVExpenseSession stored = *session_;
    stored.checkpointDate = notBeforeStart(now);
    if (!store_.checkpointSession(stored, objectstore::Durability::kProgramCrash)) return false;
    session_->checkpointDate = stored.checkpointDate;
    lastCheckpoint_ = steadyNow;
    dirty_ = false;
    stepPending_ = false;
    return true;
}

ExpenseSessionRecorder::FeedResult ExpenseSessionRecorder::feed(std::int64_t bytesReceived, std::int64_t bytesSent,
                                                                Millis now, Steady steadyNow) {
    FeedResult result;
    if (!session_) return result;
    bytesReceived = std::max<std::int64_t>(0, bytesReceived);
    bytesSent = std::max<std::int64_t>(0, bytesSent);
    if (bytesReceived != session_->bytesReceived || bytesSent != session_->bytesSent) {
        session_->bytesReceived = bytesReceived;
        session_->bytesSent = bytesSent;
        dirty_ = true;
    }
    // 400,000 bytes give step 2, as 2 x 157,286 is 314,572.
    const std::int64_t step = session_->totalBytes() / kHistoryStepBytes;
    if (step != stepIndex_) {
        stepIndex_ = step;
        result.historyStep = true;
        stepPending_ = true;
    }
    if (dirty_ && checkpointDue(steadyNow)) {
        result.checkpointed = checkpoint(now, steadyNow);
        result.storeFailed = !result.checkpointed;
    }
    return result;
}

ExpenseSessionRecorder::FeedResult ExpenseSessionRecorder::tick(Millis now, Steady steadyNow) {
    FeedResult result;
    // Unlike feed, this doesn't ask for changed figures, so an idle session's checkpoint date
    // still moves on every 30 s.
    if (!session_ || !checkpointDue(steadyNow)) return result;
    result.checkpointed = checkpoint(now, steadyNow);
    result.storeFailed = !result.checkpointed;
    return result;
}

bool ExpenseSessionRecorder::close(Millis now) {
    if (!session_) return false;
    KVExpenseSession stored = *session_;
    stored.checkpointDate = notBeforeStart(now);
    stored.endDate = stored.checkpointDate;
    const bool ok = store_.checkpointSession(stored);
    // The session is dropped even when the write failed; its row then stays open for
    // closeUnfinishedSessions.
    session_.reset();
    return ok;
}

}  // namespace expenses

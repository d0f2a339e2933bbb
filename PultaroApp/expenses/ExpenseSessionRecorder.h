#pragma once
// Keeps the running connection's session safe in the store. The session is
// committed (synced) when it opens; its figures are checkpointed (one
// transaction) at every history step of traffic and at least every 30 s
// while it runs, but never twice within 10 s, and the close writes the final
// figures with the end date (synced). Checkpoints go to the store's
// write-ahead log without a sync: they survive the program's crash, which
// therefore loses at most the traffic since the last checkpoint; the next
// start closes the session at that checkpoint
// (ExpenseStore::closeUnfinishedSessions). A power cut may also undo the
// checkpoints the system had not yet written.
//
// Feeding is cheap (a few comparisons) except when a checkpoint falls due.
// Wall-clock dates never run backwards within a session: a clock set back
// leaves the checkpoint and end dates at the start date at the earliest.

#include <chrono>
#include <cstdint>
#include <optional>

#include "PultaroApp/expenses/ExpenseRecords.h"

namespace expenses {

class ExpenseStore;

// The history is fed, and the figures checkpointed, every 0.15 MB.
inline constexpr std::int64_t kHistoryStepBytes = 157286;  // 0.15 x 1,048,576, rounded down
inline constexpr std::chrono::seconds kCheckpointInterval{30};
// However fast the traffic, checkpoints are at least this far apart.
inline constexpr std::chrono::seconds kCheckpointMinimumSpacing{10};

class ExpenseSessionRecorder {
  public:
    using Steady = std::chrono::steady_clock::time_point;

    struct FeedResult {
        bool historyStep = false;   // the traffic crossed into a new 0.15 MB step
        bool checkpointed = false;  // the figures were stored
        bool storeFailed = false;   // a checkpoint was due but could not be stored
    };

    explicit ExpenseSessionRecorder(ExpenseStore& store) : store_(store) {}

    // Opens and commits a session of the record; false when it cannot be stored.
    bool open(std::int64_t expenseId, bool roaming, Millis now, Steady steadyNow);
    bool isOpen() const { return session_.has_value(); }
    const KVExpenseSession* session() const { return session_ ? &*session_ : nullptr; }

    // The session's figures so far, in bytes.
    FeedResult feed(std::int64_t bytesReceived, std::int64_t bytesSent, Millis now, Steady steadyNow);
    // Stores the figures when a checkpoint is due: the last one is 30 s old,
    // or a step of traffic waits for the 10 s since the last one to pass.
    FeedResult tick(Millis now, Steady steadyNow);
    // Final figures and end date; the session is closed in the store.
    bool close(Millis now);

  private:
    bool checkpointDue(Steady steadyNow) const;
    bool checkpoint(Millis now, Steady steadyNow);
    Millis notBeforeStart(Millis now) const;

    ExpenseStore& store_;
    std::optional<KVExpenseSession> session_;
    std::int64_t stepIndex_ = 0;
    Steady lastCheckpoint_{};
    bool dirty_ = false;
    // A step of traffic was crossed since the last checkpoint.
    bool stepPending_ = false;
};

}  // namespace expenses

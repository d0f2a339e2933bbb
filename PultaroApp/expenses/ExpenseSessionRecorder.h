#pragma once
// Keeps the running connection's session safe in the store. The session is
// committed when it opens; its figures are checkpointed (one transaction) at
// every history step of traffic and at least every 30 s while it runs, and
// the close writes the final figures with the end date. A process killed at
// any moment therefore loses at most the traffic since the last checkpoint;
// the next start closes the session at that checkpoint
// (ExpenseStore::closeUnfinishedSessions).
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
    // Stores the figures when the last checkpoint is 30 s old or more.
    FeedResult tick(Millis now, Steady steadyNow);
    // Final figures and end date; the session is closed in the store.
    bool close(Millis now);

  private:
    bool checkpoint(Millis now, Steady steadyNow);
    Millis notBeforeStart(Millis now) const;

    ExpenseStore& store_;
    std::optional<KVExpenseSession> session_;
    std::int64_t stepIndex_ = 0;
    Steady lastCheckpoint_{};
    bool dirty_ = false;
};

}  // namespace expenses

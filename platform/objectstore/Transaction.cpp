#include "platform/objectstore/Transaction.h"

#include "platform/objectstore/Database.h"

namespace objectstore {

Transaction::Transaction(Database& db, Durability durability) : db_(db) {
    if (durability == Durability::kProgramCrash) {
        // The setting cannot change inside a transaction: it is set before.
        Statement current = db_.prepare("PRAGMA synchronous");
        if (current.step() == Statement::Step::Row && db_.execute("PRAGMA synchronous=NORMAL"))
            synchronous_ = std::to_string(current.integer(0));
    }
    // IMMEDIATE takes the write lock up front, so a commit never fails for a
    // lock that a reader upgraded too late.
    active_ = db_.execute("BEGIN IMMEDIATE");
    if (!active_) restoreSynchronous();
}

Transaction::~Transaction() { rollback(); }

void Transaction::restoreSynchronous() {
    if (synchronous_.empty()) return;
    // PRAGMA takes no bound parameters; the value is a number read from the store.
    const std::string error = db_.lastError();
    db_.execute("PRAGMA synchronous=" + synchronous_);
    db_.setError(error);
    synchronous_.clear();
}

bool Transaction::commit() {
    if (!active_) return false;
    active_ = false;
    const bool committed = db_.execute("COMMIT");
    if (!committed) db_.execute("ROLLBACK");
    restoreSynchronous();
    return committed;
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    std::string error = db_.lastError();
    db_.execute("ROLLBACK");
    db_.setError(std::move(error));
    restoreSynchronous();
}

}  // namespace objectstore

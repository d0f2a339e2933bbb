#include "platform/objectstore/Transaction.h"

#include "platform/objectstore/Database.h"

namespace objectstore {

Transaction::Transaction(Database& db) : db_(db) {
    // IMMEDIATE takes the write lock up front, so a commit never fails for a
    // lock that a reader upgraded too late.
    active_ = db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit() {
    if (!active_) return false;
    active_ = false;
    if (db_.execute("COMMIT")) return true;
    db_.execute("ROLLBACK");
    return false;
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    std::string error = db_.lastError();
    db_.execute("ROLLBACK");
    db_.setError(std::move(error));
}

}  // namespace objectstore

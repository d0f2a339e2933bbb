#pragma once
// A write transaction: everything between construction and commit() lands
// together or not at all. Leaving the scope without commit() rolls back.

#include <string>

namespace objectstore {

class Database;

// How safe a committed transaction is.
enum class Durability {
    // Synced to the disk before commit() returns: it survives a power cut.
    kPowerLoss,
    // Committed to the store's write-ahead log without a sync: it survives
    // the program's crash, and a power cut may undo it (never half of it).
    // The connection's own setting applies again after the transaction.
    kProgramCrash,
};

class Transaction {
  public:
    explicit Transaction(Database& db, Durability durability = Durability::kPowerLoss);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // False when the transaction could not be started; nothing then commits.
    bool active() const { return active_; }
    bool commit();
    void rollback();

  private:
    void restoreSynchronous();

    Database& db_;
    bool active_ = false;
    // The connection's synchronous setting to put back; empty when unchanged.
    std::string synchronous_;
};

}  // namespace objectstore

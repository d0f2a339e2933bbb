#pragma once
// A write transaction: everything between construction and commit() lands
// together or not at all. Leaving the scope without commit() rolls back.

#include <string>

namespace objectstore {

class Database;

class Transaction {
  public:
    explicit Transaction(Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // False when the transaction could not be started; nothing then commits.
    bool active() const { return active_; }
    bool commit();
    void rollback();

  private:
    Database& db_;
    bool active_ = false;
};

}  // namespace objectstore

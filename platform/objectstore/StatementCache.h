#pragma once
// The statements a connection has prepared and is done with, kept by their SQL
// text, so that a query run every few seconds is compiled once. A statement
// comes back reset and with its values cleared: the next user starts before
// the first row with nothing bound, and no finished read keeps the store's
// tables locked. One taken out is the taker's alone until it comes back.
// The least recently returned are finalized first once the cache is full.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

struct sqlite3_stmt;

namespace objectstore {

class StatementCache {
  public:
    static constexpr std::size_t kCapacity = 64;

    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache();

    // A statement for `sql` ready to run, or null when none is kept.
    sqlite3_stmt* take(const std::string& sql);
    // Takes `statement` back (or finalizes it when one for `sql` is kept already).
    void give(std::string sql, sqlite3_stmt* statement);

    std::size_t size() const { return idle_.size(); }

  private:
    using Entry = std::pair<std::string, sqlite3_stmt*>;
    std::list<Entry> idle_;  // most recently returned first
    std::unordered_map<std::string, std::list<Entry>::iterator> bySql_;
};

}  // namespace objectstore

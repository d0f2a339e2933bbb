/*
 * Holds idle statements in a list with an index from SQL text to list position. Both change
 * together, and the stored iterators stay good because a std::list never moves its nodes.
 */
#include "platform/objectstore/StatementCache.h"

#include <sqlite3.h>

namespace objectstore {

StatementCache::~StatementCache() {
    for (const Entry& entry : idle_) sqlite3_finalize(entry.second);
}

sqlite3_stmt* StatementCache::take(const std::string& sql) {
    const auto found = bySql_.find(sql);
    if (found == bySql_.end()) return nullptr;
    sqlite3_stmt* statement = found->second->second;
    idle_.erase(found->second);
    bySql_.erase(found);
    return statement;
}

void StatementCache::give(std::string sql, sqlite3_stmt* statement) {
    if (!statement) return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (bySql_.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    idle_.emplace_front(std::move(sql), statement);
    bySql_.emplace(idle_.front().first, idle_.begin());
    if (idle_.size() > kCapacity) {
        sqlite3_finalize(idle_.back().second);
        // The index entry goes before pop_back() destroys the text used as its key. A 65th
        // statement brings this about.
        bySql_.erase(idle_.back().first);
        idle_.pop_back();
    }
}

}  // namespace objectstore

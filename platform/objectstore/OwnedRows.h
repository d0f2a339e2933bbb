#pragma once
// Lists whose entries have parts, kept in two tables: the entries' table and
// the parts' table, whose first column is the id of the entry a part belongs to.

#include <cstddef>
#include <functional>

namespace objectstore {

class Database;
class Statement;

// Every row of `ownersSql` (id first) goes to `owner`, in the order the query
// gives; then every row of `partsSql` goes to `part` with the place, in that
// order, of the owner its first column names. Parts of owners not read are
// passed over. False when a step fails; the database's lastError() says why.
bool readOwnedRows(Database& db, const char* ownersSql, const std::function<void(const Statement&)>& owner,
                   const char* partsSql, const std::function<void(std::size_t owner, const Statement&)>& part);

}  // namespace objectstore

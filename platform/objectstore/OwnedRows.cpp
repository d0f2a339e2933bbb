/*
 * Joins two queries in memory: the first pass notes each owner's place under its id, the second
 * looks up every part's owner id there. The owners are read to the end before the parts query is
 * prepared.
 */
#include "platform/objectstore/OwnedRows.h"

#include <cstdint>
#include <map>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/Statement.h"

namespace objectstore {

bool readOwnedRows(Database& db, const char* ownersSql, const std::function<void(const Statement&)>& owner,
                   const char* partsSql, const std::function<void(std::size_t owner, const Statement&)>& part) {
    std::map<std::int64_t, std::size_t> placeOfId;
    std::size_t read = 0;
    Statement owners = db.prepare(ownersSql);
    Statement::Step step;
    while ((step = owners.step()) == Statement::Step::Row) {
        // Places count from 0 in query order: ids 7, 3 get places 0, 1.
        placeOfId[owners.integer(0)] = read++;
        owner(owners);
    }
    if (step == Statement::Step::Error) return false;

    Statement parts = db.prepare(partsSql);
    while ((step = parts.step()) == Statement::Step::Row) {
        const auto found = placeOfId.find(parts.integer(0));
        if (found != placeOfId.end()) part(found->second, parts);
    }
    return step != Statement::Step::Error;
}

}  // namespace objectstore

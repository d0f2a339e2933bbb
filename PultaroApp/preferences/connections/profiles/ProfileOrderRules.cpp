/*
 * Works out new orders of the profile names without touching the list passed in. A move or a drop
 * yields the new order, the row to select and whether the first name becomes the default, or
 * nullopt when the request does not fit the list. Dragged rows travel as comma-separated decimal
 * numbers and are checked both on decoding and on dropping.
 */
#include "PultaroApp/preferences/connections/profiles/ProfileOrderRules.h"

#include <algorithm>

#include "PultaroApp/preferences/RowDrop.h"

namespace pn::profiles {

namespace {

// A drag never carries more rows than a list can sensibly hold.
constexpr int kMostDraggedRows = 4096;

// Takes a copy to sort: then only the two ends need a range check, and duplicates are neighbours.
bool rowsAreInList(QList<int> rows, int count) {
    if (rows.isEmpty() || rows.size() > count) return false;
    std::sort(rows.begin(), rows.end());
    if (rows.front() < 0 || rows.back() >= count) return false;
    return std::adjacent_find(rows.begin(), rows.end()) == rows.end();
}

}  // namespace

std::optional<OrderChange> moveProfile(const QStringList& order, int row, int offset) {
    const int target = row + offset;
    if (row < 0 || row >= order.size() || target < 0 || target >= order.size() || offset == 0) return std::nullopt;
    // Row 0 as the source counts too: moving it down makes the old row 1 the first name.
    OrderChange change{order, target, row == 0 || target == 0};
    change.order.move(row, target);
    return change;
}

std::optional<OrderChange> dropProfiles(const QStringList& order, QList<int> dragged, int row, DropPlace place) {
    if (place != DropPlace::Between || row < 0 || row > order.size()) return std::nullopt;
    if (!rowsAreInList(dragged, int(order.size()))) return std::nullopt;
    // Sorting restores list order, so rows dragged as 3,1 land as 1,3.
    std::sort(dragged.begin(), dragged.end());
    const std::vector<int> rows(dragged.begin(), dragged.end());
    OrderChange change{{}, dropInsertionRow(rows, row), true};
    for (int index : rowsAfterDrop(int(order.size()), rows, row)) change.order << order[index];
    return change;
}

QByteArray encodeDraggedRows(const QList<int>& rows) {
    QByteArrayList parts;
    for (int row : rows) parts << QByteArray::number(row);
    return parts.join(',');
}

std::optional<QList<int>> decodeDraggedRows(const QByteArray& data, int count) {
    // Limits the data to 4096 * 6 = 24576 bytes before it is split.
    if (data.isEmpty() || data.size() > kMostDraggedRows * 6) return std::nullopt;
    QList<int> rows;
    for (const QByteArray& part : data.split(',')) {
        bool ok = false;
        const int row = part.toInt(&ok);
        // toInt() accepts a sign, so "+3" or "-0" would otherwise pass as a row.
        if (!ok || part.startsWith('+') || part.startsWith('-')) return std::nullopt;
        rows << row;
    }
    if (!rowsAreInList(rows, count)) return std::nullopt;
    return rows;
}

}  // namespace pn::profiles

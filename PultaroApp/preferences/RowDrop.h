#pragma once
// Dragged rows dropped between the rows of a list, as every reorderable list
// of the preferences window moves them.

#include <algorithm>
#include <vector>

namespace pn {

// Where the dragged `rows` (sorted, each once) land when dropped above
// `dropRow`: that row less the dragged rows above it.
inline int dropInsertionRow(const std::vector<int>& rows, int dropRow) {
    return dropRow - int(std::count_if(rows.begin(), rows.end(), [dropRow](int row) { return row < dropRow; }));
}

// The rows of a list of `count` rows in their new order once the dragged
// `rows` (sorted, each once and below `count`) are dropped above `dropRow`
// (0 to `count`): the other rows in order, with the dragged ones, in their
// own order, at the insertion row.
inline std::vector<int> rowsAfterDrop(int count, const std::vector<int>& rows, int dropRow) {
    std::vector<int> order;
    for (int row = 0; row < count; ++row)
        if (!std::binary_search(rows.begin(), rows.end(), row)) order.push_back(row);
    order.insert(order.begin() + dropInsertionRow(rows, dropRow), rows.begin(), rows.end());
    return order;
}

}  // namespace pn

#pragma once
// The Dock pane's decisions, apart from its widgets.

#include <QString>
#include <optional>
#include <string>

namespace pn {

struct DockMoveButtons {
    bool up = false;
    bool down = false;
    bool operator==(const DockMoveButtons&) const = default;
};

// Which move buttons work for the selected row (-1: none) of `rowCount` rows.
DockMoveButtons dockMoveButtons(int selectedRow, int rowCount);

// The key of the text above the list, by region.
QString dockOrderTextKey(bool isDE, const QString& subzone);

// The stored "VisibleDockOption" as the choice's tag (1 visible, 0 hide
// automatically), and back.
int visibleDockOptionTag(const std::optional<std::string>& stored);
const char* visibleDockOptionValue(int tag);

}  // namespace pn

#pragma once
// The arrows between the tree's top-level directories and the rule that keeps
// Qt Widgets out of the application's non-UI code, as pure functions of paths
// relative to the source root.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace layercheck {

// Why `file` may not include `included` (both relative to the source root,
// `included` as written when it names no file of ours); nothing when it may.
std::optional<std::string> includeFault(std::string_view file, std::string_view included);

// True for application code that must not see Qt Widgets: foundation,
// regional, modem and connection, and expenses, sms and services outside
// their "ui" folders (the UI halves).
bool isNonUiApplicationCode(std::string_view file);

// True when the include names a Qt Widgets header: "QtWidgets/..." or one of
// the module's class headers (`widgetsHeaders`, e.g. "QWidget", "QDialog").
bool isWidgetsInclude(std::string_view included, const std::set<std::string, std::less<>>& widgetsHeaders);

}  // namespace layercheck

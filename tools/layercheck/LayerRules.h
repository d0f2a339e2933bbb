#pragma once
// The arrows between the tree's top-level directories, the shell's contracts
// as the only way up into the shell, the floors of the application below it,
// and the rules that keep Qt Widgets out of
// the application's non-UI code and the headless tools, as pure functions of
// paths relative to the source root.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

// Why `file` may not include `included` (both relative to the source root,
// `included` as written when it names no file of ours); nothing when it may.
// Besides the arrows: the application below the shell (every area but the
// shell and main) and the contracts themselves include of the shell only its
// contracts/, the interfaces the lower areas call up through. And the floors
// below the shell: foundation < widgets < regional < connection's devices,
// helper and session < modem < the rest of connection < expenses < sms <
// services < preferences < shell; each includes of the application only its
// floor, those under it and any area's contracts/ folder.
std::optional<std::string> includeFault(std::string_view file, std::string_view included);

// True for application code that must not see Qt Widgets: foundation,
// regional, modem and connection, and expenses, sms and services outside
// their "ui" folders (the UI halves, at any depth: sms/mailbox/ui/).
bool isNonUiApplicationCode(std::string_view file);

// True for a build target whose sources (relative to the source root) are all
// non-UI application code or code of the headless tools (every tool but the
// ones that draw the interface); a target without sources is not one.
bool isNonUiTarget(const std::vector<std::string>& sources);

// True when a link names Qt Widgets: its CMake target or its library file.
bool isWidgetsLibrary(std::string_view link);

// True when the include names a Qt Widgets header: "QtWidgets/..." or one of
// the module's class headers (`widgetsHeaders`, e.g. "QWidget", "QDialog").
bool isWidgetsInclude(std::string_view included, const std::set<std::string, std::less<>>& widgetsHeaders);

}  // namespace layercheck

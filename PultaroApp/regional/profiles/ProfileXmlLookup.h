#pragma once
// How the profile reader finds things inside an element: every name is looked
// up among all descendants, at any depth, and a required element must occur
// exactly once there. The searches do not recurse, so nesting depth cannot
// exhaust the stack.

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace profilexml {

std::vector<pugi::xml_node> descendantsNamed(pugi::xml_node element, const char* name);
// The only descendant of that name; null when there is none or several.
pugi::xml_node uniqueDescendant(pugi::xml_node element, const char* name);
// The text of an element: its one direct text node, "" when it has none or several.
QString textOf(pugi::xml_node element);
// The text of the only descendant of that name; nothing when it is missing or repeated.
std::optional<QString> uniqueText(pugi::xml_node element, const char* name);

// The platform's text-to-boolean rule: after leading blanks, a sign and
// leading zeros, true when the next character is Y, y, T, t or a digit 1 to 9.
bool boolFromText(const QString& text);

}  // namespace profilexml

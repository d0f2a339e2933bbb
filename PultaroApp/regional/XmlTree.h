#pragma once
// Walks over pugixml trees without recursion, so a deeply nested document
// cannot exhaust the stack.

#include <QString>
#include <functional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

namespace pn::xmltree {

// Calls `visit` with every descendant node of `root` of any type, in document
// order, `root` itself excluded. The walk stops when `visit` answers false.
void forEachDescendantNode(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit);

// Calls `visit` with every descendant element of `root` named `name` (every
// element when `name` is empty), in document order, `root` itself excluded.
// The walk stops when `visit` answers false.
void forEachDescendant(pugi::xml_node root, std::string_view name,
                       const std::function<bool(pugi::xml_node)>& visit);

std::vector<pugi::xml_node> descendants(pugi::xml_node root, std::string_view name);
pugi::xml_node firstDescendant(pugi::xml_node root, std::string_view name);

bool isText(pugi::xml_node node);  // a text or a CDATA node
// The text nodes directly inside `element`.
std::vector<pugi::xml_node> textChildren(pugi::xml_node element);
// All the text below `node`, in document order.
QString stringValue(pugi::xml_node node);

QString toQString(const char* utf8);

}  // namespace pn::xmltree

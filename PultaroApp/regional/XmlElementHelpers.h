#pragma once
// The three ways every XML reader of the application reads a named child's
// text. All of them search the element's descendants at any depth, not only
// its direct children. Text and CDATA nodes count one by one, so a text split
// by a CDATA section (or by a child element) is several text nodes.

#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

// The only descendant named `name`; a null node when there is none or several.
pugi::xml_node uniqueChildNamed(pugi::xml_node element, std::string_view name);

namespace pn {

// The text of the one text node directly inside `element`; "" when there is
// none or more than one.
QString textOfElement(pugi::xml_node element);

}  // namespace pn

// nullopt when `uniqueChildNamed` finds nothing. Otherwise `textOfElement` of
// the one descendant named `name`.
std::optional<QString> textForUniqueChildNamed(pugi::xml_node element, std::string_view name);

// The text nodes directly inside every descendant named `name`, in document
// order, one string each.
QStringList textForMultipleChildsNamed(pugi::xml_node element, std::string_view name);

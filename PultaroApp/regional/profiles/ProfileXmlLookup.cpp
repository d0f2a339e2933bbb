/*
 * Finds elements by name below a given element and reads their text. The lookups build on
 * descendantsNamed(), which walks the subtree in document order through parent and sibling links;
 * uniqueDescendant() narrows its result to a single hit, and uniqueText() reads that hit with
 * textOf().
 */
#include "PultaroApp/regional/profiles/ProfileXmlLookup.h"

#include <cstring>

namespace profilexml {

std::vector<pugi::xml_node> descendantsNamed(pugi::xml_node element, const char* name) {
    std::vector<pugi::xml_node> found;
    pugi::xml_node node = element.first_child();
    while (node) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) found.push_back(node);
        // A matching element is entered too, so matches nested inside it are also found.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != element && !node.next_sibling()) node = node.parent();
        // The climb stops at the starting element, which keeps the walk from going on into that
        // element's own siblings.
        if (!node || node == element) break;
        node = node.next_sibling();
    }
    return found;
}

pugi::xml_node uniqueDescendant(pugi::xml_node element, const char* name) {
    auto found = descendantsNamed(element, name);
    return found.size() == 1 ? found.front() : pugi::xml_node();
}

QString textOf(pugi::xml_node element) {
    pugi::xml_node text;
    int count = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text = child;
            ++count;
        }
    }
    // CDATA counts as text. In <a>x<b/>y</a> the element a has two text nodes, so the result is ""
    // and not "xy".
    return count == 1 ? QString::fromUtf8(text.value()) : QStringLiteral("");
}

std::optional<QString> uniqueText(pugi::xml_node element, const char* name) {
    pugi::xml_node found = uniqueDescendant(element, name);
    // A missing or repeated element gives nullopt, while one that is present but empty gives "",
    // so callers can tell the two apart.
    if (!found) return std::nullopt;
    return textOf(found);
}

bool boolFromText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    while (i < text.size() && text[i] == u'0') ++i;
    if (i >= text.size()) return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

}  // namespace profilexml

/*
 * Walks a pugixml tree in document order and gathers elements or text from it. The element
 * searches are layers over `forEachDescendantNode`, and the visitor's answer steers them: true
 * goes on, false ends the walk. `stringValue` has its own loop, which climbs back through parent
 * links instead of recursing.
 */
#include "PultaroApp/regional/XmlTree.h"

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"

namespace pn::xmltree {

void forEachDescendantNode(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit) {
    if (!root) return;
    // The root, at depth 0, is answered with true without a call to `visit`: the walk enters it
    // but does not report it.
    pn::xml::walkXml(root, [&](pugi::xml_node node, int depth) { return depth == 0 || visit(node); });
}

void forEachDescendant(pugi::xml_node root, std::string_view name,
                       const std::function<bool(pugi::xml_node)>& visit) {
    forEachDescendantNode(root, [&](pugi::xml_node node) {
        // A node that does not match answers true, so the search carries on past it.
        if (node.type() != pugi::node_element || !(name.empty() || name == node.name())) return true;
        return visit(node);
    });
}

std::vector<pugi::xml_node> descendants(pugi::xml_node root, std::string_view name) {
    std::vector<pugi::xml_node> found;
    forEachDescendant(root, name, [&](pugi::xml_node node) {
        found.push_back(node);
        return true;
    });
    return found;
}

pugi::xml_node firstDescendant(pugi::xml_node root, std::string_view name) {
    pugi::xml_node found;
    forEachDescendant(root, name, [&](pugi::xml_node node) {
        found = node;
        return false;
    });
    return found;
}

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::vector<pugi::xml_node> textChildren(pugi::xml_node element) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node child : element.children()) {
        if (isText(child)) found.push_back(child);
    }
    return found;
}

// For `<a>x<b>y</b>z</a>` it takes x, enters b for y, climbs back to b, moves on to z and climbs
// to a, giving "xyz".
QString stringValue(pugi::xml_node node) {
    if (isText(node)) return toQString(node.value());
    std::string text;
    pugi::xml_node current = node.first_child();
    while (current) {
        if (isText(current)) text += current.value();
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current && current != node && !current.next_sibling()) current = current.parent();
        // Back at `node` its subtree is finished; going on would collect the text of its siblings.
        if (!current || current == node) break;
        current = current.next_sibling();
    }
    return QString::fromStdString(text);
}

QString toQString(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace pn::xmltree

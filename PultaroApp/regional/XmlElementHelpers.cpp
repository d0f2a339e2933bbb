#include "PultaroApp/regional/XmlElementHelpers.h"

#include "PultaroApp/regional/XmlTree.h"

pugi::xml_node uniqueChildNamed(pugi::xml_node element, std::string_view name) {
    pugi::xml_node found;
    int count = 0;
    pn::xmltree::forEachDescendant(element, name, [&](pugi::xml_node node) {
        found = node;
        return ++count < 2;
    });
    return count == 1 ? found : pugi::xml_node();
}

namespace pn {

QString textOfElement(pugi::xml_node element) {
    std::vector<pugi::xml_node> texts = pn::xmltree::textChildren(element);
    if (texts.size() != 1) return QString("");
    return pn::xmltree::toQString(texts.front().value());
}

}  // namespace pn

std::optional<QString> textForUniqueChildNamed(pugi::xml_node element, std::string_view name) {
    pugi::xml_node child = uniqueChildNamed(element, name);
    if (!child) return std::nullopt;
    // The unique child is the only element of that name, so its text nodes
    // are all the text nodes the search can find.
    return pn::textOfElement(child);
}

QStringList textForMultipleChildsNamed(pugi::xml_node element, std::string_view name) {
    // One walk over all nodes keeps document order when elements of that name
    // are nested: the inner element's text comes between the outer one's.
    QStringList texts;
    pn::xmltree::forEachDescendantNode(element, [&](pugi::xml_node node) {
        const pugi::xml_node parent = node.parent();
        if (pn::xmltree::isText(node) && parent != element && name == parent.name())
            texts.append(pn::xmltree::toQString(node.value()));
        return true;
    });
    return texts;
}

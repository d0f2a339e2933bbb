#include "PultaroApp/regional/XmlElementHelpers.h"

#include "PultaroApp/regional/XmlTree.h"

pugi::xml_node uniqueChildNamed(pugi::xml_node element, std::string_view name) {
    pugi::xml_node found;
    int count = 0;
    xmltree::forEachDescendant(element, name, [&](pugi::xml_node node) {
        found = node;
        return ++count < 2;
    });
    return count == 1 ? found : pugi::xml_node();
}

QString textOfElement(pugi::xml_node element) {
    std::vector<pugi::xml_node> texts = xmltree::textChildren(element);
    if (texts.size() != 1) return QString("");
    return xmltree::toQString(texts.front().value());
}

std::optional<QString> textForUniqueChildNamed(pugi::xml_node element, std::string_view name) {
    pugi::xml_node child = uniqueChildNamed(element, name);
    if (!child) return std::nullopt;
    // The unique child is the only element of that name, so its text nodes
    // are all the text nodes the search can find.
    return textOfElement(child);
}

QStringList textForMultipleChildsNamed(pugi::xml_node element, std::string_view name) {
    QStringList texts;
    xmltree::forEachDescendant(element, name, [&](pugi::xml_node node) {
        for (pugi::xml_node text : xmltree::textChildren(node))
            texts.append(xmltree::toQString(text.value()));
        return true;
    });
    return texts;
}

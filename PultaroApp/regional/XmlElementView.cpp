/*
 * Pairs a pugixml node with shared ownership of the document it lives in, and passes the queries
 * on to the tree walks and element helpers. Views made from a view go through `wrap`, so they
 * share its document and keep it alive on their own. A search that finds nothing gives a null
 * node, which the constructor turns into the null view.
 */
#include "PultaroApp/regional/XmlElementView.h"

#include <sstream>

#include "PultaroApp/regional/XmlElementHelpers.h"
#include "PultaroApp/regional/XmlTree.h"

// Keeps the rule that document and node are either both set or both empty. A null node, or one
// that is not an element, also drops the document, so a null view keeps nothing alive.
XmlElementView::XmlElementView(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node node)
    : document_(std::move(document)), node_(node) {
    if (!document_ || node_.type() != pugi::node_element) {
        document_.reset();
        node_ = pugi::xml_node();
    }
}

XmlElementView XmlElementView::documentElement(std::shared_ptr<const pugi::xml_document> document) {
    if (!document) return {};
    // Read before `document` is moved into the view, which leaves the pointer empty.
    pugi::xml_node root = document->document_element();
    return {std::move(document), root};
}

QString XmlElementView::name() const { return pn::xmltree::toQString(node_.name()); }

std::optional<QString> XmlElementView::attribute(std::string_view name) const {
    for (pugi::xml_attribute a : node_.attributes()) {
        // An attribute that is present but empty answers "", not nullopt; of two with the same
        // name the first counts.
        if (name == a.name()) return pn::xmltree::toQString(a.value());
    }
    return std::nullopt;
}

bool XmlElementView::hasAttributes() const { return static_cast<bool>(node_.first_attribute()); }

QString XmlElementView::stringValue() const { return node_ ? pn::xmltree::stringValue(node_) : QString(); }

QStringList XmlElementView::textNodes() const {
    QStringList texts;
    for (pugi::xml_node text : pn::xmltree::textChildren(node_))
        texts.append(pn::xmltree::toQString(text.value()));
    return texts;
}

std::vector<XmlElementView> XmlElementView::childElements() const {
    std::vector<XmlElementView> found;
    for (pugi::xml_node child : node_.children()) {
        if (child.type() == pugi::node_element) found.push_back(wrap(child));
    }
    return found;
}

std::vector<XmlElementView> XmlElementView::childElementsNamed(std::string_view name) const {
    std::vector<XmlElementView> found;
    for (pugi::xml_node child : node_.children()) {
        if (child.type() == pugi::node_element && name == child.name()) found.push_back(wrap(child));
    }
    return found;
}

std::vector<XmlElementView> XmlElementView::descendantsNamed(std::string_view name) const {
    std::vector<XmlElementView> found;
    for (pugi::xml_node node : pn::xmltree::descendants(node_, name)) found.push_back(wrap(node));
    return found;
}

XmlElementView XmlElementView::firstDescendantNamed(std::string_view name) const {
    return wrap(pn::xmltree::firstDescendant(node_, name));
}

XmlElementView XmlElementView::uniqueChildNamed(std::string_view name) const {
    // The leading `::` picks the free helper; without it the name would find this member, which
    // takes no node.
    return wrap(::uniqueChildNamed(node_, name));
}

std::optional<QString> XmlElementView::textForUniqueChildNamed(std::string_view name) const {
    if (!node_) return std::nullopt;
    return ::textForUniqueChildNamed(node_, name);
}

QStringList XmlElementView::textForMultipleChildsNamed(std::string_view name) const {
    return ::textForMultipleChildsNamed(node_, name);
}

std::string XmlElementView::toXml() const {
    if (!node_) return {};
    std::ostringstream out;
    // Raw format adds no indentation or line breaks to the output.
    node_.print(out, "", pugi::format_raw);
    return out.str();
}

std::unique_ptr<pugi::xml_document> XmlElementView::copy() const {
    auto copied = std::make_unique<pugi::xml_document>();
    // A null view answers an empty document, never a null pointer.
    if (node_) copied->append_copy(node_);
    return copied;
}

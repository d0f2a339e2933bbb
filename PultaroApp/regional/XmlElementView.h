#pragma once
// A read-only handle on one element of a parsed XML document. The regional
// queries hand these out instead of raw pugixml nodes, so nothing a caller does
// with an answer can change the loaded document; a caller that wants to edit a
// subtree asks for a copy of it.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

class XmlElementView {
  public:
    XmlElementView() = default;  // the null element
    // `node` must belong to `document`; the view keeps the document alive.
    XmlElementView(std::shared_ptr<const pugi::xml_document> document, pugi::xml_node node);

    // The root element of a document (null when it has none).
    static XmlElementView documentElement(std::shared_ptr<const pugi::xml_document> document);

    bool isNull() const { return !node_; }
    explicit operator bool() const { return !isNull(); }

    QString name() const;
    std::optional<QString> attribute(std::string_view name) const;
    bool hasAttributes() const;
    // All the text of the element and its descendants, in document order.
    QString stringValue() const;
    // The text and CDATA nodes directly inside the element, each one string.
    QStringList textNodes() const;

    std::vector<XmlElementView> childElements() const;
    std::vector<XmlElementView> childElementsNamed(std::string_view name) const;
    // Descendants at any depth, in document order (the element itself excluded).
    std::vector<XmlElementView> descendantsNamed(std::string_view name) const;
    XmlElementView firstDescendantNamed(std::string_view name) const;

    // The element helpers (see XmlElementHelpers.h) on this element.
    XmlElementView uniqueChildNamed(std::string_view name) const;
    std::optional<QString> textForUniqueChildNamed(std::string_view name) const;
    QStringList textForMultipleChildsNamed(std::string_view name) const;

    // The element as XML text, as it stands in the document.
    std::string toXml() const;
    // A deep copy of the element as the root of a new document the caller owns.
    std::unique_ptr<pugi::xml_document> copy() const;

    friend bool operator==(const XmlElementView& a, const XmlElementView& b) { return a.node_ == b.node_; }

  private:
    XmlElementView wrap(pugi::xml_node node) const { return {document_, node}; }

    std::shared_ptr<const pugi::xml_document> document_;
    pugi::xml_node node_;
};

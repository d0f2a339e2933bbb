/*
 * Turns the bytes of a feed into plain string maps: they are parsed under fixed limits, the root
 * element decides between RSS 2.0 and RSS 1.0, and then the channel's header and the items are
 * copied out. readRSSFeed drives these steps in order and leaves through refuse at the first that
 * fails, so a caller gets a whole feed or none. The pugixml nodes passed between the helpers are
 * handles into the parsed document and hold only while it lives; the QString maps are copies and
 * outlive it.
 */
#include "PultaroApp/services/news/RSSFeed.h"

#include <pugixml.hpp>

#include <cstring>

#include "PultaroApp/foundation/xml/BoundedXmlDocument.h"
#include "PultaroApp/services/news/RSSItemNormalizer.h"

namespace pn::news {

namespace {

// A description may be a whole page of HTML: a text may take half the feed.
constexpr pn::xml::XmlLimits kFeedLimits{kMaxFeedBytes, kMaxFeedDepth, 1 << 20, kMaxFeedBytes / 2};

const char* const kRssPrefix = "rss:";

// "rss:title" and "title" both give "title". Another prefix, as in "dc:date", is kept, so such a
// field cannot overwrite a plain one.
QString stripRssPrefix(const char* name) {
    const size_t prefixLength = std::strlen(kRssPrefix);
    if (std::strncmp(name, kRssPrefix, prefixLength) == 0) name += prefixLength;
    return QString::fromUtf8(name);
}

// The child of `parent` named `name` exactly; with several, the last one.
pugi::xml_node namedChild(const pugi::xml_node& parent, const char* name) {
    // Walking back from the last child makes the first match the last one in the document. The
    // field maps choose alike: a repeated name overwrites the earlier text.
    for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) return child;
    }
    return {};
}

// An element's text: its direct children in order, character data as text
// and a child element as its name.
QString elementText(const pugi::xml_node& element) {
    // The text inside a child element is not descended into: "Now " followed by an element b
    // holding "open" gives "Now b".
    QString text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata: text += QString::fromUtf8(child.value()); break;
            case pugi::node_element: text += QString::fromUtf8(child.name()); break;
            default: break;
        }
    }
    return text;
}

QString attributeText(const pugi::xml_attribute& attribute) { return QString::fromUtf8(attribute.value()); }

// A null root means another format, a null channel a feed without its channel: readRSSFeed reports
// the two differently.
struct Channel {
    pugi::xml_node root;     // "rss" or "rdf:RDF"
    pugi::xml_node channel;  // null when there is none
    bool isRdf = false;
};

Channel findChannel(const pugi::xml_document& document) {
    Channel found;
    found.root = namedChild(document, "rss");
    if (!found.root) {
        found.root = namedChild(document, "rdf:RDF");
        found.isRdf = static_cast<bool>(found.root);
    }
    if (!found.root) return found;
    found.channel = namedChild(found.root, "channel");
    // The prefixed name is tried only when there is no plain one. The root gets no such second
    // try: it must be "rss" or "rdf:RDF" exactly.
    if (!found.channel) found.channel = namedChild(found.root, "rss:channel");
    return found;
}

// Stops at the first item, so a channel field that follows an item is not read. In RSS 1.0 the
// items stand beside the channel, not in it.
RSSFields headerFields(const pugi::xml_node& channel) {
    RSSFields header;
    for (pugi::xml_node child = channel.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = stripRssPrefix(child.name());
        if (name == QLatin1String("item")) break;
        // The parts of an image get keys of their own, then the image is entered like other
        // fields. Parts url "x" and title "T" give "imageurl" = "x", "imagetitle" = "T" and, since
        // elementText takes child elements by name, "image" = "urltitle".
        if (name == QLatin1String("image")) {
            for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling()) {
                if (part.type() == pugi::node_element)
                    header.insert(QStringLiteral("image") + QString::fromUtf8(part.name()), elementText(part));
            }
        }
        header.insert(name, elementText(child));
    }
    return header;
}

RSSFields itemFields(const pugi::xml_node& item) {
    RSSFields fields;
    // An RSS 1.0 item names itself in its rdf:about.
    if (const pugi::xml_attribute about = item.attribute("rdf:about"))
        fields.insert(QStringLiteral("rdf:about"), attributeText(about));
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = stripRssPrefix(child.name());
        fields.insert(name, elementText(child));
        // Only a source has its addresses read from attributes. A missing attribute leaves its key
        // out of the map, which differs from an empty value.
        if (name != QLatin1String("source")) continue;
        if (const pugi::xml_attribute home = child.attribute("homeUrl"))
            fields.insert(QStringLiteral("sourceHomeUrl"), attributeText(home));
        if (const pugi::xml_attribute url = child.attribute("url"))
            fields.insert(QStringLiteral("sourceRssUrl"), attributeText(url));
    }
    return fields;
}

// Lets a failing step report and leave in one statement; with a null `error` the reason is
// dropped.
std::optional<RSSFeed> refuse(FeedReadError* error, const QString& reason, bool unreadFormat = false) {
    if (error) *error = {unreadFormat, reason};
    return std::nullopt;
}

// A document whose root is neither "rss" nor "rdf:RDF": Atom's is "feed",
// with or without a prefix.
QString unreadFormatOf(const pugi::xml_document& document) {
    const QString root = QString::fromUtf8(document.document_element().name());
    if (root == QLatin1String("feed") || root.endsWith(QLatin1String(":feed")))
        return QStringLiteral("an Atom feed, a format not read: only RSS 2.0 and RSS 1.0 feeds are");
    return QStringLiteral("not a news feed, a format not read: its root element is \"%1\", not \"rss\" or \"rdf:RDF\"")
        .arg(root.left(64));
}

}  // namespace

std::optional<RSSFeed> readRSSFeed(const QByteArray& bytes, bool normalize, FeedReadError* error) {
    // RSS 0.91 feeds carry their standard's public document type: passed over.
    const pn::xml::XmlRead read = pn::xml::parseBoundedXml(bytes, kFeedLimits, pn::xml::Damage::Refused,
                                                           pn::xml::BlankText::Dropped,
                                                           pn::xml::DocumentType::SkippedWithoutSubset);
    if (!read) return refuse(error, read.error);
    const pugi::xml_document& document = *read.document;
    const Channel found = findChannel(document);
    if (!found.root) return refuse(error, unreadFormatOf(document), true);
    if (!found.channel) return refuse(error, QStringLiteral("RSSCreateHeaderDictionaryFailed"));
    RSSFeed feed;
    feed.isRdf = found.isRdf;
    feed.headerItems = headerFields(found.channel);

    // RSS 1.0 keeps its items under the root, next to the channel; RSS 2.0 keeps them inside the
    // channel.
    const pugi::xml_node itemParent = found.isRdf ? found.root : found.channel;
    for (pugi::xml_node child = itemParent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || stripRssPrefix(child.name()) != QLatin1String("item")) continue;
        // Tested before adding: 5000 items pass, and one more refuses the whole feed instead of
        // cutting it short.
        if (feed.newsItems.size() >= size_t(kMaxFeedItems))
            return refuse(error, QStringLiteral("feed with more than %1 items").arg(kMaxFeedItems));
        RSSFields item = itemFields(child);
        if (normalize) normalizeRSSItem(item);
        feed.newsItems.push_back(std::move(item));
    }
    // An rss element without a version attribute gives an empty version, not a failure.
    feed.version = found.isRdf ? QStringLiteral("rdf") : attributeText(found.root.attribute("version"));
    return feed;
}

RSSFeed syntheticRSSFeed(const QString& title, const QString& description) {
    RSSFeed feed;
    feed.headerItems = {{QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
    feed.version = QStringLiteral("synthetic");
    return feed;
}

}  // namespace pn::news

#include "PultaroApp/services/news/RSSFeed.h"

#include <pugixml.hpp>

#include <cstring>

#include "PultaroApp/services/news/HtmlText.h"
#include "PultaroApp/services/news/RSSItemNormalizer.h"

namespace pn::news {

namespace {

const char* const kRssPrefix = "rss:";

QString stripRssPrefix(const char* name) {
    const size_t prefixLength = std::strlen(kRssPrefix);
    if (std::strncmp(name, kRssPrefix, prefixLength) == 0) name += prefixLength;
    return QString::fromUtf8(name);
}

// The child of `parent` named `name` exactly; with several, the last one.
pugi::xml_node namedChild(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling()) {
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) return child;
    }
    return {};
}

// What an entity reference stands for: the feed's small table by name, and
// numeric references as their character; any other name stays as written.
QString entityText(const QString& reference) {
    static const QMap<QString, QString> kNamed = {
        {QStringLiteral("lt"), QStringLiteral("<")},         {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},      {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("apos"), QStringLiteral("'")},       {QStringLiteral("rsquo"), QString(QChar(0x2019))},
        {QStringLiteral("lsquo"), QString(QChar(0x2018))},
    };
    const auto named = kNamed.constFind(reference);
    if (named != kNamed.constEnd()) return *named;
    if (const auto character = numericCharacter(reference)) return QString::fromUcs4(&*character, 1);
    return u'&' + reference + u';';
}

// The parser leaves references as written so that unknown names survive;
// they are expanded here. A "&" without its ";" stays as it is.
QString expandEntities(const char* raw) {
    const QString text = QString::fromUtf8(raw);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype amp = text.indexOf(u'&', start);
        const qsizetype semicolon = amp < 0 ? -1 : text.indexOf(u';', amp + 1);
        if (semicolon < 0) break;
        const QString reference = text.mid(amp + 1, semicolon - amp - 1);
        if (reference.isEmpty() || reference.contains(u'&') || reference.contains(u' ')) {
            out.append(QStringView(text).mid(start, amp + 1 - start));
            start = amp + 1;
            continue;
        }
        out.append(QStringView(text).mid(start, amp - start));
        out.append(entityText(reference));
        start = semicolon + 1;
    }
    out.append(QStringView(text).mid(start));
    return out;
}

// An element's text: its direct children in order, character data as text
// (references expanded) and a child element as its name.
QString elementText(const pugi::xml_node& element) {
    QString text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_pcdata: text += expandEntities(child.value()); break;
            case pugi::node_cdata: text += QString::fromUtf8(child.value()); break;
            case pugi::node_element: text += QString::fromUtf8(child.name()); break;
            default: break;
        }
    }
    return text;
}

QString attributeText(const pugi::xml_attribute& attribute) { return expandEntities(attribute.value()); }

// The depth of the deepest node (the root element is 1), walked without
// recursion, stopping once past `limit`.
int nestingDepth(const pugi::xml_document& document, int limit) {
    int depth = 1;
    int deepest = 1;
    pugi::xml_node node = document.first_child();
    while (node && deepest <= limit) {
        if (node.first_child()) {
            node = node.first_child();
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) node = node.next_sibling();
    }
    return deepest;
}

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
    if (!found.channel) found.channel = namedChild(found.root, "rss:channel");
    return found;
}

RSSFields headerFields(const pugi::xml_node& channel) {
    RSSFields header;
    for (pugi::xml_node child = channel.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = stripRssPrefix(child.name());
        if (name == QLatin1String("item")) break;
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
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const QString name = stripRssPrefix(child.name());
        fields.insert(name, elementText(child));
        if (name != QLatin1String("source")) continue;
        if (const pugi::xml_attribute home = child.attribute("homeUrl"))
            fields.insert(QStringLiteral("sourceHomeUrl"), attributeText(home));
        if (const pugi::xml_attribute url = child.attribute("url"))
            fields.insert(QStringLiteral("sourceRssUrl"), attributeText(url));
    }
    return fields;
}

std::optional<RSSFeed> refuse(QString* error, const QString& reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<RSSFeed> readRSSFeed(const QByteArray& bytes, bool normalize, QString* error) {
    if (bytes.size() > kMaxFeedBytes) return refuse(error, QStringLiteral("feed larger than %1 bytes").arg(kMaxFeedBytes));
    pugi::xml_document document;
    // References are expanded by hand (elementText), so that names outside
    // the table are kept; a document type is parsed only to be refused.
    const unsigned options = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_doctype;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), size_t(bytes.size()), options);
    if (!parsed) return refuse(error, QString::fromUtf8(parsed.description()));
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) return refuse(error, QStringLiteral("feed with a document type refused"));
    }
    if (nestingDepth(document, kMaxFeedDepth) > kMaxFeedDepth)
        return refuse(error, QStringLiteral("feed nested deeper than %1 elements").arg(kMaxFeedDepth));

    const Channel found = findChannel(document);
    if (!found.channel) return refuse(error, QStringLiteral("RSSCreateHeaderDictionaryFailed"));
    RSSFeed feed;
    feed.isRdf = found.isRdf;
    feed.headerItems = headerFields(found.channel);

    const pugi::xml_node itemParent = found.isRdf ? found.root : found.channel;
    for (pugi::xml_node child = itemParent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || stripRssPrefix(child.name()) != QLatin1String("item")) continue;
        if (feed.newsItems.size() >= size_t(kMaxFeedItems))
            return refuse(error, QStringLiteral("feed with more than %1 items").arg(kMaxFeedItems));
        RSSFields item = itemFields(child);
        if (normalize) normalizeRSSItem(item);
        feed.newsItems.push_back(std::move(item));
    }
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

#pragma once
// One syndication feed, RSS 2.0 (root "rss") or RSS 1.0 (root "rdf:RDF"),
// read from bytes already in memory into plain maps: the channel's header
// fields and the items in document order, each mapping an element name
// (a leading "rss:" removed) to its text, and an RSS 1.0 item's "rdf:about"
// attribute to its value.
//
// Reading never throws: a feed that is not XML, is a document of another
// format (an Atom feed, a web page), or has no channel or no item parent,
// answers std::nullopt with the reason in `error`.
// The feed is read as a bounded XML document (kMaxFeedBytes, kMaxFeedDepth,
// its declared encoding honoured, a document type without an internal
// subset passed over) of at most kMaxFeedItems items.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

namespace pn::news {

using RSSFields = QMap<QString, QString>;

struct RSSFeed {
    RSSFields headerItems;
    std::vector<RSSFields> newsItems;
    QString version;  // "rdf", the rss element's version attribute, or "synthetic"
    bool isRdf = false;
};

inline constexpr qint64 kMaxFeedBytes = 4 * 1024 * 1024;
inline constexpr int kMaxFeedItems = 5000;
inline constexpr int kMaxFeedDepth = 64;

// Why a feed was not read.
struct FeedReadError {
    // XML, but neither RSS 2.0 nor RSS 1.0: the user is told that the
    // feed's format is not read, not that it is damaged.
    bool unreadFormat = false;
    // For the log and servicesctl: the format found, "RSSCreateHeader
    // DictionaryFailed" for an rss element without a channel, or the XML
    // reader's message.
    QString reason;
};

// `normalize` passes every item through the title/link/description rules.
std::optional<RSSFeed> readRSSFeed(const QByteArray& bytes, bool normalize, FeedReadError* error = nullptr);

// A feed made from a title and a description: no items, version "synthetic".
RSSFeed syntheticRSSFeed(const QString& title, const QString& description);

}  // namespace pn::news

#pragma once
// The news window's stored entries and the pure rules over them: what the
// window takes of a feed's items, which are new, how they merge into what the
// user has seen (by identity, the read and installed flags kept), the stored
// form in the user defaults, the unread counts and the tab the window shows.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "PultaroApp/services/news/RSSFeed.h"
#include "platform/plist/PropertyList.h"

namespace pn::news {

// What an update category promises and where its file goes.
struct UpdateKind {
    QString category;      // the feed item's "category"
    QString fileName;      // in the application's support folder
    QString pathKey;       // user default holding the installed file's path
    const char* xpath;     // must find at least one node in the file
    QString notification;  // posted once the file is installed
};

// The kind of an update category; nullptr for news (any other category).
const UpdateKind* updateKindOf(const QString& category);

struct NewsEntry {
    QString guid;
    QString link;
    QString title;
    QString description;
    QString category;  // "news", or the update's category
    QDateTime pubDate;
    bool read = false;
    bool installed = false;
    friend bool operator==(const NewsEntry&, const NewsEntry&) = default;
};

using NewsEntries = std::map<QString, NewsEntry>;  // by guid

inline const QString kNewsCategory = QStringLiteral("news");

// One feed item as the news window takes it.
struct FeedItem {
    // `guid` is the item's identity; the texts are plain text, the link a web
    // address or empty; `pubDate` is the item's date, or its arrival when the
    // date cannot be read.
    NewsEntry entry;
    bool dated = true;
    // An item known by its link alone was once stored under the link: an
    // entry there with the item's title (and date) is this item.
    QString formerIdentity;
};

// The items of `feed` as the window takes them, in the feed's order. An item
// is identified by its guid, else its rdf:about, else its link, title and
// date together (items that share a link are different items), else its
// title and date; one with none of them is left out. Its date is its pubDate
// or dc:date (RSS 1.0); an item whose date cannot be read is dated
// `arrival`. Its link is resolved against the channel's link. `notes` gets a
// line for the log for each item left out or dated by its arrival.
std::vector<FeedItem> feedItems(const RSSFeed& feed, const QDateTime& arrival, QStringList* notes = nullptr);

// The newest date of a dated item strictly after `reference`; nothing when
// no dated item is newer.
std::optional<QDateTime> newestItemDate(const std::vector<FeedItem>& items, const QDateTime& reference);

struct MergedEntries {
    NewsEntries news;
    NewsEntries updates;
};

// What the window makes of each item of a feed: taken, or why not.
enum class ItemVerdict {
    Taken,
    NotAfterReference,  // dated at or before the reference date
    AlreadyStored,      // undated, and stored before
    RepeatedLater,      // a later item of the feed is the same item and is taken instead
};

// The verdicts of `items`, one each, in order: new are the dated items
// strictly after `reference` and the undated ones not stored yet; of two new
// items of one kind (news or update) with one identity the later is taken.
std::vector<ItemVerdict> itemVerdicts(const std::vector<FeedItem>& items, const MergedEntries& stored,
                                      const QDateTime& reference);

// The items taken merged into the stored entries. A news item keeps the read
// flag of the entry with its identity (or, stored under its former identity,
// of that entry, which it replaces), an update item its read and installed
// flags; other entries stay as they are. Nothing when no item is taken.
std::optional<MergedEntries> mergeFeedItems(const std::vector<FeedItem>& items, const MergedEntries& stored,
                                            const QDateTime& reference);

// The stored form ("rssOldItems", "updateOldItems"): a dictionary guid to
// entry, its texts marked plain. Reading skips entries it cannot use, makes
// plain the texts of entries stored without that mark, and keeps the newest
// kMaxStoredEntries by date.
plist::Dictionary entriesToPlist(const NewsEntries& entries);
NewsEntries entriesFromPlist(const plist::Dictionary& stored);
inline constexpr std::size_t kMaxStoredEntries = 10000;

// The rows a list shows: sorted by date, ascending.
std::vector<NewsEntry> sortedRows(const NewsEntries& entries);

// The news list's filters, by the tags of the toolbar.
enum class NewsFilter { All = 10, Read = 20, Unread = 30 };
std::optional<NewsFilter> newsFilterOfTag(int tag);
bool passes(const NewsEntry& entry, NewsFilter filter);

int unreadCount(const std::vector<NewsEntry>& rows);

// The tab the window shows: it stays while both lists hold unread rows;
// otherwise the updates when they do, else the news.
enum NewsTab { kNewsTab = 0, kUpdatesTab = 1 };
NewsTab chooseTab(NewsTab current, int unreadNews, int unreadUpdates);

}  // namespace pn::news

#pragma once
// The news window's stored entries and the pure rules over them: which feed
// items are new, how they merge into what the user has seen (by guid, the
// read and installed flags kept), the stored form in the user defaults, the
// unread counts and the tab the window shows.

#include <QDateTime>
#include <QString>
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

// The link with "http://" in front when it does not begin with "http".
QString withWebScheme(const QString& link);

// The newest item date strictly after `reference`; nothing when no item is
// newer (the feed brings nothing new).
std::optional<QDateTime> newestItemDate(const std::vector<RSSFields>& items, const QDateTime& reference);

struct MergedEntries {
    NewsEntries news;
    NewsEntries updates;
};

// The items dated strictly after `reference` merged into the stored entries:
// a news item keeps the read flag of the entry with its guid, an update item
// its read and installed flags; a later item with the same guid replaces an
// earlier one; older items leave their entries as they are. A new item
// without a guid makes the feed invalid: nothing, with the reason in `error`.
std::optional<MergedEntries> mergeFeedItems(const std::vector<RSSFields>& items, const MergedEntries& stored,
                                            const QDateTime& reference, QString* error = nullptr);

// The stored form ("rssOldItems", "updateOldItems"): a dictionary guid to
// entry. Reading skips entries it cannot use and keeps the newest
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

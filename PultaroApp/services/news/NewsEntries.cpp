/*
 * Turns a parsed feed into entries, decides which of them are new, merges those into the stored
 * ones and converts entries to and from their property-list form. feedItems settles each item's
 * identity and date first, because itemVerdicts judges by those two and mergeFeedItems acts on the
 * verdicts. The stored maps are passed in and new ones returned, so nothing is saved until the
 * caller writes the result of entriesToPlist. One fixed table of categories decides whether an
 * entry belongs to the updates or to the news.
 */
#include "PultaroApp/services/news/NewsEntries.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/services/favourites/KVFavouriteNotifications.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsNotifications.h"
#include "PultaroApp/foundation/strings/HtmlPlainText.h"
#include "PultaroApp/services/news/FeedDate.h"
#include "PultaroApp/services/news/FeedLink.h"

namespace pn::news {

namespace {

// Built on first use and kept until the program ends: updateKindOf hands out pointers into this
// table, and callers may hold on to them.
const std::array<UpdateKind, 3>& updateKinds() {
    static const std::array<UpdateKind, 3> kinds{{
        {QStringLiteral("update-connections"), QStringLiteral("updateprofiles.xml"),
         KVRSSConnectionUpdateFileKey, ".//wwan-connection", KVNewUpdateConnectionsAvailable},
        {QStringLiteral("update-favorites"), QStringLiteral("updatefavorite.xml"), KVRSSFavoriteUpdateFileKey,
         ".//favorite", KVNewUpdateFavoritoAvailableNotification},
        {QStringLiteral("update-hotspots"), QStringLiteral("updatehotspots.xml"), KVRSSHotSpotsUpdateFileKey,
         ".//hotspot-list/@date", KVNewUpdateHotSpotsAvailableNotification},
    }};
    return kinds;
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A missing key and a value that is not a string both read as an empty string.
QString textOf(const plist::Dictionary& entry, const char* key) {
    const auto found = entry.find(key);
    const std::string* text = found == entry.end() ? nullptr : found->second.asString();
    return text ? QString::fromStdString(*text) : QString();
}

// A missing flag is false: an entry without "read" is unread, and one without "plainText" still
// has its markup removed.
bool flagOf(const plist::Dictionary& entry, const char* key) {
    const auto found = entry.find(key);
    return found != entry.end() && found->second.asBoolean().value_or(false);
}

}  // namespace

const UpdateKind* updateKindOf(const QString& category) {
    for (const UpdateKind& kind : updateKinds()) {
        if (kind.category == category) return &kind;
    }
    return nullptr;
}

namespace {

const QString kGuidField = QStringLiteral("guid");
const QString kAboutField = QStringLiteral("rdf:about");
const QString kLinkField = QStringLiteral("link");
const QString kTitleField = QStringLiteral("title");
const QString kDescriptionField = QStringLiteral("description");
const QString kCategoryField = QStringLiteral("category");
const QString kPubDateField = QStringLiteral("pubDate");
const QString kDcDateField = QStringLiteral("dc:date");

// The item's date as written: RSS 2.0's pubDate, else RSS 1.0's dc:date.
QString writtenDate(const RSSFields& item) {
    const QString pubDate = item.value(kPubDateField).trimmed();
    return pubDate.isEmpty() ? item.value(kDcDateField).trimmed() : pubDate;
}

// The identity the item names itself by; empty when it names none.
QString namedIdentityOf(const RSSFields& item) {
    for (const QString& key : {kGuidField, kAboutField}) {
        if (QString identity = item.value(key).trimmed(); !identity.isEmpty()) return identity;
    }
    return {};
}

// Uses the date as written, not as parsed, so an item with an unreadable date gets the same
// identity on every fetch although its arrival differs. The line breaks keep the parts apart: "ab"
// with "c" does not equal "a" with "bc".
QString identityOf(const QString& link, const QString& title, const QString& date) {
    if (!link.isEmpty()) return link + u'\n' + title + u'\n' + date;
    if (title.isEmpty() && date.isEmpty()) return {};
    return title + u'\n' + date;
}

const NewsEntries& entriesOfKind(const MergedEntries& entries, const NewsEntry& entry) {
    return updateKindOf(entry.category) ? entries.updates : entries.news;
}

// The stored entry of the item: by its identity, else the one stored under
// its former identity when that entry is this item.
const NewsEntry* storedEntryOf(const FeedItem& item, const NewsEntries& stored) {
    if (const auto found = stored.find(item.entry.guid); found != stored.end()) return &found->second;
    if (item.formerIdentity.isEmpty()) return nullptr;
    const auto former = stored.find(item.formerIdentity);
    // Several items may share a link, so the link alone does not prove that the stored entry is
    // this item; the title has to agree as well.
    if (former == stored.end() || former->second.title != item.entry.title) return nullptr;
    // The date is compared for dated items only. An undated item carries its arrival time, which
    // would differ from the stored one at each fetch.
    if (item.dated && former->second.pubDate != item.entry.pubDate) return nullptr;
    return &former->second;
}

// Looks in both maps whatever the item's category, so an undated item whose category has changed
// since still counts as stored.
bool isStored(const MergedEntries& stored, const FeedItem& item) {
    return storedEntryOf(item, stored.news) != nullptr || storedEntryOf(item, stored.updates) != nullptr;
}

}  // namespace

std::vector<FeedItem> feedItems(const RSSFeed& feed, const QDateTime& arrival, QStringList* notes) {
    const QString channelLink = feed.headerItems.value(kLinkField);
    std::vector<FeedItem> items;
    items.reserve(feed.newsItems.size());
    for (const RSSFields& fields : feed.newsItems) {
        FeedItem item;
        NewsEntry& entry = item.entry;
        entry.title = pn::htmlToPlainLine(fields.value(kTitleField));
        entry.description = pn::htmlToPlainText(fields.value(kDescriptionField));
        entry.link = itemLink(fields.value(kLinkField), channelLink);
        const QString date = writtenDate(fields);
        entry.guid = namedIdentityOf(fields);
        // formerIdentity is set only here; an item that names its own identity is looked up by
        // that identity alone.
        if (entry.guid.isEmpty()) {
            entry.guid = identityOf(entry.link, entry.title, date);
            item.formerIdentity = entry.link;
        }
        if (entry.guid.isEmpty()) {
            if (notes) *notes << QStringLiteral("an item without guid, link, title or date is left out");
            continue;
        }
        const QString category = fields.value(kCategoryField).trimmed();
        // Unknown categories are stored as "news", so the category of the entry alone later tells
        // which map it belongs to.
        entry.category = updateKindOf(category) ? category : kNewsCategory;
        if (const std::optional<QDateTime> when = parseFeedDate(date)) {
            entry.pubDate = *when;
        } else {
            // The arrival serves for display and sorting. Clearing dated keeps it out of the
            // comparison with the reference date and out of newestItemDate.
            entry.pubDate = arrival.toUTC();
            item.dated = false;
            if (notes) {
                *notes << QStringLiteral("the item \"%1\" has no date that can be read (\"%2\"): dated by its arrival")
                              .arg(entry.title.left(80), date.left(64));
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<QDateTime> newestItemDate(const std::vector<FeedItem>& items, const QDateTime& reference) {
    std::optional<QDateTime> newest;
    for (const FeedItem& item : items) {
        const QDateTime& date = item.entry.pubDate;
        // With a reference of 10 June and items of 9, 12 and 11 June, the 9th is passed over, the
        // 12th is taken and the 11th does not replace it.
        if (item.dated && date > reference && (!newest || date > *newest)) newest = date;
    }
    return newest;
}

// Works in two passes, since whether an item is repeated later is known only once all items have
// been looked at.
std::vector<ItemVerdict> itemVerdicts(const std::vector<FeedItem>& items, const MergedEntries& stored,
                                      const QDateTime& reference) {
    std::vector<ItemVerdict> verdicts;
    verdicts.reserve(items.size());
    // The last new item of each kind and identity is the one taken.
    std::map<std::pair<bool, QString>, std::size_t> lastNew;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const FeedItem& item = items[i];
        if (item.dated && item.entry.pubDate <= reference) {
            verdicts.push_back(ItemVerdict::NotAfterReference);
        } else if (!item.dated && isStored(stored, item)) {
            verdicts.push_back(ItemVerdict::AlreadyStored);
        } else {
            verdicts.push_back(ItemVerdict::Taken);
            // Overwriting leaves the highest index for each key. The flag in the key keeps news
            // and updates apart, as they go to separate maps and may use the same guid.
            lastNew[{updateKindOf(item.entry.category) != nullptr, item.entry.guid}] = i;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::pair<bool, QString> key{updateKindOf(items[i].entry.category) != nullptr, items[i].entry.guid};
        // If items 0 and 2 are both new under one guid, the map holds 2 and item 0 becomes
        // RepeatedLater. The lookup cannot fail, because the first pass entered a key for each
        // taken item.
        if (verdicts[i] == ItemVerdict::Taken && lastNew.at(key) != i) verdicts[i] = ItemVerdict::RepeatedLater;
    }
    return verdicts;
}

std::optional<MergedEntries> mergeFeedItems(const std::vector<FeedItem>& items, const MergedEntries& stored,
                                            const QDateTime& reference) {
    const std::vector<ItemVerdict> verdicts = itemVerdicts(items, stored, reference);
    // Changes go into a copy; the flags are looked up in the untouched stored entries, so the
    // result of one item does not disturb the lookup for the next.
    MergedEntries merged = stored;
    bool brought = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (verdicts[i] != ItemVerdict::Taken) continue;
        NewsEntry entry = items[i].entry;
        const bool isUpdate = updateKindOf(entry.category) != nullptr;
        NewsEntries& into = isUpdate ? merged.updates : merged.news;
        if (const NewsEntry* old = storedEntryOf(items[i], entriesOfKind(stored, entry))) {
            entry.read = old->read;
            if (isUpdate) entry.installed = old->installed;
            // The entry under the former identity becomes this one.
            if (old->guid != entry.guid) {
                // Another item of this feed may already have been written under the former key.
                // Only an entry still equal to the old one is erased, so that newer one survives.
                if (const auto former = into.find(old->guid); former != into.end() && former->second == *old)
                    into.erase(former);
            }
        }
        // std::move is only a cast here: the key is read before the assignment empties the entry.
        into[entry.guid] = std::move(entry);
        brought = true;
    }
    if (!brought) return std::nullopt;
    return merged;
}

namespace {

// Past the bound the oldest entries go: the next store writes what is kept.
NewsEntries newestOnly(NewsEntries entries) {
    if (entries.size() <= kMaxStoredEntries) return entries;
    std::vector<std::pair<QDateTime, QString>> byDate;
    byDate.reserve(entries.size());
    for (const auto& [guid, entry] : entries) byDate.emplace_back(entry.pubDate, guid);
    // With 10003 entries this points at index 3, so three are dropped. The early return above
    // keeps the subtraction within the vector.
    const auto firstKept = byDate.end() - static_cast<std::ptrdiff_t>(kMaxStoredEntries);
    // Only the split matters, not a full order: the entries before firstKept are the oldest ones.
    // Equal dates are decided by guid, the second half of the pair.
    std::nth_element(byDate.begin(), firstKept, byDate.end());
    for (auto dropped = byDate.begin(); dropped != firstKept; ++dropped) entries.erase(dropped->second);
    return entries;
}

}  // namespace

plist::Dictionary entriesToPlist(const NewsEntries& entries) {
    plist::Dictionary stored;
    for (const auto& [guid, entry] : entries) {
        plist::Dictionary row;
        row["guid"] = utf8(entry.guid);
        row["link"] = utf8(entry.link);
        row["title"] = utf8(entry.title);
        row["description"] = utf8(entry.description);
        // Stored in whole seconds; a fraction of a second is lost.
        row["pubDate"] = plist::Date(std::chrono::seconds(entry.pubDate.toSecsSinceEpoch()));
        row["read"] = entry.read;
        row["category"] = utf8(entry.category);
        row["validate"] = "True";
        row["installed"] = entry.installed;
        // Tells entriesFromPlist that the texts are plain already. Without the mark the next load
        // would treat them as HTML again and could alter a title that shows a literal "<".
        row["plainText"] = true;
        stored[utf8(guid)] = std::move(row);
    }
    return stored;
}

NewsEntries entriesFromPlist(const plist::Dictionary& stored) {
    NewsEntries entries;
    for (const auto& [key, value] : stored) {
        const plist::Dictionary* row = value.asDictionary();
        if (!row) continue;
        NewsEntry entry;
        entry.guid = textOf(*row, "guid");
        // The dictionary key stands in for a missing guid, so that the entry can still be found by
        // its identity.
        if (entry.guid.isEmpty()) entry.guid = QString::fromStdString(key);
        entry.link = textOf(*row, "link");
        entry.title = textOf(*row, "title");
        entry.description = textOf(*row, "description");
        entry.category = textOf(*row, "category");
        // Without a usable date the entry is kept and its pubDate stays an invalid QDateTime.
        if (const auto date = row->find("pubDate"); date != row->end()) {
            if (const std::optional<plist::Date> when = date->second.asDate())
                entry.pubDate = QDateTime::fromSecsSinceEpoch(when->time_since_epoch().count(), Qt::UTC);
        }
        // Entries stored before the texts were kept plain hold the feed's markup.
        if (!flagOf(*row, "plainText")) {
            entry.title = pn::htmlToPlainLine(entry.title);
            entry.description = pn::htmlToPlainText(entry.description);
        }
        entry.read = flagOf(*row, "read");
        entry.installed = flagOf(*row, "installed");
        // Filed under the entry's own guid, not the dictionary key: of two rows with one guid the
        // last one read remains.
        entries[entry.guid] = std::move(entry);
    }
    return newestOnly(std::move(entries));
}

std::vector<NewsEntry> sortedRows(const NewsEntries& entries) {
    std::vector<NewsEntry> rows;
    rows.reserve(entries.size());
    for (const auto& [guid, entry] : entries) rows.push_back(entry);
    // The sort is stable, so rows of equal date stay in the map's guid order and do not change
    // places between two calls.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NewsEntry& a, const NewsEntry& b) { return a.pubDate < b.pubDate; });
    return rows;
}

// Tags are matched one by one, so an unknown number yields nothing and no filter value arises that
// passes() does not handle.
std::optional<NewsFilter> newsFilterOfTag(int tag) {
    switch (tag) {
        case static_cast<int>(NewsFilter::All):
            return NewsFilter::All;
        case static_cast<int>(NewsFilter::Read):
            return NewsFilter::Read;
        case static_cast<int>(NewsFilter::Unread):
            return NewsFilter::Unread;
        default:
            return std::nullopt;
    }
}

bool passes(const NewsEntry& entry, NewsFilter filter) {
    switch (filter) {
        case NewsFilter::Read:
            return entry.read;
        case NewsFilter::Unread:
            return !entry.read;
        case NewsFilter::All:
            break;
    }
    return true;
}

int unreadCount(const std::vector<NewsEntry>& rows) {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const NewsEntry& e) { return !e.read; }));
}

NewsTab chooseTab(NewsTab current, int unreadNews, int unreadUpdates) {
    // With 2 unread news and 3 unread updates the current tab stays; with 0 and 3 the updates
    // show; with 2 and 0, or none at all, the news show.
    if (unreadNews > 0 && unreadUpdates > 0) return current;
    return unreadUpdates > 0 ? kUpdatesTab : kNewsTab;
}

}  // namespace pn::news

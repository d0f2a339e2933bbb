// The news window's entries: what it takes of a feed's items (their
// identity, plain texts, web links, dates or arrival), which are new (after
// the last date taken, or undated and not yet stored), how they merge into
// the stored entries by identity (flags kept, the later of two items with one
// identity kept), the stored form, the filters and the tab rule.
#include <gtest/gtest.h>

#include "PultaroApp/services/news/NewsEntries.h"

namespace {

using namespace pn::news;

const QDateTime kReference = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0), Qt::UTC);
const QDateTime kArrival = QDateTime(QDate(2026, 12, 2), QTime(8, 0, 0), Qt::UTC);

RSSFields item(const QString& guid, const QString& pubDate, const QString& category = {},
               const QString& title = QStringLiteral("t")) {
    RSSFields fields;
    if (!guid.isNull()) fields.insert(QStringLiteral("guid"), guid);
    fields.insert(QStringLiteral("pubDate"), pubDate);
    fields.insert(QStringLiteral("title"), title);
    fields.insert(QStringLiteral("link"), QStringLiteral("https://www.norvane.example/") + guid);
    fields.insert(QStringLiteral("description"), QStringLiteral("d"));
    if (!category.isEmpty()) fields.insert(QStringLiteral("category"), category);
    return fields;
}

std::vector<FeedItem> taken(const std::vector<RSSFields>& items, QStringList* notes = nullptr) {
    RSSFeed feed;
    feed.headerItems.insert(QStringLiteral("link"), QStringLiteral("https://www.norvane.example/news/"));
    feed.newsItems = items;
    return feedItems(feed, kArrival, notes);
}

NewsEntry stored(const QString& guid, bool read, bool installed = false,
                 const QString& category = kNewsCategory) {
    NewsEntry entry;
    entry.guid = guid;
    entry.title = QStringLiteral("old ") + guid;
    entry.category = category;
    entry.pubDate = kReference.addDays(-3);
    entry.read = read;
    entry.installed = installed;
    return entry;
}

TEST(NewsFeedItems, EachItemIsIdentifiedByItsGuidAboutLinkOrTitleAndDate) {
    auto fields = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        RSSFields item;
        for (const auto& [name, value] : pairs) item.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        return item;
    };
    QStringList notes;
    const std::vector<FeedItem> items = taken(
        {fields({{"guid", " g-1 "}, {"rdf:about", "urn:a"}, {"link", "https://x.example/1"}, {"title", "A"}}),
         fields({{"rdf:about", "urn:b"}, {"link", "https://x.example/2"}, {"title", "B"}}),
         fields({{"link", "  uno.html "}, {"title", "C"}}),
         fields({{"link", "javascript:void(0)"}, {"title", "D"}, {"pubDate", "Tue, 01 Dec 2026 12:00:00 GMT"}}),
         fields({{"description", "nothing to know it by"}})},
        &notes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].entry.guid, "g-1");
    EXPECT_EQ(items[1].entry.guid, "urn:b");
    // A relative link is resolved against the channel's, and is then the identity.
    EXPECT_EQ(items[2].entry.link, "https://www.norvane.example/news/uno.html");
    EXPECT_EQ(items[2].entry.guid, items[2].entry.link);
    EXPECT_EQ(items[3].entry.link, "");
    EXPECT_EQ(items[3].entry.guid, "D\nTue, 01 Dec 2026 12:00:00 GMT");
    EXPECT_TRUE(notes.filter(QStringLiteral("left out")).size() == 1) << notes.join(u'|').toStdString();
}

TEST(NewsFeedItems, TextsArePlainAndAnUnreadableDateIsTheArrival) {
    RSSFields html = item("h", "2026-12-01T11:00:00+01:00", QStringLiteral("update-hotspots"),
                          QStringLiteral("<b>Nueva</b> lista &amp; m&aacute;s"));
    html.insert(QStringLiteral("description"), QStringLiteral("<p>Uno</p><style>p{}</style><p>dos &hearts;</p>"));
    RSSFields rdf = item("r", {});
    rdf.remove(QStringLiteral("pubDate"));
    rdf.insert(QStringLiteral("dc:date"), QStringLiteral("2026-12-01T12:00:00Z"));
    QStringList notes;
    const std::vector<FeedItem> items =
        taken({html, rdf, item("u", "the first of December"), item("o", QString(), QStringLiteral("offers"))}, &notes);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].entry.title, QStringLiteral("Nueva lista & más"));
    EXPECT_EQ(items[0].entry.description, QStringLiteral("Uno\ndos ♥"));
    EXPECT_EQ(items[0].entry.category, "update-hotspots");
    EXPECT_EQ(items[0].entry.pubDate, kReference);
    EXPECT_EQ(items[1].entry.pubDate, kReference.addSecs(7200));
    EXPECT_TRUE(items[0].dated && items[1].dated);
    EXPECT_FALSE(items[2].dated);
    EXPECT_EQ(items[2].entry.pubDate, kArrival);
    EXPECT_EQ(items[3].entry.category, kNewsCategory);  // any other category is news
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("\"the first of December\""))) << notes[0].toStdString();
}

TEST(NewsFeedDates, OnlyDatedItemsStrictlyAfterTheReferenceMakeTheNewestDate) {
    EXPECT_EQ(newestItemDate(taken({item("a", "Tue, 01 Dec 2026 10:00:00 GMT")}), kReference), std::nullopt);
    EXPECT_EQ(newestItemDate(
                  taken({item("a", "Tue, 01 Dec 2026 10:00:01 GMT"), item("b", "not a date"),
                         item("c", "Tue, 01 Dec 2026 10:30:00 GMT"), item("d", "Mon, 30 Nov 2026 10:00:00 GMT")}),
                  kReference),
              kReference.addSecs(1800));
    EXPECT_EQ(newestItemDate({}, kReference), std::nullopt);
}

TEST(NewsMerge, ItemsMergeByIdentityKeepingWhatTheUserDid) {
    const MergedEntries before{{{"seen", stored("seen", true)}, {"kept", stored("kept", true)}},
                               {{"upd", stored("upd", true, true, QStringLiteral("update-favorites"))}}};
    const std::vector<FeedItem> feed = taken({
        item("seen", "Tue, 01 Dec 2026 12:00:00 GMT"),                             // seen before, newer now
        item("fresh", "Tue, 01 Dec 2026 12:00:00 GMT", QStringLiteral("offers")),  // any other category: news
        item("upd", "Tue, 01 Dec 2026 12:00:00 GMT",
             QStringLiteral("update-favorites")),  // an update seen before
        item("hot", "Tue, 01 Dec 2026 12:00:00 GMT", QStringLiteral("update-hotspots")),
        item("kept", "Tue, 01 Dec 2026 10:00:00 GMT"),  // exactly at the reference: not taken
        item("old", "Mon, 30 Nov 2026 12:00:00 GMT"),   // older: not taken
        item(QString(), "Tue, 01 Dec 2026 12:00:00 GMT", {}, QStringLiteral("no guid")),  // by its link
    });
    const std::optional<MergedEntries> merged = mergeFeedItems(feed, before, kReference);
    ASSERT_TRUE(merged);

    ASSERT_EQ(merged->news.size(), 4u);
    EXPECT_TRUE(merged->news.at("seen").read);
    EXPECT_EQ(merged->news.at("seen").title, "t");
    EXPECT_FALSE(merged->news.at("fresh").read);
    EXPECT_EQ(merged->news.at("fresh").category, kNewsCategory);
    EXPECT_EQ(merged->news.at("kept"), before.news.at("kept"));
    EXPECT_FALSE(merged->news.contains("old"));
    EXPECT_EQ(merged->news.at("https://www.norvane.example/").title, "no guid");

    ASSERT_EQ(merged->updates.size(), 2u);
    EXPECT_TRUE(merged->updates.at("upd").read);
    EXPECT_TRUE(merged->updates.at("upd").installed);
    EXPECT_EQ(merged->updates.at("hot").category, "update-hotspots");
    EXPECT_FALSE(merged->updates.at("hot").installed);
    EXPECT_EQ(merged->updates.at("hot").link, "https://www.norvane.example/hot");
}

TEST(NewsMerge, TheLaterOfTwoItemsWithOneIdentityWins) {
    const std::optional<MergedEntries> merged =
        mergeFeedItems(taken({item("a", "Tue, 01 Dec 2026 12:00:00 GMT", {}, QStringLiteral("first")),
                              item("a", "Tue, 01 Dec 2026 11:00:00 GMT", {}, QStringLiteral("second"))}),
                       {}, kReference);
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->news.size(), 1u);
    EXPECT_EQ(merged->news.at("a").title, "second");
}

// An undated item is new until its identity is stored; it never moves the
// date of the last feed taken.
TEST(NewsMerge, AnUndatedItemIsTakenOnceAndNothingNewIsNothing) {
    const std::vector<FeedItem> feed = taken({item("u", "soon"), item("old", "Mon, 30 Nov 2026 12:00:00 GMT")});
    const std::optional<MergedEntries> first = mergeFeedItems(feed, {}, kReference);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->news.size(), 1u);
    EXPECT_EQ(first->news.at("u").pubDate, kArrival);
    EXPECT_EQ(newestItemDate(feed, kReference), std::nullopt);

    MergedEntries read = *first;
    read.news.at("u").read = true;
    EXPECT_EQ(mergeFeedItems(feed, read, kReference), std::nullopt);
}

TEST(NewsStoredEntries, EntriesSurviveTheStoredFormAndBadRowsAreSkipped) {
    NewsEntries entries{{"u", stored("u", true, true, QStringLiteral("update-connections"))},
                        {"n", stored("n", false)}};
    entries.at("n").link = QStringLiteral("https://www.norvane.example/n");
    plist::Dictionary form = entriesToPlist(entries);
    EXPECT_EQ(*form.at("n").find("validate")->asString(), "True");
    EXPECT_EQ(entriesFromPlist(form), entries);

    form["broken"] = plist::Value("not an entry");
    EXPECT_EQ(entriesFromPlist(form), entries);
}

// Past the bound the newest entries are read, whatever their guids: the
// next store writes only what was read.
// Texts are stored plain and read back as they are; entries stored before
// hold the feed's markup, which reading removes.
TEST(NewsStoredEntries, TextsAreMadePlainOnlyWhenStoredWithMarkup) {
    NewsEntry plain = stored("p", false);
    plain.title = QStringLiteral("x<y & z");
    plain.description = QStringLiteral("a<b and b>c &amp; d");
    NewsEntries entries{{"p", plain}};
    plist::Dictionary form = entriesToPlist(entries);
    EXPECT_EQ(entriesFromPlist(form).at("p"), plain);

    form.at("p").asDictionary()->erase("plainText");
    const NewsEntry fromMarkup = entriesFromPlist(form).at("p");
    EXPECT_EQ(fromMarkup.title, QStringLiteral("x"));
    EXPECT_EQ(fromMarkup.description, QStringLiteral("ac & d"));
}

TEST(NewsStoredEntries, PastTheBoundTheNewestAreKept) {
    NewsEntries many;
    const int total = static_cast<int>(kMaxStoredEntries) + 5;
    for (int i = 0; i < total; ++i) {
        // The guids sort as the dates do: the oldest come first.
        const QString guid = QStringLiteral("g%1").arg(i, 5, 10, QLatin1Char('0'));
        NewsEntry entry = stored(guid, false);
        entry.pubDate = kReference.addSecs(60 * i);
        many[guid] = entry;
    }
    const NewsEntries read = entriesFromPlist(entriesToPlist(many));
    EXPECT_EQ(read.size(), kMaxStoredEntries);
    EXPECT_TRUE(read.contains(QStringLiteral("g%1").arg(total - 1)));
    EXPECT_TRUE(read.contains(QStringLiteral("g00005")));
    EXPECT_FALSE(read.contains(QStringLiteral("g00004")));
    EXPECT_FALSE(read.contains(QStringLiteral("g00000")));
}

TEST(NewsLists, FiltersUnreadCountsAndTheDateOrder) {
    NewsEntries entries{{"b", stored("b", false)}, {"a", stored("a", true)}, {"c", stored("c", false)}};
    entries.at("b").pubDate = kReference.addDays(2);
    entries.at("c").pubDate = kReference.addDays(1);
    const std::vector<NewsEntry> rows = sortedRows(entries);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].guid, "a");
    EXPECT_EQ(rows[1].guid, "c");
    EXPECT_EQ(rows[2].guid, "b");
    EXPECT_EQ(unreadCount(rows), 2);

    EXPECT_EQ(newsFilterOfTag(10), NewsFilter::All);
    EXPECT_EQ(newsFilterOfTag(20), NewsFilter::Read);
    EXPECT_EQ(newsFilterOfTag(30), NewsFilter::Unread);
    EXPECT_EQ(newsFilterOfTag(40), std::nullopt);
    EXPECT_TRUE(passes(rows[0], NewsFilter::Read));
    EXPECT_FALSE(passes(rows[0], NewsFilter::Unread));
    EXPECT_TRUE(passes(rows[1], NewsFilter::All));
}

TEST(NewsTabs, TheTabStaysOnlyWhileBothListsHoldUnreadRows) {
    const struct {
        NewsTab current;
        int unreadNews;
        int unreadUpdates;
        NewsTab expected;
    } cases[] = {
        {kNewsTab, 2, 1, kNewsTab},    {kUpdatesTab, 2, 1, kUpdatesTab}, {kNewsTab, 0, 1, kUpdatesTab},
        {kUpdatesTab, 3, 0, kNewsTab}, {kUpdatesTab, 0, 0, kNewsTab},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseTab(c.current, c.unreadNews, c.unreadUpdates), c.expected)
            << c.current << " " << c.unreadNews << " " << c.unreadUpdates;
}

}  // namespace

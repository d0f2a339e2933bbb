// The news window's entries: what it takes of a feed's items (their
// identity, plain texts, web links, dates or arrival), which are new (after
// the last date taken, or undated and not yet stored), how they merge into
// the stored entries by identity (flags kept, the later of two items with one
// identity kept), the stored form, the filters and the tab rule.
#include <gtest/gtest.h>

#include "PultaroApp/services/news/NewsEntries.h"

namespace {

using namespace pn::news;

// Stands for the date of the last feed taken. The comparison with it is strict, so an item dated
// exactly 10:00:00 UTC is not new, while one dated 10:00:01 is.
const QDateTime kReference = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 0), Qt::UTC);
// 22 hours after the reference and equal to no date in the test feeds, so an entry carrying it can
// only have got it from the arrival.
const QDateTime kArrival = QDateTime(QDate(2026, 12, 2), QTime(8, 0, 0), Qt::UTC);

// Builds a complete feed item. A null guid leaves the guid field out and also leaves the link as
// the bare site address, since the link is made by appending the guid.
RSSFields item(const QString& guid, const QString& pubDate, const QString& category = {},
               const QString& title = QStringLiteral("t")) {
    RSSFields fields;
    if (!guid.isNull()) fields.insert(QStringLiteral("guid"), guid);
    // Inserted even when null, so a test that wants an item without this field has to remove it
    // afterwards.
    fields.insert(QStringLiteral("pubDate"), pubDate);
    fields.insert(QStringLiteral("title"), title);
    fields.insert(QStringLiteral("link"), QStringLiteral("https://www.norvane.example/") + guid);
    fields.insert(QStringLiteral("description"), QStringLiteral("d"));
    if (!category.isEmpty()) fields.insert(QStringLiteral("category"), category);
    return fields;
}

// Passes raw fields through feedItems with a fixed channel link and arrival time, so the merge
// tests work on items made the same way as a real feed's. The channel link is the base for
// relative item links.
std::vector<FeedItem> taken(const std::vector<RSSFields>& items, QStringList* notes = nullptr) {
    RSSFeed feed;
    feed.headerItems.insert(QStringLiteral("link"), QStringLiteral("https://www.norvane.example/news/"));
    feed.newsItems = items;
    return feedItems(feed, kArrival, notes);
}

// The entry is dated before the reference and titled "old ...", while item() gives the title "t".
// A test can therefore tell from the title whether the feed's item replaced the stored text.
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

TEST(NewsFeedItems, EachItemIsIdentifiedByItsGuidAboutLinkTitleAndDateOrTitleAndDate) {
    // Unlike item(), this adds no default fields, so each case has exactly the fields it lists and
    // the next choice of identity can be seen to take over.
    auto fields = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        RSSFields item;
        for (const auto& [name, value] : pairs) item.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        return item;
    };
    QStringList notes;
    // Each item lacks what identified the one before it: guid, then rdf:about, then link with
    // title and date, then title and date alone. The first has nearly all of them and shows that
    // the guid wins, with its surrounding spaces trimmed.
    const std::vector<FeedItem> items = taken(
        {fields({{"guid", " g-1 "}, {"rdf:about", "urn:a"}, {"link", "https://x.example/1"}, {"title", "A"}}),
         fields({{"rdf:about", "urn:b"}, {"link", "https://x.example/2"}, {"title", "B"}}),
         fields({{"link", "  uno.html "}, {"title", "C"}}),
         fields({{"link", "javascript:void(0)"}, {"title", "D"}, {"pubDate", "Tue, 01 Dec 2026 12:00:00 GMT"}}),
         fields({{"description", "nothing to know it by"}})},
        &notes);
    // The indexes below rely on this count: four of the five items are kept, in feed order.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].entry.guid, "g-1");
    EXPECT_EQ(items[1].entry.guid, "urn:b");
    // A relative link is resolved against the channel's, and is then part of the identity.
    EXPECT_EQ(items[2].entry.link, "https://www.norvane.example/news/uno.html");
    // The item has no date, yet the separator before it stays, so the identity ends in a line
    // break. Stored keys depend on this exact form.
    EXPECT_EQ(items[2].entry.guid, items[2].entry.link + "\nC\n");
    // A javascript: address is not a web link. It is dropped, and the identity below then starts
    // at the title, with no empty link part before it.
    EXPECT_EQ(items[3].entry.link, "");
    EXPECT_EQ(items[3].entry.guid, "D\nTue, 01 Dec 2026 12:00:00 GMT");
    // Only notes about items left out are counted, so a note on another matter, such as a refused
    // link, would not fail the test.
    EXPECT_TRUE(notes.filter(QStringLiteral("left out")).size() == 1) << notes.join(u'|').toStdString();
}

TEST(NewsFeedItems, TextsArePlainAndAnUnreadableDateIsTheArrival) {
    // The offset matters: 11:00 at +01:00 is 10:00 UTC, which is exactly kReference.
    RSSFields html = item("h", "2026-12-01T11:00:00+01:00", QStringLiteral("update-hotspots"),
                          QStringLiteral("<b>Nueva</b> lista &amp; m&aacute;s"));
    // The style element has to vanish with its content, not only its tags, and the paragraph
    // boundary has to become a line break.
    html.insert(QStringLiteral("description"), QStringLiteral("<p>Uno</p><style>p{}</style><p>dos &hearts;</p>"));
    RSSFields rdf = item("r", {});
    // item() put a null pubDate in. Without it, dc:date is the only date this item has.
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
    // The note quotes the date text as the feed gave it, so the bad value can be found.
    EXPECT_TRUE(notes[0].contains(QStringLiteral("\"the first of December\""))) << notes[0].toStdString();
}

TEST(NewsFeedDates, OnlyDatedItemsStrictlyAfterTheReferenceMakeTheNewestDate) {
    EXPECT_EQ(newestItemDate(taken({item("a", "Tue, 01 Dec 2026 10:00:00 GMT")}), kReference), std::nullopt);
    // The undated "b" carries the arrival, 2 December 08:00, which would win if it counted. "d" is
    // older than the reference, so the later of "a" and "c" remains: 10:30:00, 1800 seconds after
    // it.
    EXPECT_EQ(newestItemDate(
                  taken({item("a", "Tue, 01 Dec 2026 10:00:01 GMT"), item("b", "not a date"),
                         item("c", "Tue, 01 Dec 2026 10:30:00 GMT"), item("d", "Mon, 30 Nov 2026 10:00:00 GMT")}),
                  kReference),
              kReference.addSecs(1800));
    EXPECT_EQ(newestItemDate({}, kReference), std::nullopt);
}

TEST(NewsMerge, ItemsMergeByIdentityKeepingWhatTheUserDid) {
    // The first map holds news and the second updates. The flags are set to true here because a
    // new entry starts with them false, so a true flag after the merge must come from the stored
    // entry.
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

    // These are "seen", "fresh", "kept" and the item without guid. "kept" stays although its item
    // was not taken: merging adds and replaces, and does not drop stored entries the feed passes
    // over.
    ASSERT_EQ(merged->news.size(), 4u);
    EXPECT_TRUE(merged->news.at("seen").read);
    // The text comes from the feed, replacing "old seen", while the read flag above comes from the
    // stored entry.
    EXPECT_EQ(merged->news.at("seen").title, "t");
    EXPECT_FALSE(merged->news.at("fresh").read);
    EXPECT_EQ(merged->news.at("fresh").category, kNewsCategory);
    // The whole entry is compared, so an item not taken must not refresh even the title.
    EXPECT_EQ(merged->news.at("kept"), before.news.at("kept"));
    EXPECT_FALSE(merged->news.contains("old"));
    // With a null guid the link is the bare site address, and the key joins link, title and date
    // text with line breaks.
    EXPECT_EQ(merged->news.at("https://www.norvane.example/\nno guid\nTue, 01 Dec 2026 12:00:00 GMT").title,
              "no guid");

    ASSERT_EQ(merged->updates.size(), 2u);
    EXPECT_TRUE(merged->updates.at("upd").read);
    EXPECT_TRUE(merged->updates.at("upd").installed);
    EXPECT_EQ(merged->updates.at("hot").category, "update-hotspots");
    EXPECT_FALSE(merged->updates.at("hot").installed);
    EXPECT_EQ(merged->updates.at("hot").link, "https://www.norvane.example/hot");
}

TEST(NewsMerge, TheLaterOfTwoItemsWithOneIdentityWins) {
    // Later means later in the feed, not by date: the second item is dated an hour before the
    // first and still wins.
    const std::optional<MergedEntries> merged =
        mergeFeedItems(taken({item("a", "Tue, 01 Dec 2026 12:00:00 GMT", {}, QStringLiteral("first")),
                              item("a", "Tue, 01 Dec 2026 11:00:00 GMT", {}, QStringLiteral("second"))}),
                       {}, kReference);
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->news.size(), 1u);
    EXPECT_EQ(merged->news.at("a").title, "second");
}

// Items without guid that share a link (a page of offers, a channel's home)
// are told apart by their titles and dates.
TEST(NewsMerge, ItemsWithoutGuidSharingALinkAreEachTheirOwn) {
    const auto unnamed = [](const char* title, const char* date) {
        RSSFields fields = item(QString(), QString::fromLatin1(date), {}, QString::fromLatin1(title));
        fields.insert(QStringLiteral("link"), QStringLiteral("https://www.norvane.example/ofertas"));
        return fields;
    };
    // Each case differs from the first item in one part of the identity only, which shows that
    // title and date each suffice to keep two items apart.
    const struct {
        const char* what;
        RSSFields second;
    } cases[] = {
        {"another title", unnamed("Datos al doble", "Tue, 01 Dec 2026 12:00:00 GMT")},
        {"another date", unnamed("Ofertas", "Tue, 01 Dec 2026 13:00:00 GMT")},
    };
    for (const auto& c : cases) {
        const std::vector<FeedItem> feed = taken({unnamed("Ofertas", "Tue, 01 Dec 2026 12:00:00 GMT"), c.second});
        const std::optional<MergedEntries> merged = mergeFeedItems(feed, {}, kReference);
        ASSERT_TRUE(merged) << c.what;
        EXPECT_EQ(merged->news.size(), 2u) << c.what;
        // The verdicts come in feed order, one for each item, and must agree with what the merge
        // does with the same arguments.
        EXPECT_EQ(itemVerdicts(feed, {}, kReference),
                  (std::vector<ItemVerdict>{ItemVerdict::Taken, ItemVerdict::Taken}))
            << c.what;
    }
}

// Entries stored when such an item was known by its link alone keep
// applying: the item whose title (and date) they hold keeps its flags and
// takes the entry's place; another item of that link starts unread.
TEST(NewsMerge, AnEntryStoredUnderTheLinkAloneStaysTheItemsOwn) {
    const QString link = QStringLiteral("https://www.norvane.example/ofertas");
    const auto unnamed = [&](const char* title, const char* date, const QString& category = {}) {
        RSSFields fields = item(QString(), QString::fromLatin1(date), category, QString::fromLatin1(title));
        fields.insert(QStringLiteral("link"), link);
        return fields;
    };
    // Imitates the older form, where the link itself is the guid and the map key. The entry is
    // marked read, so an item that inherits it can be recognised.
    const auto storedUnderLink = [&](const char* title, const QDateTime& date, bool installed = false,
                                     const QString& category = kNewsCategory) {
        NewsEntry entry = stored(link, true, installed, category);
        entry.link = link;
        entry.title = QString::fromLatin1(title);
        entry.pubDate = date;
        return entry;
    };
    // The same instant as noonText, two hours after 10:00. The match on date works only while the
    // two agree.
    const QDateTime noon = kReference.addSecs(7200);
    const char* const noonText = "Tue, 01 Dec 2026 12:00:00 GMT";
    // Dated after the reference (a new last date, or a first feed after an update of the application).
    {
        const MergedEntries before{{{link, storedUnderLink("Ofertas", noon)}}, {}};
        const std::optional<MergedEntries> merged =
            mergeFeedItems(taken({unnamed("Ofertas", noonText), unnamed("Datos al doble", noonText)}), before,
                           kReference.addSecs(-60));
        ASSERT_TRUE(merged);
        ASSERT_EQ(merged->news.size(), 2u);
        // The old key must go when the item takes its entry over, otherwise the same item would be
        // listed twice.
        EXPECT_FALSE(merged->news.contains(link));
        EXPECT_TRUE(merged->news.at(link + "\nOfertas\n" + noonText).read);
        EXPECT_FALSE(merged->news.at(link + "\nDatos al doble\n" + noonText).read);
    }
    // An update keeps its installed flag; one whose date moved is another item.
    {
        const QString category = QStringLiteral("update-favorites");
        const MergedEntries before{{}, {{link, storedUnderLink("Favoritos", noon, true, category)}}};
        const std::optional<MergedEntries> same =
            mergeFeedItems(taken({unnamed("Favoritos", noonText, category)}), before, kReference.addSecs(-60));
        ASSERT_TRUE(same);
        ASSERT_EQ(same->updates.size(), 1u);
        EXPECT_TRUE(same->updates.begin()->second.installed);
        // The title matches but 14:00 is not the stored 12:00, so the old entry is not taken over.
        // It stays under its link beside the new one, which makes two.
        const std::optional<MergedEntries> moved = mergeFeedItems(
            taken({unnamed("Favoritos", "Tue, 01 Dec 2026 14:00:00 GMT", category)}), before, kReference);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->updates.size(), 2u);
        EXPECT_FALSE(moved->updates.at(link + "\nFavoritos\nTue, 01 Dec 2026 14:00:00 GMT").installed);
    }
    // Undated: stored under its link, it is seen already.
    {
        // The stored date differs from this feed's arrival on purpose. An undated item has only
        // its arrival for a date, which changes from feed to feed, so here the title alone
        // decides.
        const MergedEntries before{{{link, storedUnderLink("Ofertas", kArrival.addDays(-5))}}, {}};
        const std::vector<FeedItem> feed = taken({unnamed("Ofertas", "pronto"), unnamed("Otra", "pronto")});
        EXPECT_EQ(itemVerdicts(feed, before, kReference),
                  (std::vector<ItemVerdict>{ItemVerdict::AlreadyStored, ItemVerdict::Taken}));
    }
}

// An undated item is new until its identity is stored; it never moves the
// date of the last feed taken.
TEST(NewsMerge, AnUndatedItemIsTakenOnceAndNothingNewIsNothing) {
    const std::vector<FeedItem> feed = taken({item("u", "soon"), item("old", "Mon, 30 Nov 2026 12:00:00 GMT")});
    const std::optional<MergedEntries> first = mergeFeedItems(feed, {}, kReference);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->news.size(), 1u);
    EXPECT_EQ(first->news.at("u").pubDate, kArrival);
    // Something was taken, yet there is no new last date. If the arrival counted, items dated
    // between the reference and 2 December 08:00 would be missed later.
    EXPECT_EQ(newestItemDate(feed, kReference), std::nullopt);

    MergedEntries read = *first;
    read.news.at("u").read = true;
    // With "u" stored and "old" before the reference nothing is taken, and the result is empty
    // rather than a copy of the stored entries.
    EXPECT_EQ(mergeFeedItems(feed, read, kReference), std::nullopt);
}

TEST(NewsStoredEntries, EntriesSurviveTheStoredFormAndBadRowsAreSkipped) {
    NewsEntries entries{{"u", stored("u", true, true, QStringLiteral("update-connections"))},
                        {"n", stored("n", false)}};
    entries.at("n").link = QStringLiteral("https://www.norvane.example/n");
    plist::Dictionary form = entriesToPlist(entries);
    // The flag is stored as the text "True", not as a plist boolean, so a reader of this form has
    // to compare strings.
    EXPECT_EQ(*form.at("n").find("validate")->asString(), "True");
    EXPECT_EQ(entriesFromPlist(form), entries);

    // A string where a dictionary belongs costs only that row; the other entries still read back
    // complete.
    form["broken"] = plist::Value("not an entry");
    EXPECT_EQ(entriesFromPlist(form), entries);
}

// Past the bound the newest entries are read, whatever their guids: the
// next store writes only what was read.
// Texts are stored plain and read back as they are; entries stored before
// hold the feed's markup, which reading removes.
TEST(NewsStoredEntries, TextsAreMadePlainOnlyWhenStoredWithMarkup) {
    NewsEntry plain = stored("p", false);
    // Both texts look like markup but are plain. Stripping them on each reading would damage them,
    // as the second half of the test shows.
    plain.title = QStringLiteral("x<y & z");
    plain.description = QStringLiteral("a<b and b>c &amp; d");
    NewsEntries entries{{"p", plain}};
    plist::Dictionary form = entriesToPlist(entries);
    EXPECT_EQ(entriesFromPlist(form).at("p"), plain);

    // Without this key the entry looks like one stored before texts were made plain, and reading
    // then strips it.
    form.at("p").asDictionary()->erase("plainText");
    const NewsEntry fromMarkup = entriesFromPlist(form).at("p");
    // The "<" opens a tag that is not closed, so everything after the "x" is lost.
    EXPECT_EQ(fromMarkup.title, QStringLiteral("x"));
    // "<b and b>" is taken for a tag and removed, which joins "a" to "c", and the entity becomes
    // "&".
    EXPECT_EQ(fromMarkup.description, QStringLiteral("ac & d"));
}

TEST(NewsStoredEntries, PastTheBoundTheNewestAreKept) {
    NewsEntries many;
    // Five over the bound, so exactly g00000 to g00004 have to go.
    const int total = static_cast<int>(kMaxStoredEntries) + 5;
    for (int i = 0; i < total; ++i) {
        // The guids sort as the dates do: the oldest come first.
        const QString guid = QStringLiteral("g%1").arg(i, 5, 10, QLatin1Char('0'));
        NewsEntry entry = stored(guid, false);
        // One minute apart, so the dates are distinct and which entries are the newest is never a
        // tie.
        entry.pubDate = kReference.addSecs(60 * i);
        many[guid] = entry;
    }
    const NewsEntries read = entriesFromPlist(entriesToPlist(many));
    EXPECT_EQ(read.size(), kMaxStoredEntries);
    // Written without padding, so it matches the newest key only while total - 1 has five digits.
    EXPECT_TRUE(read.contains(QStringLiteral("g%1").arg(total - 1)));
    // The oldest entry that still fits; the next line checks its neighbour just past the bound.
    EXPECT_TRUE(read.contains(QStringLiteral("g00005")));
    EXPECT_FALSE(read.contains(QStringLiteral("g00004")));
    EXPECT_FALSE(read.contains(QStringLiteral("g00000")));
}

TEST(NewsLists, FiltersUnreadCountsAndTheDateOrder) {
    // "a" keeps the date three days before the reference and the other two are moved after it. The
    // expected order a, c, b thus differs from the guid order of the map.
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
    // An unknown tag gives no filter instead of falling back to one, so the caller has to handle
    // that case.
    EXPECT_EQ(newsFilterOfTag(40), std::nullopt);
    EXPECT_TRUE(passes(rows[0], NewsFilter::Read));
    EXPECT_FALSE(passes(rows[0], NewsFilter::Unread));
    EXPECT_TRUE(passes(rows[1], NewsFilter::All));
}

TEST(NewsTabs, TheTabStaysOnlyWhileBothListsHoldUnreadRows) {
    // With unread rows in both lists the current tab stays, with unread rows in one list that
    // list's tab is chosen, and from the updates tab with none in either the news tab is chosen.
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

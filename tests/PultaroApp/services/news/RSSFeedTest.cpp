// The feed reader over the samples of the public RSS 2.0 and RSS 1.0
// specifications and hand-made feeds: prefixes, the header's end, images,
// duplicates, entity references, and the bounds that refuse a hostile feed.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "PultaroApp/services/news/RSSFeed.h"

namespace {

using pn::news::readRSSFeed;
using pn::news::RSSFeed;
using pn::news::RSSFields;

// The path is joined to PN_SOURCE_DIR at compile time, so the samples are found whatever directory
// the test runs in. A failed open marks the test as failed with the file's name but goes on with
// empty bytes, because a function that returns a value cannot use ASSERT; the caller then stops at
// its own check of the feed.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(PN_SOURCE_DIR "/tests/PultaroApp/services/news/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Every pair of `expected` is in `fields`; every name of `absent` is not.
void expectFields(const RSSFields& fields, const RSSFields& expected, const QStringList& absent = {}) {
    // The comparison goes one way: a field that is in neither list passes unnoticed, so a case
    // names just the fields it is about.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Presence is checked before the value because value() gives an empty string for a missing
        // key, and an expected empty field such as "image" would then pass without being there.
        // The ASSERT leaves this helper and not the calling test, which runs on.
        ASSERT_TRUE(fields.contains(it.key())) << qPrintable(it.key());
        EXPECT_EQ(fields.value(it.key()), it.value())
            << qPrintable(it.key()) << ": " << qPrintable(fields.value(it.key()));
    }
    for (const QString& name : absent) EXPECT_FALSE(fields.contains(name)) << qPrintable(name);
}

TEST(RSSFeedSamples, Rss2SampleReadsHeaderAndItemsInOrder) {
    pn::news::FeedReadError error;
    const auto feed = readRSSFeed(fixture("rss-2.0-sample.xml"), false, &error);
    ASSERT_TRUE(feed) << qPrintable(error.reason);
    EXPECT_EQ(feed->version, QStringLiteral("2.0"));
    EXPECT_FALSE(feed->isRdf);
    // "guid" occurs inside items, so finding it here would mean that item fields leak into the
    // header. "item" is named as absent because the item elements must not become a header field
    // of their own.
    expectFields(feed->headerItems, {{"title", "Liftoff News"},
                                     {"link", "http://liftoff.msfc.nasa.gov/"},
                                     {"pubDate", "Tue, 10 Jun 2003 04:00:00 GMT"},
                                     {"webMaster", "webmaster@example.com"}},
                 {"guid", "item"});
    // The count is asserted, not just expected: the lines below index up to newsItems[3], which
    // would read past the end of a shorter list.
    ASSERT_EQ(feed->newsItems.size(), 4u);
    expectFields(feed->newsItems[0],
                 {{"title", "Star City"},
                  {"description",
                   "How do Americans get ready to work with Russians aboard the International Space Station? They take "
                   "a crash course in culture, language and protocol at Russia's <a "
                   "href=\"http://howe.iki.rssi.ru/GCTC/gctc_e.htm\">Star City</a>."},
                  {"guid", "http://liftoff.msfc.nasa.gov/2003/06/03.html#item573"}});
    // Without normalisation an item keeps exactly what it has.
    expectFields(feed->newsItems[1], {{"pubDate", "Fri, 30 May 2003 11:06:42 GMT"}}, {"title", "link"});
    EXPECT_EQ(feed->newsItems[3].value("title"), QStringLiteral("Astronauts' Dirty Laundry"));
}

// In RSS 1.0 the items are siblings of the channel under the root element, whereas in RSS 2.0 they
// are inside the channel. The reader has to look in a different place by the kind of root, and
// this test holds it to that.
TEST(RSSFeedSamples, Rss1SampleTakesItemsFromTheRdfElement) {
    pn::news::FeedReadError error;
    const auto feed = readRSSFeed(fixture("rss-1.0-sample.xml"), false, &error);
    ASSERT_TRUE(feed) << qPrintable(error.reason);
    // The version is the fixed word "rdf" here, as this kind of root has no version attribute to
    // read. An rss root without the attribute gives an empty string instead, as the
    // EntityReferences case shows.
    EXPECT_EQ(feed->version, QStringLiteral("rdf"));
    EXPECT_TRUE(feed->isRdf);
    // A child element stands in the text by its name: the channel's image
    // is a reference without children, its items a sequence.
    expectFields(feed->headerItems, {{"title", "XML.com"}, {"image", ""}, {"items", "rdf:Seq"}}, {"imageurl"});
    ASSERT_EQ(feed->newsItems.size(), 2u);
    EXPECT_EQ(feed->newsItems[0].value("title"), QStringLiteral("Processing Inclusions with XSLT"));
    expectFields(feed->newsItems[1], {{"title", "Putting RDF to Work"},
                                      {"link", "http://xml.com/pub/2000/08/09/rdfdb/index.html"}});
}

TEST(RSSFeedSamples, NormalisedSampleGivesATitleAndLinkToTheUntitledItem) {
    // The second argument turns normalisation on. The same file read with false has no title or
    // link in its second item, so both values expected below come from the clean-up, while the
    // first item's own title must survive it.
    const auto feed = readRSSFeed(fixture("rss-2.0-sample.xml"), true);
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->newsItems.size(), 4u);
    expectFields(feed->newsItems[1], {{"title", "partial eclipse of the Sun"},
                                      {"link", "http://science.nasa.gov/headlines/y2003/30may_solareclipse.htm"}});
    EXPECT_EQ(feed->newsItems[0].value("title"), QStringLiteral("Star City"));
}

// One feed and what must come out of it. Header and item fields are compared as subsets, but the
// number of items and the version must match exactly.
struct ShapeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold nothing
    // but letters, digits and underscores.
    const char* name;
    const char* xml;
    RSSFields header;
    std::vector<RSSFields> items;  // each item's expected subset, in order
    QStringList absentFromHeader;
    QString version;
};

class RSSFeedShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(RSSFeedShapes, ReadAsExpected) {
    const ShapeCase& c = GetParam();
    pn::news::FeedReadError error;
    const auto feed = readRSSFeed(QByteArray(c.xml), false, &error);
    ASSERT_TRUE(feed) << qPrintable(error.reason);
    expectFields(feed->headerItems, c.header, c.absentFromHeader);
    // Must hold before the loop, which uses one index for both lists. It also catches surplus
    // items, which a comparison by subset would miss.
    ASSERT_EQ(feed->newsItems.size(), c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) expectFields(feed->newsItems[i], c.items[i]);
    EXPECT_EQ(feed->version, c.version);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RSSFeedShapes,
    testing::Values(
        ShapeCase{"RssPrefixes",
                  R"(<rss version="2.0"><rss:channel><rss:title>Noticias</rss:title>
                     <rss:item><rss:title>Uno</rss:title><rss:link>http://a/1</rss:link></rss:item>
                     </rss:channel></rss>)",
                  {{"title", "Noticias"}},
                  {{{"title", "Uno"}, {"link", "http://a/1"}}},
                  {"rss:title"},
                  "2.0"},
        ShapeCase{"RdfWithRssPrefixes",
                  R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:rss="http://purl.org/rss/1.0/">
                     <rss:channel><rss:title>Canal</rss:title></rss:channel>
                     <rss:item><rss:title>Dos</rss:title></rss:item><rss:image><rss:url>u</rss:url></rss:image>
                     <rss:item><rss:title>Tres</rss:title></rss:item></rdf:RDF>)",
                  {{"title", "Canal"}},
                  {{{"title", "Dos"}}, {{"title", "Tres"}}},
                  {},
                  "rdf"},
        ShapeCase{"HeaderStopsAtTheFirstItem",
                  R"(<rss version="2.0"><channel><title>T</title><item><title>I</title></item>
                     <copyright>late</copyright><item><title>J</title></item></channel></rss>)",
                  {{"title", "T"}},
                  {{{"title", "I"}}, {{"title", "J"}}},
                  {"copyright"},
                  "2.0"},
        ShapeCase{"ImageChildrenFlattened",
                  R"(<rss version="0.91"><channel><image><url>http://i/l.png</url><title>Logo</title>
                     <width>88</width></image></channel></rss>)",
                  {{"imageurl", "http://i/l.png"}, {"imagetitle", "Logo"}, {"imagewidth", "88"},
                   {"image", "urltitlewidth"}},
                  {},
                  {},
                  "0.91"},
        ShapeCase{"LastDuplicateWins",
                  R"(<rss version="2.0"><channel><title>first</title></channel>
                     <channel><title>second</title><title>third</title>
                     <item><title>old</title><title>new</title></item></channel></rss>)",
                  {{"title", "third"}},
                  {{{"title", "new"}}},
                  {},
                  "2.0"},
        ShapeCase{"EntityReferences",
                  R"(<rss><channel><item>
                     <title>Tom &amp; Jerry &lt;3 &quot;a&quot; &apos;b&apos; &lsquo;c&rsquo; caf&eacute; &#233;&#xE9; &nbsp</title>
                     <description><![CDATA[<b>raw</b> &amp;]]> and &gt;</description>
                     <category>a<br/>b</category>
                     </item></channel></rss>)",
                  {},
                  // XML's own references are read; HTML's names are left for the HTML step.
                  {{{"title", QString::fromUtf8("Tom & Jerry <3 \"a\" 'b' &lsquo;c&rsquo; caf&eacute; \u00e9\u00e9 &nbsp")},
                    {"description", "<b>raw</b> &amp; and >"},
                    {"category", "abrb"}}},
                  {},
                  ""},
        // RSS 0.91's own public document type is passed over, never fetched;
        // the HTML entities it would define stay as written.
        ShapeCase{"Rss091WithItsPublicDocumentType",
                  R"(<?xml version="1.0"?>
<!DOCTYPE rss PUBLIC "-//Netscape Communications//DTD RSS 0.91//EN" "http://127.0.0.1:1/rss-0.91.dtd">
<rss version="0.91"><channel><title>Noticias</title><language>es</language>
<item><title>Caf&eacute; &amp; datos</title><link>https://a.example/1</link></item></channel></rss>)",
                  {{"title", "Noticias"}, {"language", "es"}},
                  {{{"title", "Caf&eacute; & datos"}, {"link", "https://a.example/1"}}},
                  {},
                  "0.91"},
        ShapeCase{"SourceAttributes",
                  R"(<rss version="2.0"><channel>
                     <item><source url="http://x/rss?a=1&amp;b=2" homeUrl="http://x/">X</source></item>
                     <item><rss:source>Y</rss:source></item></channel></rss>)",
                  {},
                  {{{"source", "X"}, {"sourceRssUrl", "http://x/rss?a=1&b=2"}, {"sourceHomeUrl", "http://x/"}},
                   {{"source", "Y"}}},
                  {},
                  "2.0"}),
    [](const testing::TestParamInfo<ShapeCase>& each) { return std::string(each.param.name); });

// A missing attribute must leave no key at all, not an empty value. The shape cases compare
// subsets and would not notice extra keys on the item whose source has no attributes, so this is
// checked apart.
TEST(RSSFeedShapesExtra, SourceWithoutAttributesAddsNoAddresses) {
    const auto feed = readRSSFeed("<rss><channel><item><source>Y</source></item></channel></rss>", false);
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->newsItems.size(), 1u);
    EXPECT_FALSE(feed->newsItems[0].contains("sourceRssUrl"));
    EXPECT_FALSE(feed->newsItems[0].contains("sourceHomeUrl"));
}

// The items are empty, and they count all the same. At 7 bytes each, a hundred thousand of them
// make a feed of about 700 KB, so the number of items can be tested without a large body.
QByteArray itemsFeed(int count) {
    QByteArray xml = "<rss version=\"2.0\"><channel><title>t</title>";
    for (int i = 0; i < count; ++i) xml += "<item/>";
    return xml + "</channel></rss>";
}

// An input that must give no feed, with the words its reason must contain. The bytes are a
// QByteArray and not a plain literal because one case is generated by itemsFeed().
struct RefusalCase {
    const char* name;
    QByteArray bytes;
    const char* reason;  // part of the error ("" where the parser words it)
    // False unless a case says otherwise: broken XML and broken RSS must leave the flag clear, so
    // a caller can tell a damaged feed from a sound document of another kind.
    bool unreadFormat = false;  // XML of a format other than RSS
};

class RSSFeedRefusals : public testing::TestWithParam<RefusalCase> {};

// Each ends quickly, with no feed and a reason.
TEST_P(RSSFeedRefusals, AnswersNothingWithAReason) {
    const RefusalCase& c = GetParam();
    QElapsedTimer timer;
    timer.start();
    pn::news::FeedReadError error;
    // Normalisation is on, which must make no difference, since a refused feed has no items to
    // clean.
    EXPECT_FALSE(readRSSFeed(c.bytes, true, &error));
    // Needed beside the next check: every string contains the empty string, so for cases with the
    // reason "" this line alone proves that something was reported.
    EXPECT_FALSE(error.reason.isEmpty());
    EXPECT_TRUE(error.reason.contains(QLatin1String(c.reason))) << qPrintable(error.reason);
    EXPECT_EQ(error.unreadFormat, c.unreadFormat) << qPrintable(error.reason);
    // Real time, with a wide margin. It is there to catch input that makes the reader expand or
    // loop for long before it refuses.
    EXPECT_LT(timer.elapsed(), 5000);
}

// Nested entities, each ten times the one before: a is 10 characters, b is 100 and c is 1000, so
// three short declarations turn a title of 3 characters into 1000. The refusal must name the
// document type, not the size of the text.
const char* const kExpandingEntities = R"(<?xml version="1.0"?>
<!DOCTYPE rss [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<rss version="2.0"><channel><title>&c;</title></channel></rss>)";

// PublicDocumentTypeWithAnInternalSubset is the counterpart of the shape case
// Rss091WithItsPublicDocumentType: a public identifier alone is passed over, but the same
// declaration with entities in brackets is refused. The flag for another format is set for both
// Atom feeds, with and without a prefix, and for the html page. It stays clear for rss without a
// channel, which is the right format but incomplete.
INSTANTIATE_TEST_SUITE_P(
    Cases, RSSFeedRefusals,
    testing::Values(RefusalCase{"NotXml", "this is not a feed", ""},
                    RefusalCase{"Truncated", "<rss version=\"2.0\"><channel><item><title>cut", ""},
                    RefusalCase{"Atom",
                                "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>t</title>"
                                "<entry><title>e</title></entry></feed>",
                                "an Atom feed", true},
                    RefusalCase{"AtomWithAPrefix",
                                "<a:feed xmlns:a=\"http://www.w3.org/2005/Atom\"><a:entry/></a:feed>", "an Atom feed",
                                true},
                    RefusalCase{"NeitherRssNorRdf", "<html><body>Portal</body></html>",
                                "root element is \"html\"", true},
                    RefusalCase{"RssWithoutChannel", "<rss version=\"2.0\"><item/></rss>",
                                "RSSCreateHeaderDictionaryFailed"},
                    RefusalCase{"DocumentType", kExpandingEntities, "document type"},
                    RefusalCase{"PublicDocumentTypeWithAnInternalSubset",
                                "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
                                "\"rss-0.91.dtd\" [<!ENTITY e \"x\">]><rss version=\"0.91\"><channel>"
                                "<title>&e;</title></channel></rss>",
                                "document type"},
                    RefusalCase{"HundredThousandItems", itemsFeed(100000), "more than"}),
    [](const testing::TestParamInfo<RefusalCase>& each) { return std::string(each.param.name); });

// References are looked for over a short stretch: a text of nothing but "&"
// (a title made HTML by a normalised item too) reads in linear time. A
// quadratic read of a megabyte would take hours; the bound leaves room for a
// sanitizer build on a loaded machine.
TEST(RSSFeedBounds, AmpersandsThroughoutReadQuickly) {
    const QByteArray ampersands(1024 * 1024, '&');
    // The single semicolon stands after 1,048,576 ampersands. A search for the end of a reference
    // that ran on to it from each "&" would take about half a million million steps. The ";x" also
    // adds the 2 characters counted in the expected size below. Bare ampersands are not
    // well-formed XML, so the test needs the reader to keep them as text.
    const QByteArray xml = "<rss><channel><item><title>" + ampersands + ";x</title></item></channel></rss>";
    QElapsedTimer timer;
    timer.start();
    const auto feed = readRSSFeed(xml, true);
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->newsItems.size(), 1u);
    // Without a description the long title became it, kept whole.
    EXPECT_EQ(feed->newsItems[0].value("description").size(), ampersands.size() + 2);
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(RSSFeedBounds, AcceptsExactlyTheBounds) {
    // The limit itself is still accepted, so the comparison in the reader must be "more than" and
    // not "at least". The refused feed of 100000 items covers the other side.
    const auto feed = readRSSFeed(itemsFeed(pn::news::kMaxFeedItems), false);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->newsItems.size(), size_t(pn::news::kMaxFeedItems));
}

}  // namespace

// The clean-up of one news item: where a missing title or link comes from,
// a long title without description, and titles written in HTML made plain.
#include <gtest/gtest.h>

#include "PultaroApp/services/news/RSSItemNormalizer.h"

namespace {

using pn::news::RSSFields;

// One item before and after the clean-up. A field that matters but is not listed in expected goes
// unchecked, so each case lists what it is about.
struct NormaliseCase {
    const char* name;
    RSSFields item;
    RSSFields expected;  // the fields after, each compared
};

class RSSItemNormalizer : public testing::TestWithParam<NormaliseCase> {};

TEST_P(RSSItemNormalizer, CleansTheItem) {
    const NormaliseCase& c = GetParam();
    // normalizeRSSItem() changes the item in place and the parameter is const, so the test works
    // on a copy.
    RSSFields item = c.item;
    pn::news::normalizeRSSItem(item);
    // value() gives an empty string for a missing key, so an expected "" holds whether the field
    // is empty or absent.
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
        EXPECT_EQ(item.value(it.key()), it.value()) << qPrintable(it.key());
}

// The text has 61 characters, above the length at which a title without description is moved. Its
// first 50 characters, used by a case below, end inside the word "partir" and stay a title.
const QString kSixtyCharacters = QStringLiteral("Nuevas tarifas de datos para toda la region a partir de junio");

// The length limit is inclusive: 50 characters stay, 61 move to the description and leave a title
// cut at the end of a word with "..." added. A title made from the description's first words gets
// the dots even when there are fewer than five, so "d" gives "d...". The title "&nbsp;" shows the
// order of steps: references are decoded and blanks trimmed first, and the result then counts as
// missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RSSItemNormalizer,
    testing::Values(
        NormaliseCase{"TitleFromTheFirstTagOfTheDescription",
                      {{"title", ""}, {"description", "Read <b>more</b> about it"}},
                      {{"title", "more"}, {"description", "Read <b>more</b> about it"}, {"link", ""}}},
        NormaliseCase{"TitleFromTheFirstFiveWordsWhenNoTagHoldsText",
                      {{"description", "  one two three four five six seven  "}},
                      {{"title", "one two three four five..."}, {"description", "one two three four five six seven"}}},
        NormaliseCase{"NothingGivesUntitled", {}, {{"title", "Untitled"}, {"description", ""}, {"link", ""}}},
        NormaliseCase{"LinkFromTheDescriptionsAnchor",
                      {{"title", " Hi "}, {"link", "  "},
                       {"description", "See <a href=\"http://ex.com/a?b=1\">this</a> and <a href=\"http://other\">x</a>"}},
                      {{"title", "Hi"}, {"link", "http://ex.com/a?b=1"}}},
        NormaliseCase{"GivenLinkIsTrimmedAndKept",
                      {{"title", "Hi"}, {"link", " http://given/ "}, {"description", "<a href=\"http://other\">x</a>"}},
                      {{"link", "http://given/"}}},
        NormaliseCase{"TitleMarkupRemoved",
                      {{"title", " <b>Big</b> news "}, {"description", "d"}},
                      {{"title", "Big news"}}},
        NormaliseCase{"LongTitleWithoutDescriptionMovesThere",
                      {{"title", kSixtyCharacters}},
                      {{"title", "Nuevas tarifas de datos para toda la..."}, {"description", kSixtyCharacters}}},
        NormaliseCase{"FiftyCharacterTitleStays",
                      {{"title", kSixtyCharacters.left(50)}},
                      {{"title", kSixtyCharacters.left(50).trimmed()}, {"description", ""}}},
        NormaliseCase{"LongTitleWithDescriptionStays",
                      {{"title", kSixtyCharacters}, {"description", "d"}},
                      {{"title", kSixtyCharacters}, {"description", "d"}}},
        NormaliseCase{"ReferencesInTheTitleGiveAPlainTitle",
                      {{"title", "Caf&eacute; &amp; m&aacute;s &#8212; hoy"}, {"description", "d"}},
                      {{"title", QString::fromUtf8("Caf\u00e9 & m\u00e1s \u2014 hoy")}}},
        NormaliseCase{"ATitleOfBlanksIsMadeFromTheDescription",
                      {{"title", "&nbsp;"}, {"description", "d"}},
                      {{"title", "d..."}}}),
    [](const testing::TestParamInfo<NormaliseCase>& each) { return std::string(each.param.name); });

}  // namespace

// What the finder asks the catalog for the user's choices, and how the
// finder looks in each region.
#include <gtest/gtest.h>

#include "PultaroApp/services/hotspots/ui/HotspotFinderQueries.h"
#include "PultaroApp/services/hotspots/ui/HotspotFinderRegion.h"

using namespace pn::hotspots;

namespace {

// Reads the literal as UTF-8, so that "Café" keeps its accent, and gives the optional the query's
// clauses are compared with.
std::optional<QString> some(const char* text) { return QString::fromUtf8(text); }

struct SearchCase {
    const char* what;
    FinderChoice choice;
    bool isUK;
    HotspotQuery expected;
};

// Compares clause by clause, so a failure names the clause that differs, and the checks go on
// after the first difference.
void expectSameQuery(const HotspotQuery& made, const HotspotQuery& expected) {
    EXPECT_EQ(made.nameContains, expected.nameContains);
    EXPECT_EQ(made.nameLike, expected.nameLike);
    EXPECT_EQ(made.state, expected.state);
    EXPECT_EQ(made.city, expected.city);
    EXPECT_EQ(made.type, expected.type);
    EXPECT_EQ(made.zipContains, expected.zipContains);
    EXPECT_EQ(made.zipEquals, expected.zipEquals);
    EXPECT_EQ(made.sortByCity, expected.sortByCity);
}

TEST(HotspotFinderQueriesTest, SearchClausesFollowTheChoices) {
    // The query for no choice at all: no filter, but sorted by city. The cases below that choose
    // no city start from it.
    HotspotQuery everything;
    everything.sortByCity = true;

    HotspotQuery typedName = everything;
    typedName.nameContains = some("cafe");

    // Starts from a fresh query and not from the one above, because choosing a city must leave the
    // sort by city unset.
    HotspotQuery chosen;
    chosen.state = some("Jalisco");
    chosen.city = some("Guadalajara");
    chosen.type = some("Café");
    chosen.zipEquals = some("44100");

    HotspotQuery ukPostcode = everything;
    ukPostcode.zipContains = some("SW1");

    // A choice is written as name, state, city, type, zip code picked and zip code typed. The last
    // two may both be filled: with "44100" picked and "SW1" typed, the gb case must take "SW1" as
    // a contained text, and the other must take "44100" as an equal one.
    const SearchCase cases[] = {
        {"nothing chosen lists every hotspot, by city", {}, false, everything},
        {"blank fields filter nothing", {QStringLiteral("   "), {}, {}, {}, {}, QStringLiteral(" ")}, false, everything},
        {"typed name, trimmed", {QStringLiteral(" cafe "), {}, {}, {}, {}, {}}, false, typedName},
        {"every pop-up chosen, a chosen city keeps the order",
         {{}, some("Jalisco"), some("Guadalajara"), some("Café"), some("44100"), QStringLiteral("SW1")}, false, chosen},
        {"gb: the field's text, never the pop-up", {{}, {}, {}, {}, some("44100"), QStringLiteral("SW1")}, true,
         ukPostcode},
        {"gb: a blank field filters nothing", {{}, {}, {}, {}, {}, QString()}, true, everything},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameQuery(searchQuery(c.choice, c.isUK), c.expected);
    }
}

// Quick find passes its text on with the wildcard untouched, as a pattern for the whole name. It
// sets neither the contained name nor the sort by city, and text made of spaces alone gives a
// query without filters.
TEST(HotspotFinderQueriesTest, QuickFindMatchesTheWholeNameOrLiftsTheFilter) {
    const HotspotQuery pattern = quickFindQuery(QStringLiteral("Caf* Central"));
    EXPECT_EQ(pattern.nameLike, some("Caf* Central"));
    EXPECT_FALSE(pattern.nameContains);
    EXPECT_FALSE(pattern.sortByCity);
    EXPECT_TRUE(quickFindQuery(QStringLiteral("  ")).isEmpty());
}

// The state's narrowing leaves out type and city even when both are chosen, so the city list is
// not cut down by the city picked from it. The zip codes take all three.
TEST(HotspotFinderQueriesTest, NarrowingTakesTheChosenStateTypeAndCity) {
    const FinderChoice choice{QStringLiteral("ignored"), some("Jalisco"), some("Zapopan"), some("Hotel"), some("45000"),
                              {}};
    const HotspotNarrowing byState = stateNarrowing(choice);
    EXPECT_EQ(byState.state, some("Jalisco"));
    EXPECT_FALSE(byState.type || byState.city);
    const HotspotNarrowing zips = zipcodeNarrowing(choice);
    EXPECT_EQ(zips.state, some("Jalisco"));
    EXPECT_EQ(zips.type, some("Hotel"));
    EXPECT_EQ(zips.city, some("Zapopan"));
}

TEST(HotspotFinderRegionTest, TitlesAndControlsByRegion) {
    // Zone and subzone both count: "dax/es" and "dax/tarvo" share their three text keys but differ
    // in the flags. The rovidu and zodazo zones use the dax keys, while kyrauk has its own service
    // name and title keys without a zone prefix.
    const struct {
        FinderRegion region;
        FinderLook expected;
    } cases[] = {
        {{"latam", "mx"},
         {"latam.service.wifi.name", "latam.wifi.hotspots.title.coverage.list",
          "latam.wifi.hotspots.otrotitle.zones", false, false, false, false}},
        {{"kyrauk", "gb"},
         {"kyrauk.service.wifi.name", "wifi.hotspots.title.coverage.list", "wifi.hotspots.otrotitle.zones", true,
          false, true, true}},
        {{"dax", "es"},
         {"dax.service.wifi.name", "dax.wifi.hotspots.title.coverage.list", "dax.wifi.hotspots.otrotitle.zones",
          false, true, false, false}},
        {{"rovidu", "de"},
         {"dax.service.wifi.name", "dax.wifi.hotspots.title.coverage.list", "dax.wifi.hotspots.otrotitle.zones",
          false, false, true, true}},
        {{"dax", "tarvo"},
         {"dax.service.wifi.name", "dax.wifi.hotspots.title.coverage.list", "dax.wifi.hotspots.otrotitle.zones",
          false, false, true, true}},
        {{"zodazo", "cz"},
         {"dax.service.wifi.name", "dax.wifi.hotspots.title.coverage.list", "dax.wifi.hotspots.otrotitle.zones",
          false, false, false, true}},
    };
    for (const auto& c : cases) {
        // Names the region in a failure, since the rows of the table have no label of their own.
        SCOPED_TRACE(qPrintable(c.region.zone + u'/' + c.region.subzone));
        EXPECT_EQ(finderLook(c.region), c.expected);
    }
}

}  // namespace

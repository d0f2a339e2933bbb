// Reading hotspot-list files: the country rule, the date, states, cities and
// hotspots at any depth, the child rules, what is left out, and the bounds.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/services/hotspots/HotspotListParser.h"

using namespace pn::hotspots;
using Outcome = HotspotListRead::Outcome;

namespace {

// Reads a list given as text, for the subzone "mx" unless told otherwise. The string's bytes are
// passed on unchanged, which lets the encoding test hand over bytes that are not UTF-8.
HotspotListRead parse(const std::string& xml, const QString& subzone = QStringLiteral("mx")) {
    return parseHotspotList(QByteArray::fromStdString(xml), subzone);
}

// Wraps the countries in a complete document. It declares no encoding, so a test of encodings has
// to write its own root element.
std::string list(const std::string& countries, const std::string& date = "2011-3-7") {
    return "<?xml version=\"1.0\"?><hotspot-list date=\"" + date + "\">" + countries + "</hotspot-list>";
}

std::string country(const std::string& code, const std::string& body = "") {
    return "<country code=\"" + code + "\" name=\"x\">" + body + "</country>";
}

// The name goes in as raw markup, not escaped, so a test can put child elements inside it.
std::string hotspot(const std::string& name) { return "<hotspot><name>" + name + "</name></hotspot>"; }

// The list as "state/city: hotspot, hotspot" lines, one per city.
QStringList outline(const HotspotList& list) {
    // A city without hotspots would still give a line, "S/C: ", while a state without cities gives
    // none. Comparing outlines therefore also shows cities that were kept though empty, and two
    // cities of the same name appear as two lines.
    QStringList lines;
    for (const ListedState& state : list.states) {
        for (const ListedCity& city : state.cities) {
            QStringList names;
            for (const ListedHotspot& h : city.hotspots) names << h.name;
            lines << state.name + u'/' + city.name + QStringLiteral(": ") + names.join(QStringLiteral(", "));
        }
    }
    return lines;
}

}  // namespace

// Only a date of three parts joined by hyphens is turned around and padded: "2011-3-7" has the
// parts 2011, 3 and 7 and becomes "07/03/2011". Two parts, four parts or slashes leave the text as
// it came.
TEST(HotspotListDate, IsShownDayMonthYearWithTwoDigitsOrKeptAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"2011-3-7", "07/03/2011"},   {"2011-03-07", "07/03/2011"}, {"2011-12-25", "25/12/2011"},
        {"2011/03/07", "2011/03/07"}, {"2011-03", "2011-03"},       {"2011-3-7-1", "2011-3-7-1"},
    };
    for (const auto& [written, shown] : cases)
        EXPECT_EQ(shownHotspotListDate(QString::fromLatin1(written)), QString::fromLatin1(shown)) << written;
}

// The lower-case code is tried first and must match exactly one country; failing that, the
// upper-case code must. "Mx" equals neither "mx" nor "MX", so it is the wrong country. Two "mx"
// fail the first try, and a single "MX" beside them then passes the second.
TEST(HotspotListCountry, ExactlyOneCountryOfTheSubzoneInLowerOrElseUpperCase) {
    struct Case {
        std::string countries;
        const char* subzone;
        Outcome outcome;
    };
    // Only the outcome matters here. The hotspots stand outside any state, and one accepted list
    // has empty countries, so a list can be read successfully without yielding a hotspot.
    const Case cases[] = {
        {country("mx", hotspot("A")), "mx", Outcome::Read},
        {country("GB", hotspot("A")), "gb", Outcome::Read},
        {country("ar", hotspot("A")), "mx", Outcome::WrongCountry},
        {country("Mx", hotspot("A")), "mx", Outcome::WrongCountry},
        {country("mx") + country("mx"), "mx", Outcome::WrongCountry},
        // Two in lower case are not one; one in upper case then is.
        {country("mx") + country("mx") + country("MX"), "mx", Outcome::Read},
        {"", "mx", Outcome::WrongCountry},
    };
    for (const Case& c : cases) {
        const HotspotListRead read = parse(list(c.countries), QString::fromLatin1(c.subzone));
        EXPECT_EQ(read.outcome, c.outcome) << c.countries;
        // A refusal has to come with an explanation.
        if (c.outcome == Outcome::WrongCountry) {
            EXPECT_FALSE(read.problem.isEmpty());
        }
    }
}

TEST(HotspotListStructure, ReadsStatesCitiesAndHotspotsAtAnyDepthAndKeepsSameNamedCitiesApart) {
    // The path is built from the source directory given at compile time, so the test does not
    // depend on the directory it is run from.
    QFile file(QStringLiteral(PN_SOURCE_DIR "/tests/PultaroApp/services/hotspots/fixtures/hotspot-list-latam-mx.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const HotspotListRead read = parseHotspotList(file.readAll(), QStringLiteral("mx"));
    ASSERT_EQ(read.outcome, Outcome::Read) << read.problem.toStdString();
    EXPECT_EQ(read.list.date, QStringLiteral("2011-3-7"));
    EXPECT_EQ(read.list.shownDate, QStringLiteral("07/03/2011"));
    // San Pedro stands under both Nuevo León and Coahuila and must give two cities, each with its
    // own hotspot. Merging cities by name alone would join them.
    EXPECT_EQ(outline(read.list), (QStringList{
                                      QStringLiteral("Ciudad de México/Cuauhtémoc: Café Central, Hotel Señorial"),
                                      QStringLiteral("Ciudad de México/Coyoacán: Librería Jardín"),
                                      QStringLiteral("Nuevo León/Monterrey: Café Barrio Antiguo"),
                                      QStringLiteral("Nuevo León/San Pedro: Aeropuerto Terminal B"),
                                      QStringLiteral("Coahuila/San Pedro: Plaza Mayor"),
                                      QStringLiteral("Jalisco/Guadalajara: Mercado San Juan de Dios"),
                                  }));
    // Two hotspots in Cuauhtémoc and one in each of the five other cities make seven.
    EXPECT_EQ(read.list.hotspotCount(), 7);
    EXPECT_TRUE(read.list.skipped.isEmpty());
}

// When an inner city closes, the outer one counts again: "c" follows Inner and still belongs to C.
// State T, though written inside S, stands as a state of its own. A hotspot after the last city of
// a state, or after the last state, has no place and does not appear in the outline.
TEST(HotspotListStructure, NestedElementsBelongToTheNearestStateAndCityAboveThem) {
    const HotspotListRead read = parse(list(country(
        "mx", "<state name=\"S\"><city name=\"C\">" + hotspot("a") +
                  "<group><city name=\"Inner\"><block>" + hotspot("b") + "</block></city></group>" + hotspot("c") +
                  "</city><zone><state name=\"T\"><city name=\"C\">" + hotspot("d") + "</city></state></zone>" +
                  hotspot("outside any city") + "</state>" + hotspot("outside any state"))));
    ASSERT_EQ(read.outcome, Outcome::Read);
    EXPECT_EQ(outline(read.list), (QStringList{QStringLiteral("S/C: a, c"), QStringLiteral("S/Inner: b"),
                                               QStringLiteral("T/C: d")}));
}

// Repeated children are not treated alike: the last address wins, but the first name, zip code and
// type do. The address is also trimmed, so " new street " becomes "new street".
TEST(HotspotListStructure, TakesTheChildrenEachByItsOwnRule) {
    const HotspotListRead read = parse(list(country(
        "mx", "<state name=\"S\"><city name=\"C\">"
              "<hotspot><name>First</name><name>Second</name>"
              "<address>old street</address><address> new street </address>"
              "<zipcode>111</zipcode><zipcode>222</zipcode><type>Hotel</type><type>Café</type></hotspot>"
              "<hotspot><name>Bare</name></hotspot>"
              "</city></state>")));
    ASSERT_EQ(read.outcome, Outcome::Read);
    const auto& hotspots = read.list.states.at(0).cities.at(0).hotspots;
    ASSERT_EQ(hotspots.size(), 2u);
    EXPECT_EQ(hotspots[0].name, QStringLiteral("First"));
    EXPECT_EQ(hotspots[0].address, QStringLiteral("new street"));  // the last
    EXPECT_EQ(hotspots[0].provider, std::nullopt);
    EXPECT_EQ(hotspots[0].zipcode, QStringLiteral("111"));  // the first
    EXPECT_EQ(hotspots[0].type, QStringLiteral("Hotel"));
    // An absent address or provider is an empty optional, while an absent zip code or type is an
    // empty string. Code that uses these fields has to test them differently.
    EXPECT_EQ(hotspots[1].address, std::nullopt);
    EXPECT_EQ(hotspots[1].zipcode, QString());
    EXPECT_EQ(hotspots[1].type, QString());
}

// A state or city without a name takes the name of the one before it. Only when none came before
// is it left out, together with what it holds. The nameless city after C thus becomes a second
// city C, kept apart from the first, and the nameless state after S becomes another S.
TEST(HotspotListStructure, LeavesOutNamelessHotspotsAndAFirstNamelessStateOrCityAndSaysSo) {
    const HotspotListRead read = parse(list(country(
        "mx", "<state>" + std::string("<city name=\"Lost\">") + hotspot("in nameless state") + "</city></state>" +
                  "<state name=\"S\"><city>" + hotspot("in nameless first city") + "</city>" +
                  "<city name=\"C\"><hotspot><address>no name</address></hotspot>" + hotspot("  ") + hotspot("kept") +
                  "</city><city>" + hotspot("in a city named after the one before") + "</city></state>" +
                  "<state><city name=\"D\">" + hotspot("in a state named after the one before") + "</city></state>")));
    ASSERT_EQ(read.outcome, Outcome::Read);
    EXPECT_EQ(outline(read.list),
              (QStringList{QStringLiteral("S/C: kept"), QStringLiteral("S/C: in a city named after the one before"),
                           QStringLiteral("S/D: in a state named after the one before")}));
    // The hotspots inside the dropped state and city are not counted on their own. The other two
    // are the hotspot with only an address and the one whose name is blank.
    EXPECT_EQ(read.list.skipped.size(), 4);  // the state, the city, two hotspots
    EXPECT_EQ(read.list.skippedCount, 4);
}

TEST(HotspotListStructure, NamesTheFirstElementsLeftOutAndCountsTheRest) {
    std::string nameless;
    // Five more nameless hotspots than may be named. The list of skipped elements must stop at its
    // limit while skippedCount goes on, and the good hotspot after them must still be read.
    for (int i = 0; i < kMaximumNamedSkips + 5; ++i) nameless += "<hotspot/>";
    const HotspotListRead read =
        parse(list(country("mx", "<state name=\"S\"><city name=\"C\">" + nameless + hotspot("kept") + "</city></state>")));
    ASSERT_EQ(read.outcome, Outcome::Read);
    EXPECT_EQ(read.list.hotspotCount(), 1);
    EXPECT_EQ(read.list.skipped.size(), kMaximumNamedSkips);
    EXPECT_EQ(read.list.skippedCount, kMaximumNamedSkips + 5);
}

// The encodings themselves are the bounded document's; a list is read in the
// one it declares.
TEST(HotspotListEncoding, ReadsTheEncodingTheListDeclares) {
    // The byte E9 is "é" in both ISO-8859-1 and windows-1252, so one body serves both. On its own
    // before "<" it is not valid UTF-8, so reading "Café" shows that the declaration was followed.
    const std::string latin1Body =
        country("mx", "<state name=\"S\"><city name=\"C\"><hotspot><name>Caf\xE9</name></hotspot></city></state>");
    for (const char* declared : {"ISO-8859-1", "windows-1252"}) {
        // The root is written by hand because the declaration must name the encoding. It has no
        // date, which does not keep the list from being read.
        const HotspotListRead read = parse(std::string("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>" +
                                           "<hotspot-list>" + latin1Body + "</hotspot-list>");
        ASSERT_EQ(read.outcome, Outcome::Read) << declared << ": " << read.problem.toStdString();
        EXPECT_EQ(outline(read.list), QStringList{QStringLiteral("S/C: Café")}) << declared;
    }
    // An encoding that is not supported makes the list unreadable instead of being guessed at, and
    // the problem must name it.
    const HotspotListRead other =
        parse("<?xml version=\"1.0\" encoding=\"shift_jis\"?><hotspot-list>" + latin1Body + "</hotspot-list>");
    EXPECT_EQ(other.outcome, Outcome::Unreadable);
    EXPECT_TRUE(other.problem.contains(QStringLiteral("shift_jis"))) << other.problem.toStdString();
}

TEST(HotspotListBounds, RefusesWhatNoHotspotListHolds) {
    std::string many;
    // The "<=" makes one element more than the limit. They have no names and stand in no city, so
    // the limit has to count the elements met, not the hotspots kept.
    for (int i = 0; i <= kMaximumListHotspots; ++i) many += "<hotspot/>";
    std::string pieces;  // each piece within the bound, together far beyond it
    // Three pieces of 2000 characters make a text of 6000. The length has to be checked on the
    // text gathered so far, since no single piece is too long.
    for (int i = 0; i < 3; ++i) pieces += "<b>" + std::string(2000, 'a') + "</b>";
    const std::pair<const char*, std::string> cases[] = {
        {"an entity", "<!DOCTYPE l [<!ENTITY e \"x\">]>" + list(country("mx", hotspot("&e;")))},
        {"not XML", "<hotspot-list><country code=\"mx\">"},
        {"too many hotspots", list(country("mx", many))},
        {"a too long text in pieces", list(country("mx", hotspot(pieces)))},
        {"a too long address in pieces", list(country("mx", "<hotspot><name>a</name><address>" + pieces +
                                                                "</address></hotspot>"))},
    };
    for (const auto& [what, xml] : cases) {
        const HotspotListRead read = parse(xml);
        EXPECT_EQ(read.outcome, Outcome::Unreadable) << what;
        EXPECT_FALSE(read.problem.isEmpty()) << what;
    }
}

TEST(HotspotListBounds, AStoppedReadAnswersNoHotspots) {
    // The flag is already set when the read begins, so it must end without a result. A stopped
    // read has no outcome of its own: it is Unreadable with an empty list.
    const std::atomic<bool> stop{true};
    const HotspotListRead read = parseHotspotList(
        QByteArray::fromStdString(list(country("mx", "<state name=\"S\"><city name=\"C\">" + hotspot("a") +
                                                         "</city></state>"))),
        QStringLiteral("mx"), &stop);
    EXPECT_EQ(read.outcome, Outcome::Unreadable);
    EXPECT_TRUE(read.list.states.empty());
}

TEST(HotspotListBounds, AFileTooLargeOrMissingIsUnreadableAndNamed) {
    QTemporaryDir dir;
    QFile large(dir.filePath(QStringLiteral("large.xml")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte above the limit is enough to be refused. Only the size matters, so the file needs
    // no real content.
    ASSERT_TRUE(large.resize(kMaximumListFileSize + 1));  // sparse: nothing is written
    large.close();
    // The second path is never created. Both failures must name the path, so that the user can
    // tell which file is meant.
    for (const QString& path : {large.fileName(), dir.filePath(QStringLiteral("missing.xml"))}) {
        const HotspotListRead read = readHotspotList(path, QStringLiteral("mx"));
        EXPECT_EQ(read.outcome, Outcome::Unreadable) << path.toStdString();
        EXPECT_TRUE(read.problem.contains(path)) << read.problem.toStdString();
    }
}

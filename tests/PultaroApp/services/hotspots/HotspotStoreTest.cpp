// The hotspot store: folding and patterns, a list written into a new store
// that replaces the old one only when complete, and the finder's questions
// (filter lists, searches) answered with bound values.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/services/hotspots/HotspotInfo.h"
#include "PultaroApp/services/hotspots/HotspotListParser.h"
#include "PultaroApp/services/hotspots/HotspotSearchText.h"
#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsStore.h"

using namespace pn::hotspots;
namespace store = pn::hotspotstore;

namespace {

// One hotspot: name, state, city, then type and zip code when given.
struct Spot {
    std::string name, state, city, type, zip;
};

// Builds the list by writing XML and parsing it, so the store receives what a real list file would
// give. The values go in unescaped and must not contain "&" or "<". An empty type or zip code is
// written as an empty element, not left out.
HotspotList listOf(const std::vector<Spot>& spots) {
    std::string body;
    for (const Spot& s : spots) {
        // One state and city element per hotspot, as lists often are.
        body += "<state name=\"" + s.state + "\"><city name=\"" + s.city + "\"><hotspot><name>" + s.name +
                "</name><type>" + s.type + "</type><zipcode>" + s.zip + "</zipcode></hotspot></city></state>";
    }
    const std::string xml = "<hotspot-list date=\"2012-1-2\"><country code=\"mx\">" + body + "</country></hotspot-list>";
    HotspotListRead read = parseHotspotList(QByteArray::fromStdString(xml), QStringLiteral("mx"));
    EXPECT_EQ(read.outcome, HotspotListRead::Outcome::Read) << read.problem.toStdString();
    return read.list;
}

QStringList names(const std::vector<HotspotRow>& rows) {
    QStringList list;
    for (const HotspotRow& row : rows) list << row.name;
    return list;
}

class HotspotStoreTest : public ::testing::Test {
  protected:
    // Replaces the store at path and opens it. The old connection is closed first and a new one
    // opened afterwards, because the list is written into a new store that takes the place of the
    // old, and a connection made earlier would not belong to it.
    void fill(const std::vector<Spot>& spots) {
        db.reset();
        QString error;
        ASSERT_TRUE(store::replaceStoreWithList(path, listOf(spots), &error)) << error.toStdString();
        auto opened = store::openStore(path);
        ASSERT_TRUE(opened.database) << opened.error.toStdString();
        db = std::move(opened.database);
    }
    // Needs an open store, so fill() or an explicit open must come first.
    QStringList find(HotspotQuery query) { return names(store::search(*db, query)); }

    // The order of these members matters. The path is computed from dir, so dir comes first; db
    // comes last, so that it is closed before the temporary directory is removed.
    QTemporaryDir dir;
    QString path = store::storePath(dir.path());
    std::unique_ptr<objectstore::Database> db;
};

// Chosen for near misses: two cities called San Pedro in different states, the types Hotel and
// Hotels, a zip code used twice, a hotspot with neither type nor zip code, and a name holding both
// "%" and "_", which are wildcards in SQL.
const std::vector<Spot> kMexico = {
    {"Café Central", "Ciudad de México", "Cuauhtémoc", "Cafetería", "06050"},
    {"Hotel Señorial", "Ciudad de México", "Cuauhtémoc", "Hotel", "06500"},
    {"Gran Hotels Inn", "Ávila", "Centro", "Hotels", "A1"},
    {"Aeropuerto", "Nuevo León", "San Pedro", "Aeropuerto", "A1"},
    {"Plaza Mayor", "Coahuila", "San Pedro", "", ""},
    {"50% Off_Outlet", "Baja California", "Tijuana", "Tienda", "B2"},
};

}  // namespace

TEST(HotspotSearchText, FoldsAccentsAndCaseAndMakesBoundPatterns) {
    const std::pair<const char*, const char*> folds[] = {
        {"Café Central", "cafe central"}, {"ÁVILA", "avila"}, {"Ñandú", "nandu"},
        {"ÜBER", "uber"},                {"Ångström", "angstrom"},
    };
    for (const auto& [text, folded] : folds)
        EXPECT_EQ(foldForSearch(QString::fromUtf8(text)), QString::fromUtf8(folded)) << text;
    // The typed "*" and "?" become the SQL wildcards "%" and "_". A typed "%", "_" or backslash
    // gets a backslash before it, so that it stands for itself: 50% becomes 50\%. Quotes stay as
    // they are, because the pattern is bound as a value and is not part of the statement. Case is
    // folded too, so "Caf*" gives "caf%".
    const std::pair<const char*, const char*> patterns[] = {
        {"Caf*", "caf%"}, {"h?tel", "h_tel"}, {"50%", "50\\%"}, {"a_b", "a\\_b"}, {"x\\y", "x\\\\y"},
        {"' OR 1=1 --", "' or 1=1 --"},
    };
    for (const auto& [typed, pattern] : patterns)
        EXPECT_EQ(likePattern(QString::fromUtf8(typed)), QString::fromUtf8(pattern)) << typed;
}

TEST_F(HotspotStoreTest, SearchesIgnoreCaseAndAccentsAndTakeTypedTextLiterallyButForWildcards) {
    fill(kMexico);
    struct Case {
        HotspotQuery query;
        QStringList found;
    };
    // Looks for the text anywhere in the name, with wildcards still at work: "h?tel" finds "hotel"
    // in Hotel Señorial and also in Gran Hotels Inn.
    auto byName = [](const char* text) {
        HotspotQuery q;
        q.nameContains = QString::fromUtf8(text);
        return q;
    };
    // Compares the pattern with the whole name, so "cafe" misses Café Central and "cafe*" finds
    // it.
    auto quickFind = [](const char* text) {
        HotspotQuery q;
        q.nameLike = QString::fromUtf8(text);
        return q;
    };
    // The row for "0%o" shows the escaping at work. The folded name "50% off_outlet" has a blank
    // between "%" and "o", so the literal text is not in it; were "%" a wildcard, the same name
    // would match.
    const Case cases[] = {
        {byName("cafe"), {QStringLiteral("Café Central")}},
        {byName("SEÑOR"), {QStringLiteral("Hotel Señorial")}},
        {byName("senor"), {QStringLiteral("Hotel Señorial")}},
        {byName("h?tel"), {QStringLiteral("Hotel Señorial"), QStringLiteral("Gran Hotels Inn")}},
        {byName("50%"), {QStringLiteral("50% Off_Outlet")}},
        {byName("0%o"), {}},  // "%" is a character here, not "anything"
        {byName("f_o"), {QStringLiteral("50% Off_Outlet")}},
        {byName("ff_"), {QStringLiteral("50% Off_Outlet")}},
        {byName("f_x"), {}},
        {byName("' OR '1'='1"), {}},
        {byName("\") OR 1=1 --"), {}},
        {quickFind("cafe"), {}},  // the whole name
        {quickFind("cafe*"), {QStringLiteral("Café Central")}},
        {quickFind("*plaza*"), {QStringLiteral("Plaza Mayor")}},
        {quickFind("**"), {"Café Central", "Hotel Señorial", "Gran Hotels Inn", "Aeropuerto", "Plaza Mayor",
                           "50% Off_Outlet"}},  // everything, in list order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find(c.query), c.found)
            << (c.query.nameContains ? *c.query.nameContains : *c.query.nameLike).toStdString();
    }
    EXPECT_EQ(store::hotspotCount(*db), 6);  // nothing typed reached the store
}

TEST_F(HotspotStoreTest, TypesAndPlacesMatchExactlyAndSameNamedCitiesStayApart) {
    fill(kMexico);
    // A type has to match as a whole: "Hotel" does not bring in the row of type Hotels. Case is
    // still ignored, as the lower-case "hotels" below shows.
    HotspotQuery hotel;
    hotel.type = QStringLiteral("Hotel");
    EXPECT_EQ(find(hotel), QStringList{QStringLiteral("Hotel Señorial")});
    HotspotQuery hotels;
    hotels.type = QStringLiteral("hotels");
    EXPECT_EQ(find(hotels), QStringList{QStringLiteral("Gran Hotels Inn")});
    // Five types for six hotspots: Plaza Mayor has none, and that adds no empty entry.
    EXPECT_EQ(store::typeNames(*db), (QStringList{QStringLiteral("Aeropuerto"), QStringLiteral("Cafetería"),
                                                  QStringLiteral("Hotel"), QStringLiteral("Hotels"),
                                                  QStringLiteral("Tienda")}));

    HotspotQuery sanPedro;
    sanPedro.city = QStringLiteral("San Pedro");
    EXPECT_EQ(find(sanPedro), (QStringList{QStringLiteral("Aeropuerto"), QStringLiteral("Plaza Mayor")}));
    // The city is still set, so both conditions apply, and only the San Pedro of Coahuila remains.
    sanPedro.state = QStringLiteral("Coahuila");
    EXPECT_EQ(find(sanPedro), QStringList{QStringLiteral("Plaza Mayor")});
    HotspotQuery prefix;
    // The start of a name is not enough: "Ciudad" does not find Ciudad de México.
    prefix.state = QStringLiteral("Ciudad");
    EXPECT_EQ(find(prefix), QStringList());
    HotspotQuery accents;
    accents.state = QStringLiteral("avila");
    EXPECT_EQ(find(accents), QStringList{QStringLiteral("Gran Hotels Inn")});
}

TEST_F(HotspotStoreTest, AnEmptyQueryFindsAllSortedByCityWhenAsked) {
    fill(kMexico);
    HotspotQuery all;
    EXPECT_EQ(find(all).size(), 6);
    all.sortByCity = true;
    // The folded cities run centro, cuauhtemoc, san pedro, tijuana. Two hotspots share each of the
    // middle ones, and there the list order decides: Café Central before Hotel Señorial,
    // Aeropuerto before Plaza Mayor.
    EXPECT_EQ(find(all), (QStringList{QStringLiteral("Gran Hotels Inn"), QStringLiteral("Café Central"),
                                      QStringLiteral("Hotel Señorial"), QStringLiteral("Aeropuerto"),
                                      QStringLiteral("Plaza Mayor"), QStringLiteral("50% Off_Outlet")}));
    const std::vector<HotspotRow> rows = store::search(*db, all);
    EXPECT_EQ(rows.front().state, QStringLiteral("Ávila"));
    EXPECT_EQ(rows.front().type, QStringLiteral("Hotels"));
    EXPECT_EQ(rows[4].type, QString());  // no type
}

// Sorted by city: the folded name, then the name as written (byte by byte),
// then the city's and the hotspot's places in the list; else the list order.
TEST_F(HotspotStoreTest, CityOrderFoldsAccentsAndCaseThenKeepsTheNameAndListOrder) {
    // Four cities fold to "leon" in three spellings, and two fold to "avila". The same spelling
    // also occurs in two states, which leaves only the list order to separate "a" from "f".
    fill({
        {"a", "Guanajuato", "León", "", ""},
        {"b", "Nuevo León", "leon", "", ""},
        {"c", "Guanajuato", "Leon", "", ""},
        {"d", "Jalisco", "Ávila", "", ""},
        {"e", "Zacatecas", "Zacatecas", "", ""},
        {"f", "Jalisco", "León", "", ""},
        {"g", "Jalisco", "avila", "", ""},
    });
    HotspotQuery all;
    EXPECT_EQ(find(all), QStringList({"a", "b", "c", "d", "e", "f", "g"}));
    all.sortByCity = true;
    // Within "avila", the "a" of "avila" is a smaller byte than the first byte of "Ávila", so g
    // comes before d. Within "leon", the order is "Leon", "León", "leon": "o" is smaller than the
    // first byte of "ó", and "L" smaller than "l". That gives c, then a and f in list order, then
    // b.
    EXPECT_EQ(find(all), QStringList({"g", "d", "c", "a", "f", "b", "e"}));
    HotspotQuery leon;
    leon.city = QStringLiteral("LEON");  // a chosen city keeps the list order
    EXPECT_EQ(find(leon), QStringList({"a", "b", "c", "f"}));
    leon.sortByCity = true;
    EXPECT_EQ(find(leon), QStringList({"c", "a", "f", "b"}));
    HotspotQuery jalisco;
    jalisco.state = QStringLiteral("jalisco");
    jalisco.sortByCity = true;
    EXPECT_EQ(find(jalisco), QStringList({"g", "d", "f"}));
}

// A store written before the hotspots were kept in city order is moved into
// the new table when opened, every row and name as it was.
TEST_F(HotspotStoreTest, AStoreInListOrderIsMigratedWithItsHotspots) {
    {
        // The older store is written by hand, since replaceStoreWithList() makes the current kind.
        // The enclosing block closes this connection before openStore() opens the same path.
        auto old = objectstore::Database::open(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(old.database) << old.error;
        // In this layout the hotspots' ids follow the list order, and a separate index serves the
        // city. The folded columns are filled by hand, as searches compare with them. The version
        // number set at the end marks the layout that openStore() has to move on.
        ASSERT_TRUE(old.database->execute(
            "CREATE TABLE State (id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL);"
            "CREATE TABLE City (id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL,"
            " state INTEGER NOT NULL REFERENCES State(id) ON DELETE CASCADE);"
            "CREATE TABLE HotspotType (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, folded TEXT NOT "
            "NULL);"
            "CREATE TABLE Hotspot (id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL,"
            " street TEXT, provider TEXT, zipcode TEXT NOT NULL, zipFolded TEXT NOT NULL,"
            " city INTEGER NOT NULL REFERENCES City(id) ON DELETE CASCADE,"
            " state INTEGER NOT NULL REFERENCES State(id) ON DELETE CASCADE,"
            " type INTEGER REFERENCES HotspotType(id) ON DELETE SET NULL);"
            "CREATE INDEX HotspotByCity ON Hotspot(city);"
            "INSERT INTO State VALUES (1, 'Nuevo León', 'nuevo leon'), (2, 'Ávila', 'avila');"
            "INSERT INTO City VALUES (1, 'San Pedro', 'san pedro', 1), (2, 'Centro', 'centro', 2);"
            "INSERT INTO HotspotType VALUES (1, 'Hotel', 'hotel');"
            "INSERT INTO Hotspot VALUES (1, 'Plaza Mayor', 'plaza mayor', NULL, NULL, '', '', 1, 1, NULL),"
            " (2, 'Café Central', 'cafe central', 'Av. Juárez 5', 'Kova', 'A1', 'a1', 2, 2, 1),"
            " (3, 'Aeropuerto', 'aeropuerto', 'Km 2', 'Kova', 'B2', 'b2', 1, 1, 1);"
            "PRAGMA user_version=1;"))
            << old.database->lastError();
    }
    auto opened = store::openStore(path);
    ASSERT_TRUE(opened.database) << opened.error.toStdString();
    db = std::move(opened.database);
    // The version has to rise with the move, so that the store is not taken for the old layout
    // when it is next opened.
    EXPECT_EQ(db->userVersion(), 2);
    HotspotQuery all;
    EXPECT_EQ(find(all), QStringList({"Plaza Mayor", "Café Central", "Aeropuerto"}));
    all.sortByCity = true;
    const std::vector<HotspotRow> rows = store::search(*db, all);
    // Centro comes before San Pedro, so the second hotspot of the list leads. The other two share
    // a city and keep their list order, which therefore has to survive the move.
    EXPECT_EQ(names(rows), QStringList({"Café Central", "Plaza Mayor", "Aeropuerto"}));
    ASSERT_EQ(rows.size(), 3u);
    const HotspotRow& cafe = rows[0];
    // City, state and type were stored as ids 2, 2 and 1, and have to come back as the names those
    // ids stand for.
    EXPECT_EQ(QStringList({cafe.street, cafe.provider, cafe.zipcode, cafe.city, cafe.state, cafe.type}),
              QStringList({"Av. Juárez 5", "Kova", "A1", "Centro", "Ávila", "Hotel"}));
    // A missing street or type comes back as a null string, which is stricter than an empty one:
    // isNull() is false for a string that is merely empty.
    EXPECT_TRUE(rows[1].street.isNull() && rows[1].type.isNull());
    HotspotQuery byZip;
    // The lower-case "b2" finds the zip code B2, so the folded zip code has to be carried over as
    // well.
    byZip.zipEquals = QStringLiteral("b2");
    EXPECT_EQ(find(byZip), QStringList{QStringLiteral("Aeropuerto")});
    EXPECT_EQ(store::cityNames(*db, {}), QStringList({"Centro", "San Pedro"}));
}

TEST_F(HotspotStoreTest, FilterListsAreDistinctSortedAndNarrowed) {
    fill(kMexico);
    // The order follows the folded names. "Ávila" sorts as "avila" and comes first; compared by
    // bytes it would come last.
    EXPECT_EQ(store::stateNames(*db),
              (QStringList{QStringLiteral("Ávila"), QStringLiteral("Baja California"), QStringLiteral("Ciudad de México"),
                           QStringLiteral("Coahuila"), QStringLiteral("Nuevo León")}));
    // Zip codes A1, A1, none, B2 and two others: one entry each, none empty.
    EXPECT_EQ(store::zipCodes(*db, {}), (QStringList{QStringLiteral("06050"), QStringLiteral("06500"),
                                                     QStringLiteral("A1"), QStringLiteral("B2")}));
    // The two cities called San Pedro share one entry. The filter lists names, and the state has
    // to tell the two apart.
    EXPECT_EQ(store::cityNames(*db, {}), (QStringList{QStringLiteral("Centro"), QStringLiteral("Cuauhtémoc"),
                                                      QStringLiteral("San Pedro"), QStringLiteral("Tijuana")}));
    struct Case {
        // The fields are given in the order state, type, city; an empty one does not narrow.
        HotspotNarrowing narrowing;
        QStringList cities;
        QStringList zips;
    };
    // Each narrowing limits both lists to places that have a matching hotspot. Coahuila has only
    // Plaza Mayor, so its city is listed but no zip code; with the type Hotel added, nothing is
    // left and both lists are empty.
    const Case cases[] = {
        {{QStringLiteral("Nuevo León"), {}, {}}, {QStringLiteral("San Pedro")}, {QStringLiteral("A1")}},
        {{{}, QStringLiteral("Hotel"), {}}, {QStringLiteral("Cuauhtémoc")}, {QStringLiteral("06500")}},
        {{{}, {}, QStringLiteral("San Pedro")}, {QStringLiteral("San Pedro")}, {QStringLiteral("A1")}},
        {{QStringLiteral("Coahuila"), {}, {}}, {QStringLiteral("San Pedro")}, {}},
        {{QStringLiteral("Coahuila"), QStringLiteral("Hotel"), {}}, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store::cityNames(*db, c.narrowing), c.cities);
        EXPECT_EQ(store::zipCodes(*db, c.narrowing), c.zips);
    }
    HotspotQuery zipEquals;
    zipEquals.zipEquals = QStringLiteral("a1");
    EXPECT_EQ(find(zipEquals), (QStringList{QStringLiteral("Gran Hotels Inn"), QStringLiteral("Aeropuerto")}));
    HotspotQuery zipContains;
    // "65" is found inside 06500 but not in 06050, where a 0 stands between the 6 and the 5.
    zipContains.zipContains = QStringLiteral("65");
    EXPECT_EQ(find(zipContains), QStringList{QStringLiteral("Hotel Señorial")});
}

TEST_F(HotspotStoreTest, ANewListReplacesTheStoreWholeAndAFailedOneLeavesItAsItWas) {
    fill(kMexico);
    // The second list shares nothing with the first, so a state, type or hotspot left over from
    // the first would show in the checks below.
    fill({{"Solo", "Jalisco", "Guadalajara", "Mercado", "44360"}});
    EXPECT_EQ(find({}), QStringList{QStringLiteral("Solo")});
    EXPECT_EQ(store::stateNames(*db), QStringList{QStringLiteral("Jalisco")});
    EXPECT_EQ(store::typeNames(*db), QStringList{QStringLiteral("Mercado")});

    // The new store cannot be made: a folder stands where it would be built.
    db.reset();
    // The replacement is built under the store's own path with ".new" added. A folder of that name
    // makes the build fail before the old store is touched.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".new")));
    QString error;
    EXPECT_FALSE(store::replaceStoreWithList(path, listOf(kMexico), &error));
    EXPECT_FALSE(error.isEmpty());
    // The count is asked by path because db was closed above. One hotspot means that the earlier
    // list is still in place.
    EXPECT_EQ(store::storedHotspotCount(path), 1);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".new")).isDir());  // not ours to remove

    // A write that is stopped leaves no new file behind.
    ASSERT_TRUE(QDir(path + QStringLiteral(".new")).removeRecursively());
    const std::atomic<bool> stop{true};
    // The flag is set from the start, so the write gives up, reports failure and leaves the old
    // store as it was.
    EXPECT_FALSE(store::replaceStoreWithList(path, listOf(kMexico), &error, &stop));
    EXPECT_EQ(store::storedHotspotCount(path), 1);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".new")));
}

TEST(HotspotInfo, ShowsTheNameThenProviderStreetAndPlaceWithTheStreetCut) {
    HotspotRow row{QStringLiteral("Café Central"), QString(60, u's'), QStringLiteral("Zona Wi-Fi"),
                   QStringLiteral("06050"), QStringLiteral("Cuauhtémoc"), QStringLiteral("CDMX"), QStringLiteral("Café")};
    // The street of 60 characters is cut to 53. The city is put in capitals, accents included,
    // while the state stays as written.
    const HotspotInfoText info = hotspotInfo(row);
    EXPECT_EQ(info.text, QStringLiteral("Café Central\n  Zona Wi-Fi\n  ") + QString(53, u's') +
                             QStringLiteral("\n  06050 - CUAUHTÉMOC, CDMX"));
    // The name opens the text, so its length is enough to mark the part shown in bold.
    EXPECT_EQ(info.boldLength, row.name.size());
    // A street of exactly 53 characters is at the limit and stays whole.
    row.street = QString(53, u's');
    EXPECT_TRUE(hotspotInfo(row).text.contains(QString(53, u's')));
    // The name holds "%1", which Qt's arg() would treat as a place to fill in. It has to come out
    // as typed. Missing values keep their lines and separators, so the last line is just blanks,
    // the dash and the comma.
    const HotspotInfoText bare = hotspotInfo({QStringLiteral("%1 Bar"), {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(bare.text, QStringLiteral("%1 Bar\n  \n  \n   - , "));
}

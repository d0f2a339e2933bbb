// The hotspot database over a 20,000-hotspot list (32 states, 20 cities
// each, accents in the names): importing the file into a new store that
// replaces the old one, budget 2 s; a finder search, budget 20 ms, for the
// usual searches (a typed name, a state with the result sorted by city, the
// whole list sorted by city and in list order) and each filter list.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "PultaroApp/services/hotspots/HotspotListParser.h"
#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"
#include "PultaroApp/services/hotspots/KVPNHotSpotsStore.h"

namespace {

using namespace pn::hotspots;

constexpr int kHotspots = 20000;
constexpr int kStates = 32;
constexpr int kCitiesPerState = 20;

// The generator indexes this with made % 6, so the number of entries and that divisor must change
// together.
const char* const kTypes[] = {"Cafetería", "Hotel", "Aeropuerto", "Centro comercial", "Librería", "Restaurante"};

// Builds the same list on every call, so runs are comparable. City names repeat from state to
// state: "Ciudad Jardín 0" occurs in all 32.
QByteArray twentyThousandHotspots() {
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hotspot-list date=\"2012-6-1\">"
                     "<country code=\"mx\" name=\"México\">";
    int made = 0;
    // The division rounds down, 20000 / 640 = 31, and the added one makes 32 so that the cities
    // can hold the whole list. The made < kHotspots tests then stop it at exactly 20,000: states 0
    // to 30 get 640 each and state 31 the last 160, in five cities.
    const int perCity = kHotspots / (kStates * kCitiesPerState) + 1;
    for (int s = 0; s < kStates && made < kHotspots; ++s) {
        xml += "<state name=\"Estado Número " + QByteArray::number(s) + "\">";
        for (int c = 0; c < kCitiesPerState && made < kHotspots; ++c) {
            xml += "<city name=\"Ciudad Jardín " + QByteArray::number(c) + "\">";
            // h restarts in each city while made runs through the whole list, which keeps names
            // and addresses unique.
            for (int h = 0; h < perCity && made < kHotspots; ++h, ++made) {
                // Zip code and type follow from the running number: hotspot 1999 gets 10199 and,
                // as 1999 % 6 is 1, "Hotel".
                xml += "<hotspot><name>Café Señorial " + QByteArray::number(made) + "</name><address>Av. Juárez " +
                       QByteArray::number(made) + ", Col. Centro</address><provider>Zona Wi-Fi Kova</provider>"
                       "<zipcode>" + QByteArray::number(10000 + made % 900) + "</zipcode><type>" +
                       kTypes[made % 6] + "</type></hotspot>";
            }
            xml += "</city>";
        }
        xml += "</state>";
    }
    return xml + "</country></hotspot-list>";
}

// The list file is written once, outside the timing. Each iteration parses it and replaces the
// store, so from the second one on there is an old store to replace.
void BM_ImportTwentyThousandHotspots(benchmark::State& state) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.xml"));
    QFile file(list);
    file.open(QIODevice::WriteOnly);
    file.write(twentyThousandHotspots());
    file.close();
    const QString store = pn::hotspotstore::storePath(dir.path());
    for (auto _ : state) {
        HotspotListRead read = readHotspotList(list, QStringLiteral("mx"));
        QString error;
        // The read is tested first, so a failed one leaves the store untouched.
        if (read.outcome != HotspotListRead::Outcome::Read ||
            !pn::hotspotstore::replaceStoreWithList(store, read.list, &error)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the import failed");
            break;
        }
    }
    // Counted in the store rather than in the parsed list, so it shows what was really written.
    state.counters["hotspots"] = double(pn::hotspotstore::storedHotspotCount(store));
}
BENCHMARK(BM_ImportTwentyThousandHotspots)->Unit(benchmark::kMillisecond);

// The store of the list above, opened once for the searches.
struct LoadedStore {
    // Parses the list straight from memory; only the store goes to disk.
    LoadedStore() {
        const HotspotListRead read = parseHotspotList(twentyThousandHotspots(), QStringLiteral("mx"));
        const QString path = pn::hotspotstore::storePath(dir.path());
        pn::hotspotstore::replaceStoreWithList(path, read.list);
        db = pn::hotspotstore::openStore(path).database;
    }
    // Must stay declared before db: members are destroyed in reverse order, so the database closes
    // before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<objectstore::Database> db;
};

// Loading happens before the timed loop and is not part of the result. The reported count is that
// of the last search and helps to check that the query matched as intended.
void runSearch(benchmark::State& state, const HotspotQuery& query) {
    LoadedStore loaded;
    std::size_t found = 0;
    for (auto _ : state) found = pn::hotspotstore::search(*loaded.db, query).size();
    state.counters["found"] = double(found);
}

void BM_SearchTypedName(benchmark::State& state) {
    HotspotQuery query;
    // With case and accents set aside, eleven names contain this text: 1999 and 19990 to 19999.
    query.nameContains = QStringLiteral("cafe senorial 1999");  // no accents typed
    runSearch(state, query);
}
BENCHMARK(BM_SearchTypedName)->Unit(benchmark::kMillisecond);

void BM_SearchStateSortedByCity(benchmark::State& state) {
    HotspotQuery query;
    // State 7 holds hotspots 4480 to 5119, of which 107 are of type "Hotel".
    query.state = QStringLiteral("estado numero 7");
    query.type = QStringLiteral("Hotel");
    query.sortByCity = true;
    runSearch(state, query);
}
BENCHMARK(BM_SearchStateSortedByCity)->Unit(benchmark::kMillisecond);

void BM_SearchEverything(benchmark::State& state) {
    HotspotQuery query;
    // No filter is set, so the whole list goes through the sort.
    query.sortByCity = true;
    runSearch(state, query);
}
BENCHMARK(BM_SearchEverything)->Unit(benchmark::kMillisecond);

// Quick find with "*": every hotspot in the list's own order.
void BM_QuickFindEverything(benchmark::State& state) {
    HotspotQuery query;
    query.nameLike = QStringLiteral("*");
    runSearch(state, query);
}
BENCHMARK(BM_QuickFindEverything)->Unit(benchmark::kMillisecond);

// An iteration runs both queries, so the time is their sum.
void BM_StateAndTypeLists(benchmark::State& state) {
    LoadedStore loaded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pn::hotspotstore::stateNames(*loaded.db));
        benchmark::DoNotOptimize(pn::hotspotstore::typeNames(*loaded.db));
    }
}
BENCHMARK(BM_StateAndTypeLists)->Unit(benchmark::kMillisecond);

void BM_CityList(benchmark::State& state) {
    LoadedStore loaded;
    for (auto _ : state) benchmark::DoNotOptimize(pn::hotspotstore::cityNames(*loaded.db, {}));
}
BENCHMARK(BM_CityList)->Unit(benchmark::kMillisecond);

// The same query as the plain city list, narrowed to one type, which 3,334 of the hotspots have.
void BM_CityListOfAType(benchmark::State& state) {
    LoadedStore loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(pn::hotspotstore::cityNames(*loaded.db, {{}, QStringLiteral("Hotel"), {}}));
}
BENCHMARK(BM_CityListOfAType)->Unit(benchmark::kMillisecond);

// The list has 900 different codes, 10000 to 10899, each shared by 22 or 23 hotspots.
void BM_ZipCodeList(benchmark::State& state) {
    LoadedStore loaded;
    for (auto _ : state) benchmark::DoNotOptimize(pn::hotspotstore::zipCodes(*loaded.db, {}));
}
BENCHMARK(BM_ZipCodeList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

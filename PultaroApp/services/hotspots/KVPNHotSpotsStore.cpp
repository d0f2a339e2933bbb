#include "PultaroApp/services/hotspots/KVPNHotSpotsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "PultaroApp/services/hotspots/HotspotSearchText.h"
#include "PultaroApp/services/hotspots/HotspotStoreQueries.h"
#include "platform/atomicfile/FileSteps.h"
#include "platform/objectstore/Transaction.h"

using objectstore::Database;
using objectstore::Statement;

namespace pn::hotspotstore {

namespace {

// 2: the hotspots' rows are kept in city order, each with its place in the list.
constexpr int kModelVersion = 2;

// Cascades as the model has them: a state takes its cities and hotspots with
// it, a city its hotspots. A hotspot's id is its place in the city order
// (folded city name, the name as written, the city's place in the list, the
// hotspot's place in the list), so the finder's usual search, sorted by city,
// reads the table straight through; "listed" is its place in the list.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS State ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS City ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL,"
    " state INTEGER NOT NULL REFERENCES State(id) ON DELETE CASCADE);"
    "CREATE TABLE IF NOT EXISTS HotspotType ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, folded TEXT NOT NULL);"
    // The columns a search reads come first: a row is decoded up to the last
    // one read.
    "CREATE TABLE IF NOT EXISTS Hotspot ("
    " id INTEGER PRIMARY KEY, name TEXT NOT NULL, folded TEXT NOT NULL,"
    " street TEXT, provider TEXT, zipcode TEXT NOT NULL,"
    " city INTEGER NOT NULL REFERENCES City(id) ON DELETE CASCADE,"
    " type INTEGER REFERENCES HotspotType(id) ON DELETE SET NULL,"
    " zipFolded TEXT NOT NULL, state INTEGER NOT NULL REFERENCES State(id) ON DELETE CASCADE,"
    " listed INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS CityByState ON City(state);"
    "CREATE INDEX IF NOT EXISTS CityByName ON City(folded, name);"
    "CREATE INDEX IF NOT EXISTS StateByName ON State(folded);"
    "CREATE INDEX IF NOT EXISTS TypeByName ON HotspotType(folded);"
    "CREATE INDEX IF NOT EXISTS HotspotInList ON Hotspot(listed);"
    "CREATE INDEX IF NOT EXISTS HotspotByCity ON Hotspot(city);"
    "CREATE INDEX IF NOT EXISTS HotspotByState ON Hotspot(state);"
    "CREATE INDEX IF NOT EXISTS HotspotByType ON Hotspot(type);"
    "CREATE INDEX IF NOT EXISTS HotspotByZipCode ON Hotspot(zipcode, zipFolded);";

// The hotspots in list order (id: the place in the list), as an import
// writes them or a store of version 1 held them, until kSortHotspotsByCity
// moves them into Hotspot, numbered in city order.
constexpr const char* kListedHotspots =
    "CREATE TEMP TABLE ListedHotspot ("
    " id INTEGER PRIMARY KEY, name TEXT, folded TEXT, street TEXT, provider TEXT, zipcode TEXT,"
    " zipFolded TEXT, city INTEGER, state INTEGER, type INTEGER)";

constexpr const char* kSortHotspotsByCity =
    "INSERT INTO Hotspot (id, listed, name, folded, street, provider, zipcode, zipFolded, city, state, type)"
    " SELECT row_number() OVER (ORDER BY c.folded, c.name, c.id, l.id), l.id, l.name, l.folded, l.street,"
    " l.provider, l.zipcode, l.zipFolded, l.city, l.state, l.type"
    " FROM ListedHotspot l JOIN City c ON c.id = l.city;"
    "DROP TABLE ListedHotspot;"
    // Statistics let the planner pick the hotspots' indexes for narrowed searches.
    "ANALYZE;";

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

QString lastError(const Database& db) { return QString::fromStdString(db.lastError()); }

const QString kStopped = QStringLiteral("the write was stopped");

std::string utf8(const QString& text) { return text.toStdString(); }

std::optional<std::string> utf8(const std::optional<QString>& text) {
    return text ? std::optional(text->toStdString()) : std::nullopt;
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

// A store of version 1 kept the hotspots in list order: they move into the
// new table in city order, nothing else changes.
bool migrateFromListOrder(Database& db) {
    return db.execute(kListedHotspots) &&
           db.execute(
               "INSERT INTO ListedHotspot SELECT id, name, folded, street, provider, zipcode, zipFolded,"
               " city, state, type FROM Hotspot;"
               "DROP TABLE Hotspot;") &&
           db.execute(kSchema) && db.execute(kSortHotspotsByCity);
}

bool createTables(Database& db, QString* error) {
    const int version = db.userVersion();
    if (version < 0) return fail(error, lastError(db));
    if (version > kModelVersion)
        return fail(error, QStringLiteral("the store has version %1, newer than this program's").arg(version));
    if (version == kModelVersion) return true;
    objectstore::Transaction tx(db);
    if (!tx.active()) return fail(error, lastError(db));
    const bool made = version == 1 ? migrateFromListOrder(db) : db.execute(kSchema);
    if (!made || !db.setUserVersion(kModelVersion) || !tx.commit()) return fail(error, lastError(db));
    return true;
}

// Writes the list into the empty store in one transaction. Types are looked
// up by their exact name: "Hotel" and "Hotels" stay two types.
bool writeList(Database& db, const pn::hotspots::HotspotList& list, QString* error,
               const std::atomic<bool>* stop) {
    objectstore::Transaction tx(db);
    if (!tx.active()) return fail(error, lastError(db));
    Statement insertState = db.prepare("INSERT INTO State (name, folded) VALUES (?, ?)");
    Statement insertCity = db.prepare("INSERT INTO City (name, folded, state) VALUES (?, ?, ?)");
    Statement insertType = db.prepare("INSERT INTO HotspotType (name, folded) VALUES (?, ?)");
    if (!db.execute(kListedHotspots)) return fail(error, lastError(db));
    Statement insertHotspot = db.prepare(
        "INSERT INTO ListedHotspot (name, folded, street, provider, zipcode, zipFolded, city, state, type)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::map<QString, std::int64_t> types;
    auto run = [&](Statement& st) {
        const bool ran = st.run();
        st.reset();
        return ran;
    };
    for (const auto& state : list.states) {
        insertState.bind(1, utf8(state.name)).bind(2, utf8(pn::hotspots::foldForSearch(state.name)));
        if (!run(insertState)) return fail(error, lastError(db));
        const std::int64_t stateId = db.lastInsertRowId();
        for (const auto& city : state.cities) {
            insertCity.bind(1, utf8(city.name)).bind(2, utf8(pn::hotspots::foldForSearch(city.name))).bind(3, stateId);
            if (!run(insertCity)) return fail(error, lastError(db));
            const std::int64_t cityId = db.lastInsertRowId();
            for (const auto& hotspot : city.hotspots) {
                if (pn::hotspots::stopRequested(stop)) return fail(error, kStopped);
                std::optional<std::int64_t> typeId;
                if (!hotspot.type.isEmpty()) {
                    auto known = types.find(hotspot.type);
                    if (known == types.end()) {
                        insertType.bind(1, utf8(hotspot.type)).bind(2, utf8(pn::hotspots::foldForSearch(hotspot.type)));
                        if (!run(insertType)) return fail(error, lastError(db));
                        known = types.emplace(hotspot.type, db.lastInsertRowId()).first;
                    }
                    typeId = known->second;
                }
                insertHotspot.bind(1, utf8(hotspot.name))
                    .bind(2, utf8(pn::hotspots::foldForSearch(hotspot.name)))
                    .bind(3, utf8(hotspot.address))
                    .bind(4, utf8(hotspot.provider))
                    .bind(5, utf8(hotspot.zipcode))
                    .bind(6, utf8(pn::hotspots::foldForSearch(hotspot.zipcode)))
                    .bind(7, cityId)
                    .bind(8, stateId);
                if (typeId)
                    insertHotspot.bind(9, *typeId);
                else
                    insertHotspot.bindNull(9);
                if (!run(insertHotspot)) return fail(error, lastError(db));
            }
        }
    }
    if (!db.execute(kSortHotspotsByCity) || !tx.commit()) return fail(error, lastError(db));
    return true;
}

}  // namespace

QString storePath(const QString& folder) {
    return QDir(folder).filePath(KVPNHotSpotsConfigurationName + QStringLiteral(".db"));
}

OpenedStore openStore(const QString& path) {
    OpenedStore opened;
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto result = Database::open(QFile::encodeName(path).toStdString());
    if (!result.database) {
        opened.error = QString::fromStdString(result.error);
        opened.damaged = result.damaged;
        return opened;
    }
    // The finder's whole-list search reads every page: a list's store (a few
    // megabytes) stays in the connection's cache rather than be read again.
    if (!result.database->execute("PRAGMA cache_size=-16384") ||
        !createTables(*result.database, &opened.error)) {
        if (opened.error.isEmpty()) opened.error = lastError(*result.database);
        return opened;
    }
    opened.database = std::move(result.database);
    return opened;
}

int storedHotspotCount(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) return 0;
    OpenedStore opened = openStore(path);
    if (!opened.database) {
        fail(error, opened.error);
        return 0;
    }
    return hotspotCount(*opened.database);
}

bool replaceStoreWithList(const QString& path, const pn::hotspots::HotspotList& list, QString* error,
                          const std::atomic<bool>* stop) {
    const QString building = path + QStringLiteral(".new");
    removeWithCompanions(building);
    {
        OpenedStore opened = openStore(building);
        // A rollback journal keeps the whole store in its one file, so the
        // rename below moves all of it.
        const bool written = opened.database && opened.database->execute("PRAGMA journal_mode=DELETE") &&
                             writeList(*opened.database, list, error, stop);
        if (!opened.database) fail(error, opened.error);
        if (!written) {
            if (opened.database && error && error->isEmpty()) *error = lastError(*opened.database);
            opened.database.reset();
            removeWithCompanions(building);
            return false;
        }
    }
    if (pn::hotspots::stopRequested(stop)) {
        removeWithCompanions(building);
        return fail(error, kStopped);
    }
    // The store in use is closed; its journals would be read into the new file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
    const std::string from = QFile::encodeName(building).toStdString();
    const std::string to = QFile::encodeName(path).toStdString();
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeWithCompanions(building);
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(path, why));
    }
    atomicfile::steps::syncFolder(atomicfile::steps::folderOf(to));
    return true;
}

}  // namespace pn::hotspotstore

/*
 * Keeps user favourites in two tables, one row for a favourite and one for each of its
 * sub-favourites, tied by the favourite's key. fetchAll turns the rows into objects and gives each
 * favourite an object id that carries its row key. save reads that id back to choose between
 * rewriting a row and inserting a new one, so fetched favourites can be changed and handed
 * straight to it. Both report a failure with the database's last error.
 */
#include "PultaroApp/services/favourites/KVFavouriteStore.h"


#include "platform/objectstore/OwnedRows.h"
#include "platform/objectstore/Transaction.h"

using objectstore::Database;
using objectstore::Statement;

namespace pn::favouritestore {

// The step creates both tables for a store below version 1 and leaves one at version 1 or later
// alone. A new column needs a higher model version and its own step, since CREATE TABLE IF NOT
// EXISTS does not alter a table that is already there.
objectstore::StoreModel favouritesModel() {
    return {"KVFavourites", 1, [](Database& db, int fromVersion, std::string&) {
                if (fromVersion >= 1) return true;
                return db.execute(
                    "CREATE TABLE IF NOT EXISTS Favourite ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                    "CREATE TABLE IF NOT EXISTS SubFavourite ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " favourite INTEGER REFERENCES Favourite(id) ON DELETE CASCADE,"
                    " connectionName TEXT, file TEXT, url TEXT, type INTEGER,"
                    " showAsService INTEGER, useConnection INTEGER);");
            }};
}

namespace {

QString column(const Statement& st, int index) {
    auto text = st.text(index);
    return text ? QString::fromStdString(*text) : QString();
}

// Returns false in every case, so callers can write "return fail(...)". The message is copied
// before the caller's Transaction goes out of scope, so nothing done at that point can replace it.
bool fail(QString* error, const Database& db) {
    if (error) *error = QString::fromStdString(db.lastError());
    return false;
}

objectstore::ObjectId favouriteId(std::int64_t key) {
    return {KVFavouritesConfigurationName.toStdString(), KVUserDefinedFavouriteEntityName.toStdString(), key};
}

// Writes the sub-favourites in list order; fetchAll sorts by id, so they come back in that order.
// urlOrFile is not stored, because fetchAll derives it again from the type. A null text is bound
// as an empty one.
bool insertSubFavourites(Database& db, std::int64_t owner, const KVUserDefinedFavourite& favourite) {
    Statement insert = db.prepare(
        "INSERT INTO SubFavourite (favourite, connectionName, file, url, type, showAsService, useConnection)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < favourite.countOfSubFavourites(); ++i) {
        const KVUserDefinedSubFavourite& sub = *favourite.subFavouriteAt(i);
        insert.reset();
        insert.bind(1, owner)
            .bind(2, sub.connectionName().toStdString())
            .bind(3, sub.file().toStdString())
            .bind(4, sub.url().toStdString())
            .bind(5, sub.type())
            .bind(6, int(sub.showAsService()))
            .bind(7, int(sub.useConnection()));
        if (!insert.run()) return false;
    }
    return true;
}

// Removes the sub-favourites first and by its own statement, without leaning on the cascade. With
// alsoFavourite false the favourite's row stays, which save uses to replace only the
// sub-favourites.
bool deleteFavourite(Database& db, std::int64_t key, bool alsoFavourite) {
    Statement subs = db.prepare("DELETE FROM SubFavourite WHERE favourite = ?");
    if (!subs.bind(1, key).run()) return false;
    if (!alsoFavourite) return true;
    Statement favourite = db.prepare("DELETE FROM Favourite WHERE id = ?");
    return favourite.bind(1, key).run();
}

}  // namespace

std::optional<std::vector<std::unique_ptr<KVUserDefinedFavourite>>> fetchAll(Database& db, QString* error) {
    std::vector<std::unique_ptr<KVUserDefinedFavourite>> favourites;
    const auto favouriteRow = [&](const Statement& rows) {
        auto favourite = std::make_unique<KVUserDefinedFavourite>();
        favourite->setObjectId(favouriteId(rows.integer(0)));
        favourite->setName(column(rows, 1));
        favourites.push_back(std::move(favourite));
    };
    // `owner` is a position in `favourites`, not a row key, so favouriteRow must append exactly
    // one favourite for each row. Column 0 holds the owner's key, which is why the fields start at
    // 1.
    const auto subFavouriteRow = [&](std::size_t owner, const Statement& subRows) {
        KVSubFavourite* sub = favourites[owner]->addEmptySubFavourite();
        sub->setConnectionName(column(subRows, 1));
        sub->setFile(column(subRows, 2));
        sub->setUrl(column(subRows, 3));
        const std::int64_t type = subRows.integer(4);
        // Any stored number other than the file type reads as a web address, so an unknown value
        // cannot reach the callers.
        sub->setType(type == KVFavouriteTypeFile ? KVFavouriteTypeFile : KVFavouriteTypeWeb);
        sub->setShowAsService(subRows.integer(5) != 0);
        sub->setUseConnection(subRows.integer(6) != 0);
        // Has to follow the setters for url, file and type, since it picks between the first two
        // by the third.
        sub->setUrlOrFile(sub->type() == KVFavouriteTypeWeb ? sub->url() : sub->file());
    };
    if (!objectstore::readOwnedRows(db, "SELECT id, name FROM Favourite ORDER BY id", favouriteRow,
                                    "SELECT favourite, connectionName, file, url, type, showAsService, useConnection"
                                    " FROM SubFavourite ORDER BY id",
                                    subFavouriteRow)) {
        fail(error, db);
        return std::nullopt;
    }
    return favourites;
}

bool save(Database& db, const std::vector<KVUserDefinedFavourite*>& favourites,
          const std::vector<objectstore::ObjectId>& removed, QString* error) {
    objectstore::Transaction tx(db);
    if (!tx.active()) return fail(error, db);
    // Deletions run first. If key 7 is in `removed` and also among the favourites, its row is
    // deleted here, the update below changes 0 rows, and the favourite is stored again under 7.
    for (const objectstore::ObjectId& id : removed) {
        if (!deleteFavourite(db, id.key, true)) return fail(error, db);
    }
    // New favourites get their ids only once everything is committed.
    std::vector<std::pair<KVUserDefinedFavourite*, std::int64_t>> inserted;
    for (KVUserDefinedFavourite* favourite : favourites) {
        std::int64_t key = 0;
        if (favourite->objectId()) {
            key = favourite->objectId()->key;
            Statement update = db.prepare("UPDATE Favourite SET name = ? WHERE id = ?");
            if (!update.bind(1, favourite->name().toStdString()).bind(2, key).run()) return fail(error, db);
            if (db.changes() == 0) {
                // Gone from under us (another copy deleted it): store it again under its id.
                Statement insert = db.prepare("INSERT INTO Favourite (id, name) VALUES (?, ?)");
                if (!insert.bind(1, key).bind(2, favourite->name().toStdString()).run()) return fail(error, db);
            }
            // The old sub-favourites are dropped and the current ones inserted below, so no
            // comparison is needed: going from three to two leaves just the two, under new row
            // ids.
            if (!deleteFavourite(db, key, false)) return fail(error, db);
        } else {
            Statement insert = db.prepare("INSERT INTO Favourite (name) VALUES (?)");
            if (!insert.bind(1, favourite->name().toStdString()).run()) return fail(error, db);
            // Must be read before insertSubFavourites, whose own inserts would change the last row
            // id.
            key = db.lastInsertRowId();
            inserted.emplace_back(favourite, key);
        }
        if (!insertSubFavourites(db, key, *favourite)) return fail(error, db);
    }
    if (!tx.commit()) return fail(error, db);
    for (auto& [favourite, key] : inserted) favourite->setObjectId(favouriteId(key));
    return true;
}

}  // namespace pn::favouritestore

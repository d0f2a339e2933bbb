/*
 * Opens one database for each registered configuration and keeps the outcome. Configurations are
 * added before build(), which runs once and puts each into either stores_ or failures_, so one
 * that cannot be opened does not stop the rest. openStore() opens and upgrades a store; when it
 * reports a damaged file, replaceDamagedStore() moves that file aside and opens a new one at the
 * same path.
 */
#include "platform/objectstore/StoreStack.h"

#include <system_error>

#include "platform/atomicfile/SetAside.h"
#include "platform/objectstore/Transaction.h"

namespace objectstore {

std::string_view extensionForStoreType(StoreType type) {
    switch (type) {
        case StoreType::SQLite:
            return "db";
        case StoreType::InMemory:
            return "ram";
    }
    // Reached only by a value outside the enumerators.
    return "db";
}

StoreStack::StoreStack(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool StoreStack::addConfiguration(StoreConfiguration configuration) {
    if (built_) return false;
    for (const auto& known : configurations_) {
        // The name is both the file's base name and the key database() searches by, so it must be
        // unique, even across store types.
        if (known.name == configuration.name) return false;
    }
    configurations_.push_back(std::move(configuration));
    return true;
}

std::filesystem::path StoreStack::storePath(const StoreConfiguration& configuration) const {
    return folder_ / (configuration.name + "." + std::string(extensionForStoreType(configuration.type)));
}

void StoreStack::build() {
    if (built_) return;
    // Set before the work, so a failed store is not tried again and no configuration can join
    // late.
    built_ = true;

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // create_directories() also answers false for a folder that exists already, so the folder
    // itself is checked.
    const bool folderReady = std::filesystem::is_directory(folder_);
    for (const auto& configuration : configurations_) {
        std::string error;
        std::unique_ptr<Database> db;
        bool onDisk = configuration.type == StoreType::SQLite;
        // In-memory stores need no folder and open even when it is missing.
        if (onDisk && !folderReady) {
            error = "cannot create the folder " + folder_.string() + (ec ? ": " + ec.message() : "");
        } else {
            bool damaged = false;
            db = openStore(configuration, error, damaged);
            if (damaged && onDisk) db = replaceDamagedStore(configuration, error);
        }
        if (db) {
            stores_.emplace_back(configuration.name, std::move(db));
        } else {
            failures_.push_back({configuration.name, storePath(configuration).string(), error});
        }
    }
}

// A damaged store would keep its configuration unavailable at every start.
// It goes aside for whoever can mend it, its journals with it (left beside a
// new store, they would be read into it), and an empty store takes its place.
std::unique_ptr<Database> StoreStack::replaceDamagedStore(const StoreConfiguration& configuration,
                                                          std::string& error) {
    const std::string path = storePath(configuration).string();
    // openStore() overwrites `error` if the second open fails, so the first reason is kept for the
    // messages and the record.
    const std::string damage = error;
    const atomicfile::AsideResult aside =
        atomicfile::setAsideWithCompanions(path, "damaged", {"-wal", "-shm", "-journal"});
    if (!aside) {
        error = damage + "; " + aside.message;
        return nullptr;
    }
    // This second flag is not acted on: a store is replaced at most once per build.
    bool damaged = false;
    std::unique_ptr<Database> db = openStore(configuration, error, damaged);
    // Where the damaged store went is told even when its successor fails.
    if (!db) error = damage + "; set aside as " + aside.path + "; " + error;
    if (db) setAside_.push_back({configuration.name, path, aside.path, damage});
    return db;
}

std::unique_ptr<Database> StoreStack::openStore(const StoreConfiguration& configuration, std::string& error,
                                                bool& damaged) const {
    const std::string path = configuration.type == StoreType::InMemory ? std::string(kInMemoryPath)
                                                                       : storePath(configuration).string();
    auto opened = Database::open(path);
    if (!opened.database) {
        error = opened.error;
        damaged = opened.damaged;
        return nullptr;
    }
    Database& db = *opened.database;
    const int version = db.userVersion();
    const StoreModel& model = configuration.model;
    if (version < 0) {
        error = db.lastError();
        return nullptr;
    }
    // A newer store is refused with `damaged` left false, so build() reports it and does not set
    // it aside.
    if (version > model.version) {
        error = "store " + path + " has version " + std::to_string(version) + " of model " + model.name +
                ", newer than this program's " + std::to_string(model.version);
        return nullptr;
    }
    if (version < model.version) {
        // The upgrade and the new version number are committed together. With a model at version 3
        // and a store at 1, upgrade() is given 1 and then user_version becomes 3; a newly created
        // store starts from 0.
        Transaction tx(db);
        if (!tx.active()) {
            error = db.lastError();
            return nullptr;
        }
        std::string upgradeError;
        // A model without an upgrade function fails here too, whenever its store is behind.
        if (!model.upgrade || !model.upgrade(db, version, upgradeError)) {
            error = "cannot upgrade store " + path + " to version " + std::to_string(model.version) + ": " +
                    (upgradeError.empty() ? db.lastError() : upgradeError);
            return nullptr;
        }
        if (!db.setUserVersion(model.version) || !tx.commit()) {
            error = db.lastError();
            return nullptr;
        }
    }
    // The move is spelled out because a member of a local object is not moved implicitly on
    // return.
    return std::move(opened.database);
}

// Null for an unknown name, a store that failed, or a call before build(). The stack keeps
// ownership of what it returns.
Database* StoreStack::database(std::string_view configuration) const {
    for (const auto& [name, db] : stores_) {
        if (name == configuration) return db.get();
    }
    return nullptr;
}

}  // namespace objectstore

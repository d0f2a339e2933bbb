#pragma once
// A set of stores built together: every client registers a configuration (a
// name, the model that lays out and upgrades its tables, and a store type)
// before the stack is built; building opens one store per configuration in one
// folder, named after the configuration with the store type's extension.
// A store that cannot be opened is left out and reported; the others open.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objectstore/Database.h"

namespace objectstore {

enum class StoreType { SQLite, InMemory };

// "db" for SQLite files, "ram" for in-memory stores.
std::string_view extensionForStoreType(StoreType type);

// The tables of one configuration. `upgrade` brings a store from `fromVersion`
// (0 for a new file) to `version`; it runs inside a transaction, and the
// store's user_version is set to `version` when it succeeds.
struct StoreModel {
    std::string name;
    int version = 1;
    std::function<bool(Database& db, int fromVersion, std::string& error)> upgrade;
};

struct StoreConfiguration {
    std::string name;
    StoreModel model;
    StoreType type = StoreType::SQLite;
};

// One store that is unavailable, and why; shown to the user by name.
struct StoreFailure {
    std::string configuration;
    std::string path;
    std::string error;
};

// One store found damaged at its opening: set aside with its -wal and -shm
// files, never deleted, and a new, empty store opened in its place.
struct StoreSetAside {
    std::string configuration;
    std::string path;
    std::string asidePath;
    std::string damage;  // what was found wrong with it
};

class StoreStack {
  public:
    explicit StoreStack(std::filesystem::path folder);

    // False (and no effect) once the stack is built, or when a configuration of
    // that name is already registered.
    bool addConfiguration(StoreConfiguration configuration);
    const std::vector<StoreConfiguration>& configurations() const { return configurations_; }

    // Creates the folder and opens every store once; later calls do nothing.
    // A damaged store file is set aside and a new one takes its place.
    void build();
    bool isBuilt() const { return built_; }

    // The open store of a configuration, or null when it failed or is unknown.
    Database* database(std::string_view configuration) const;
    const std::vector<StoreFailure>& failures() const { return failures_; }
    const std::vector<StoreSetAside>& setAside() const { return setAside_; }

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path storePath(const StoreConfiguration& configuration) const;

  private:
    std::unique_ptr<Database> openStore(const StoreConfiguration& configuration, std::string& error,
                                        bool& damaged) const;
    std::unique_ptr<Database> replaceDamagedStore(const StoreConfiguration& configuration, std::string& error);

    std::filesystem::path folder_;
    std::vector<StoreConfiguration> configurations_;
    std::vector<std::pair<std::string, std::unique_ptr<Database>>> stores_;
    std::vector<StoreFailure> failures_;
    std::vector<StoreSetAside> setAside_;
    bool built_ = false;
};

}  // namespace objectstore

#pragma once
// One SQLite store file: opened in WAL mode, with its schema version kept in
// PRAGMA user_version. A store belongs to the thread that opened it; calls from
// any other thread are refused rather than risk a half-seen transaction.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/objectstore/Statement.h"

struct sqlite3;

namespace objectstore {

// Opens an in-memory store instead of a file.
inline constexpr std::string_view kInMemoryPath = ":memory:";

// How long a statement waits for a lock that another connection to the same
// file holds before it fails as busy. Long enough for another writer's
// transaction, short enough for the main thread.
inline constexpr int kBusyTimeoutMilliseconds = 2000;

class Database {
  public:
    struct OpenResult {
        std::unique_ptr<Database> database;  // null on failure
        std::string error;
        // The failure is the file's own: it is not a store, or its store (with
        // its -wal file) is malformed. Such a failed open leaves the files as
        // they were.
        bool damaged = false;
    };

    // Opens or creates the store at `path`. A file that is not an SQLite store,
    // or whose schema can't be read, fails here rather than at the first query.
    static OpenResult open(const std::string& path);

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    const std::string& path() const { return path_; }
    const std::string& lastError() const { return lastError_; }

    // The schema version; -1 when it cannot be read.
    int userVersion();
    bool setUserVersion(int version);

    // Runs SQL text that takes no values (schema statements); anything that
    // carries data goes through prepare() and bind().
    bool execute(std::string_view sql);
    // Compiles `sql` once per connection: an ended statement is kept for
    // the next prepare of the same text (see StatementCache).
    Statement prepare(std::string_view sql);

    std::int64_t lastInsertRowId() const;
    int changes() const;

    bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }

  private:
    friend class Statement;
    friend class Transaction;
    Database(sqlite3* db, std::string path);
    static OpenResult failedOpen(std::unique_ptr<Database> db, std::string error);
    bool readsSchema();
    bool checkThread();
    void setError(std::string message) const { lastError_ = std::move(message); }

    sqlite3* db_;
    std::string path_;
    std::thread::id owner_;
    std::shared_ptr<StatementCache> statements_;
    mutable std::string lastError_;
};

}  // namespace objectstore

#include "platform/objectstore/Database.h"

#include "platform/objectstore/StatementCache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace objectstore {

namespace {

// SQLite's answers for a file that is not a store or a store that is malformed.
bool isDamage(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (" + std::to_string(rc) + ")";
}

// Sets `path` to 0600 when it is a file of ours; a missing one is made so when
// `create`. Answers "" or what went wrong.
std::string keepForOwner(const std::string& path, bool create) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return errno == ENOENT && !create ? std::string() : path + ": " + std::strerror(errno);
    struct stat facts {};
    std::string problem;
    if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid() &&
        (facts.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        problem = path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return problem;
}

// The store and its journals hold what the user did: for the user only,
// whatever the umask or an older build made of them. The journals take the
// store's mode when they are made.
std::string closeToOthers(const std::string& path) {
    std::string problem = keepForOwner(path, true);
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        if (problem.empty()) problem = keepForOwner(path + journal, false);
    }
    return problem;
}

}  // namespace

Database::OpenResult Database::open(const std::string& path) {
    if (path != kInMemoryPath) {
        if (std::string problem = closeToOthers(path); !problem.empty()) return {nullptr, "cannot open " + problem};
    }
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string error = "cannot open " + path + ": " + describe(raw, rc);
        sqlite3_close(raw);
        return {nullptr, error};
    }
    std::unique_ptr<Database> db(new Database(raw, path));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMilliseconds);

    // Switching to WAL reads the file header, so a file that is not a store
    // fails here. An in-memory store keeps its own journal mode.
    if (path != kInMemoryPath) {
        Statement wal = db->prepare("PRAGMA journal_mode=WAL");
        if (wal.step() != Statement::Step::Row || wal.text(0).value_or("") != "wal") {
            std::string reason = wal.error().empty() ? "WAL mode refused" : wal.error();
            return failedOpen(std::move(db), "cannot open " + path + ": " + reason);
        }
    }
    if (db->userVersion() < 0 || !db->execute("PRAGMA foreign_keys=ON") || !db->readsSchema()) {
        return failedOpen(std::move(db), "cannot open " + path + ": " + db->lastError());
    }
    return {std::move(db), {}};
}

Database::OpenResult Database::failedOpen(std::unique_ptr<Database> db, std::string error) {
    const bool damaged = isDamage(sqlite3_errcode(db->db_));
    // Closing the last connection would copy the -wal file into the store
    // and remove it: a damaged pair is left as it was found.
    sqlite3_db_config(db->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return {nullptr, std::move(error), damaged};
}

bool Database::readsSchema() {
    // The first statement that names a table reads the whole schema.
    Statement schema = prepare("SELECT count(*) FROM sqlite_master");
    if (schema.step() == Statement::Step::Row) return true;
    setError(schema.error());
    return false;
}

Database::Database(sqlite3* db, std::string path)
    : db_(db),
      path_(std::move(path)),
      owner_(std::this_thread::get_id()),
      statements_(std::make_shared<StatementCache>()) {}

Database::~Database() {
    statements_.reset();  // a statement still held finalizes itself when it ends
    sqlite3_close_v2(db_);
}

bool Database::checkThread() {
    if (onOwnerThread()) return true;
    setError("store " + path_ + " used from a thread other than the one that opened it");
    return false;
}

int Database::userVersion() {
    Statement st = prepare("PRAGMA user_version");
    if (st.step() != Statement::Step::Row) {
        setError(st.error());
        return -1;
    }
    return static_cast<int>(st.integer(0));
}

bool Database::setUserVersion(int version) {
    // PRAGMA takes no bound parameters; the value is a number we format ourselves.
    return execute("PRAGMA user_version=" + std::to_string(version));
}

bool Database::execute(std::string_view sql) {
    if (!checkThread()) return false;
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        setError(message ? std::string(message) + " (" + std::to_string(rc) + ")" : describe(db_, rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

Statement Database::prepare(std::string_view sql) {
    if (!checkThread()) {
        Statement st(this, nullptr, {}, nullptr);
        st.fail(lastError_);
        return st;
    }
    return Statement(this, db_, sql, statements_);
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

int Database::changes() const { return sqlite3_changes(db_); }

}  // namespace objectstore

/*
 * Carries one compiled SQLite statement from preparing through binding and stepping to its return
 * to the cache. Binds only note a failure and step() reports it, so a chain of binds needs a
 * single check at the end. What goes through fail() also becomes the owning Database's last error.
 * A null stmt_ marks a failed prepare or a moved-from object, and the methods that use it test for
 * that first.
 */
#include "platform/objectstore/Statement.h"

#include <sqlite3.h>

#include <utility>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/StatementCache.h"

namespace objectstore {

Statement::Statement(const Database* owner, sqlite3* db, std::string_view sql,
                     const std::shared_ptr<StatementCache>& cache)
    : owner_(owner), db_(db), sql_(sql), cache_(cache) {
    // Database::prepare() passes a null handle when called on the wrong thread, and records the
    // refusal itself.
    if (!db_) return;
    // A kept statement was reset and cleared by give(), so it can be used as if newly compiled.
    if (cache && (stmt_ = cache->take(sql_))) return;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        fail(std::string(sqlite3_errmsg(db_)) + " (" + std::to_string(rc) + ")");
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Statement::Statement(Statement&& other) noexcept
    : owner_(other.owner_),
      db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      sql_(std::move(other.sql_)),
      cache_(std::move(other.cache_)),
      error_(std::move(other.error_)),
      bindFailed_(other.bindFailed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far goes back first; overwriting the pointer would leak it.
        release();
        owner_ = other.owner_;
        db_ = other.db_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        sql_ = std::move(other.sql_);
        cache_ = std::move(other.cache_);
        error_ = std::move(other.error_);
        bindFailed_ = other.bindFailed_;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
    sqlite3_stmt* statement = std::exchange(stmt_, nullptr);
    if (!statement) return;
    // With the cache gone the connection was closed by sqlite3_close_v2(), which lets SQLite keep
    // it alive until its last statement is finalized here.
    if (const std::shared_ptr<StatementCache> cache = cache_.lock()) {
        cache->give(std::move(sql_), statement);
    } else {
        sqlite3_finalize(statement);
    }
}

void Statement::fail(std::string message) {
    error_ = std::move(message);
    if (owner_) owner_->setError(error_);
}

bool Statement::usable() {
    if (!stmt_) {
        // SQL that is empty or only a comment prepares without an error yet gives no statement, so
        // a reason is supplied here.
        if (error_.empty()) fail("statement was not prepared");
        return false;
    }
    if (owner_ && !owner_->onOwnerThread()) {
        fail("store " + owner_->path() + " used from a thread other than the one that opened it");
        return false;
    }
    return true;
}

void Statement::checkBind(int rc) {
    if (rc == SQLITE_OK) return;
    // Neither a later good bind nor reset() clears this flag: after a failed bind the SQL has to
    // be prepared again.
    bindFailed_ = true;
    error_ = std::string(sqlite3_errmsg(db_)) + " (" + std::to_string(rc) + ")";
}

Statement& Statement::bindNull(int index) {
    if (usable()) checkBind(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (usable()) checkBind(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (usable()) checkBind(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive this call. A view
    // whose data pointer is null binds NULL, not empty text.
    if (usable())
        checkBind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

Statement::Step Statement::step() {
    if (!usable()) return Step::Error;
    if (bindFailed_) {
        fail(error_);
        return Step::Error;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    fail(std::string(sqlite3_errmsg(db_)) + " (" + std::to_string(rc) + ")");
    return Step::Error;
}

bool Statement::run() {
    Step s;
    while ((s = step()) == Step::Row) {
    }
    return s == Step::Done;
}

void Statement::reset() {
    // The result is ignored because it only repeats the error of the last step, which step() has
    // reported.
    if (stmt_) sqlite3_reset(stmt_);
}

bool Statement::isNull(int column) const {
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

double Statement::real(int column) const { return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0; }

std::optional<std::string> Statement::text(int column) const {
    // The type is asked before the text is fetched, since SQLite leaves it undefined after a
    // conversion.
    if (isNull(column)) return std::nullopt;
    const auto* bytes = sqlite3_column_text(stmt_, column);
    // The size is asked after the text, when any conversion to UTF-8 is done; using it keeps
    // embedded zero bytes.
    int size = sqlite3_column_bytes(stmt_, column);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::string_view Statement::textView(int column) const {
    if (!stmt_) return {};
    const auto* bytes = sqlite3_column_text(stmt_, column);
    if (!bytes) return {};
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))};
}

}  // namespace objectstore

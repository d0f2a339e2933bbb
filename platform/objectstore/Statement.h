#pragma once
// A prepared statement. Values always travel as bound parameters, so no text
// from outside is ever pasted into SQL. When it ends, its compiled form goes
// back to its connection's cache for the next prepare of the same text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace objectstore {

class Database;
class StatementCache;

class Statement {
  public:
    enum class Step { Row, Done, Error };

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // False when preparing failed; error() says why.
    bool valid() const { return stmt_ != nullptr; }
    const std::string& error() const { return error_; }

    // Parameters are numbered from 1, as in SQL ("?1" or plain "?").
    Statement& bindNull(int index);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& text);

    // Advances to the next row; Error also when a bind before it failed.
    Step step();
    // Steps to the end, for statements that answer no rows.
    bool run();
    // Makes the statement ready to run again; bound values are kept.
    void reset();

    // Columns of the current row, numbered from 0.
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::optional<std::string> text(int column) const;  // nothing for NULL
    // The text without a copy, valid until the next step or reset; empty for NULL.
    std::string_view textView(int column) const;

  private:
    friend class Database;
    Statement(const Database* owner, sqlite3* db, std::string_view sql,
              const std::shared_ptr<StatementCache>& cache);
    void release();
    bool usable();
    void fail(std::string message);
    void checkBind(int rc);

    const Database* owner_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    std::string sql_;
    std::weak_ptr<StatementCache> cache_;  // gone once the connection is closed
    std::string error_;
    bool bindFailed_ = false;
};

}  // namespace objectstore

#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

// The bare SQLite C API the baselines are measured with: one handle, statements prepared once.
// Every failure throws std::runtime_error with SQLite's message.
class RawSqlite {
public:
    // Opens (creating) the file with the app's pragmas: WAL, synchronous=NORMAL.
    explicit RawSqlite(const std::string &path);
    ~RawSqlite();
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    void exec(const char *sql);
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

class RawStatement {
public:
    RawStatement(RawSqlite &db, const char *sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    void bind(int index, int64_t value);
    void bind(int index, const std::string &utf8);
    // One step; true while a row is ready.
    bool step();
    // Runs a write to completion and resets the statement for the next binding.
    void run();
    void reset();

    int64_t int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
    std::string text(int column) const;

private:
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

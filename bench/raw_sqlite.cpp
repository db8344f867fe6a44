/*
 * Wraps a connection and its prepared statements, turning SQLite error codes into exceptions. A
 * statement borrows the connection's handle, so it must be destroyed before the RawSqlite it came
 * from. Reading goes through step and the column getters, writing through bind and run.
 */
#include "raw_sqlite.h"

#include <stdexcept>

namespace {
[[noreturn]] void failOn(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
} // namespace

RawSqlite::RawSqlite(const std::string &path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The message is copied before the close, because its text belongs to the handle. A failed
        // open can still leave a handle to close.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("open " + path + ": " + message);
    }
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
}

RawSqlite::~RawSqlite() { sqlite3_close(m_db); }

void RawSqlite::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        failOn(m_db, sql);
}

RawStatement::RawStatement(RawSqlite &db, const char *sql) : m_db(db.handle())
{
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        failOn(m_db, sql);
}

RawStatement::~RawStatement() { sqlite3_finalize(m_stmt); }

void RawStatement::fail(const char *what) const { failOn(m_db, what); }

void RawStatement::bind(int index, int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail("bind");
}

void RawStatement::bind(int index, const std::string &utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller may change the string before the
    // statement runs.
    if (sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail("bind");
}

bool RawStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail("step");
    return false;
}

void RawStatement::run()
{
    while (step()) {
    }
    reset();
}

void RawStatement::reset()
{
    sqlite3_reset(m_stmt);
}

std::string RawStatement::text(int column) const
{
    // NULL becomes an empty string. The length is passed along, so embedded zero bytes are kept.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

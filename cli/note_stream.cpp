#include "note_stream.h"

#include "dao/database/db_worker.h"
#include "model/note.h"
#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

// The columns a note's JSON shows, in its key order; contentType is not read, as in every read of
// a note (the record's default stands for it).
const char *const kColumns =
    "SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, moodLevel FROM note";

// Output gathered in large blocks: a line per write call would cost a system call per note.
class Out {
public:
    ~Out() { flush(); }
    void add(std::string_view s)
    {
        m_buffer.append(s);
        if (m_buffer.size() >= kBlock)
            flush();
    }
    void add(char c) { m_buffer.push_back(c); }
    void number(sqlite3_int64 v) { add(std::to_string(v)); }
    void flush()
    {
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
        std::fflush(stdout);
    }
    // A JSON string from UTF-8 bytes, escaped as the other JSON output of the command line is
    // (nlohmann's dump: the two-character escapes, \u00xx for other control characters, everything
    // else as is); a byte that is not valid UTF-8 becomes U+FFFD.
    void string(const unsigned char *p, int n)
    {
        if (!p || n <= 0) { // NULL reads as empty text
            add("\"\"");
            return;
        }
        add('"');
        // Bytes that go out as they are (most of any text) are copied in runs, not one by one.
        int run = 0;
        int i = 0;
        while (i < n) {
            // Eight plain ASCII bytes at a time: none with the high bit, below 0x20, '"' or '\\'.
            while (i + 8 <= n && plainAscii(p + i))
                i += 8;
            if (i >= n)
                break;
            const unsigned char c = p[i];
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                ++i;
                continue;
            }
            // The common three-byte sequences (CJK) without the general check's surrogate cases.
            if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) && i + 2 < n && (p[i + 1] & 0xC0) == 0x80
                && (p[i + 2] & 0xC0) == 0x80) {
                i += 3;
                continue;
            }
            if (c >= 0x80) {
                if (const int len = sequenceLength(p + i, n - i); len > 0) {
                    i += len;
                    continue;
                }
            }
            add(std::string_view(reinterpret_cast<const char *>(p + run), size_t(i - run)));
            switch (c) {
            case '"': add("\\\""); break;
            case '\\': add("\\\\"); break;
            case '\b': add("\\b"); break;
            case '\f': add("\\f"); break;
            case '\n': add("\\n"); break;
            case '\r': add("\\r"); break;
            case '\t': add("\\t"); break;
            default:
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", c);
                    add(std::string_view(hex, 6));
                } else {
                    add("\xEF\xBF\xBD"); // not UTF-8
                }
            }
            run = ++i;
        }
        add(std::string_view(reinterpret_cast<const char *>(p + run), size_t(n - run)));
        add('"');
    }

private:
    static bool plainAscii(const unsigned char *p)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        const auto hasZero = [](std::uint64_t x) { return ((x - ones) & ~x & highs) != 0; };
        // Below 0x20 (exact once no byte has the high bit), or equal to '"' or '\\'.
        return (w & highs) == 0 && ((w - ones * 0x20) & ~w & highs) == 0 && !hasZero(w ^ (ones * '"'))
               && !hasZero(w ^ (ones * '\\'));
    }

    // Length of the well-formed UTF-8 sequence at p, 0 when it is not one.
    static int sequenceLength(const unsigned char *p, int left)
    {
        const unsigned char c = p[0];
        int len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else
            return 0;
        if (left < len || p[1] < lo || p[1] > hi)
            return 0;
        for (int k = 2; k < len; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF)
                return 0;
        return len;
    }

    static constexpr size_t kBlock = 1 << 16;
    std::string m_buffer;
};

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw AppError(QStringLiteral("%1 notes: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))),
                   sqliteFault(sqlite3_extended_errcode(db)));
}

} // namespace

qint64 streamNotes(QSqlDatabase &db, const QString &tail, const QVariantList &binds)
{
    return streamNotes(DbWorker::sqliteHandle(db), tail, binds);
}

bool hasIndex(sqlite3 *handle, const char *name)
{
    static const char sql[] = "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?";
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr) != SQLITE_OK)
        fail(handle, "read");
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    sqlite3_bind_text(raw, 1, name, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(handle, "read");
    return rc == SQLITE_ROW;
}

qint64 streamNotes(sqlite3 *handle, const QString &tail, const QVariantList &binds)
{
    const QByteArray sqlText = (QString::fromLatin1(kColumns) + tail).toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(handle, sqlText.constData(), int(sqlText.size()), &raw, nullptr) != SQLITE_OK)
        fail(handle, "read");
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        int rc;
        if (v.typeId() == QMetaType::QString) {
            const QByteArray utf8 = v.toString().toUtf8();
            rc = sqlite3_bind_text(raw, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(raw, i + 1, v.toLongLong());
        }
        if (rc != SQLITE_OK)
            fail(handle, "read");
    }

    const std::string contentType = std::to_string(Note(Note::Blank{}).contentType);
    const auto text = [&](Out &out, int column) {
        out.string(sqlite3_column_text(raw, column), sqlite3_column_bytes(raw, column));
    };
    Out out;
    qint64 rows = 0;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        out.add("{\"id\":");
        out.number(sqlite3_column_int64(raw, 0));
        out.add(",\"title\":");
        text(out, 1);
        out.add(",\"content\":");
        text(out, 2);
        out.add(",\"categoryId\":");
        out.number(sqlite3_column_type(raw, 3) == SQLITE_NULL ? -1 : sqlite3_column_int64(raw, 3));
        out.add(",\"weather\":");
        out.number(sqlite3_column_int(raw, 4));
        out.add(",\"weatherLevel\":");
        out.number(sqlite3_column_int(raw, 5));
        out.add(",\"location\":");
        text(out, 6);
        out.add(",\"isRemove\":");
        out.number(sqlite3_column_int(raw, 7));
        out.add(",\"time\":");
        out.number(sqlite3_column_int64(raw, 8));
        out.add(",\"mood\":");
        text(out, 9);
        out.add(",\"moodLevel\":");
        text(out, 10);
        out.add(",\"contentType\":");
        out.add(contentType);
        out.add("}\n");
        ++rows;
    }
    if (rc != SQLITE_DONE)
        fail(handle, "read");
    return rows;
}

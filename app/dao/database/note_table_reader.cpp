#include "dao/database/note_table_reader.h"

#include "utils/app_error.h"

#include <QFuture>
#include <QHash>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <memory>
#include <sqlite3.h>

namespace {

// The columns the repository's own read gives a note: contentType is not among them, so every
// note read back carries the record's default; the reader answers the same.
const char *const kLoad = "SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, "
                          "mood, moodLevel FROM note ORDER BY id";

// A batch is handed to the pool once it holds this much text; a few in flight keep both threads busy
// without holding much of the diary twice.
constexpr qsizetype kBatchBytes = 1 << 20;
constexpr size_t kInFlight = 3;

// UTF-8 to a QString of exactly the text's size: QString::fromUtf8 reserves one UTF-16 unit per
// byte, three times what Chinese text needs, and a diary keeps those buffers for its lifetime.
class ExactDecoder {
public:
    QString operator()(const char *bytes, qsizetype size)
    {
        if (size == 0)
            return QString::fromUtf8(bytes, 0);
        if (qsizetype(m_buffer.size()) < size)
            m_buffer.resize(size_t(size)); // a byte never makes more than one unit
        QChar *begin = reinterpret_cast<QChar *>(m_buffer.data());
        const QChar *end = m_decoder.appendToBuffer(begin, QByteArrayView(bytes, size));
        return QString(begin, end - begin);
    }

private:
    // Stateless: every text is decoded on its own, with a leading BOM dropped and bad bytes
    // replaced as QString::fromUtf8 does.
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<char16_t> m_buffer;
};

// The title and body bytes of consecutive rows, and the notes they belong to.
struct TextBatch {
    struct Entry {
        Note *note;
        qsizetype titleSize; // -1: NULL
        qsizetype contentSize;
    };
    QByteArray bytes;
    std::vector<Entry> entries;

    void add(Note *note, const char *title, qsizetype titleSize, const char *content, qsizetype contentSize)
    {
        bytes.append(title, title ? titleSize : 0);
        bytes.append(content, content ? contentSize : 0);
        entries.push_back({note, title ? titleSize : -1, content ? contentSize : -1});
    }
    // Fills in the notes' texts; the notes are not shared with anyone until the whole read is done.
    void decode() const
    {
        ExactDecoder text;
        const char *at = bytes.constData();
        for (const Entry &e : entries) {
            if (e.titleSize >= 0) {
                e.note->title = text(at, e.titleSize);
                at += e.titleSize;
            }
            if (e.contentSize >= 0) {
                e.note->content = text(at, e.contentSize);
                at += e.contentSize;
            }
        }
    }
};

// The short columns that take few values across a diary (mood, its level, the place): each value
// is decoded once and shared by every note that has it, which saves an allocation and a decoding
// per note and per column. Bounded, so a diary of all different places costs no more than before.
class Interned {
public:
    QString operator()(sqlite3_stmt *s, int column)
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
        if (!p)
            return QString();
        const int bytes = sqlite3_column_bytes(s, column);
        const QByteArray key = QByteArray::fromRawData(p, bytes); // no copy for the lookup
        if (const auto it = m_values.constFind(key); it != m_values.cend())
            return it.value();
        QString value = QString::fromUtf8(p, bytes);
        if (m_values.size() < kMax)
            m_values.insert(QByteArray(p, bytes), value);
        return value;
    }

private:
    static constexpr qsizetype kMax = 256;
    QHash<QByteArray, QString> m_values;
};

[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw AppError(QStringLiteral("read notes: %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))),
                   sqlite3_errcode(db) == SQLITE_CORRUPT || sqlite3_errcode(db) == SQLITE_NOTADB ? Fault::Damaged
                                                                                                 : Fault::Io);
}

// Batches being decoded on the pool; every one is waited for before the notes leave the reader,
// also when the read fails half-way.
class Decoding {
public:
    Decoding() = default;
    Decoding(const Decoding &) = delete;
    Decoding &operator=(const Decoding &) = delete;
    ~Decoding() { finish(); }

    void hand(TextBatch &&batch)
    {
        while (!m_running.empty() && m_running.front().isFinished())
            m_running.pop_front();
        if (m_running.size() >= kInFlight) {
            // The pool is behind (or busy with other work): this thread decodes instead of waiting.
            batch.decode();
            return;
        }
        m_running.push_back(QtConcurrent::run([b = std::move(batch)] { b.decode(); }));
    }
    void finish()
    {
        for (QFuture<void> &f : m_running)
            f.waitForFinished();
        m_running.clear();
    }

private:
    std::deque<QFuture<void>> m_running;
};

} // namespace

std::vector<NoteRef> readNoteTable(sqlite3 *handle)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(handle, kLoad, -1, &stmt, nullptr) != SQLITE_OK)
        fail(handle, "prepare");
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(stmt, sqlite3_finalize);
    std::vector<NoteRef> rows;
    Interned location, mood, moodLevel;
    Decoding decoding;
    TextBatch batch;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto n = std::make_shared<Note>(Note::Blank{});
        n->id = sqlite3_column_int64(stmt, 0);
        const auto *title = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
        const int titleSize = sqlite3_column_bytes(stmt, 1);
        const auto *content = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
        const int contentSize = sqlite3_column_bytes(stmt, 2);
        batch.add(n.get(), title, titleSize, content, contentSize);
        n->categoryId = sqlite3_column_type(stmt, 3) == SQLITE_NULL ? -1 : sqlite3_column_int64(stmt, 3);
        n->weather = sqlite3_column_int(stmt, 4);
        n->weatherLevel = sqlite3_column_int(stmt, 5);
        n->location = location(stmt, 6);
        n->isRemove = sqlite3_column_int(stmt, 7);
        n->time = sqlite3_column_int64(stmt, 8);
        n->mood = mood(stmt, 9);
        n->moodLevel = moodLevel(stmt, 10);
        rows.push_back(std::move(n));
        if (batch.bytes.size() >= kBatchBytes) {
            decoding.hand(std::move(batch));
            batch = TextBatch();
        }
    }
    if (rc != SQLITE_DONE)
        fail(handle, "step");
    batch.decode();
    decoding.finish();
    return rows;
}

/*
 * Writes imported entries as notes in a single SQLite transaction and remembers which source entry
 * became which note. For each entry, write() computes a key, skips the entry if that key or an
 * identical note is present, finds or creates the category, then inserts the note and its key. Any
 * exception, including one from checkCancel, unwinds through Transaction and rolls everything
 * back, the import_source table's creation included. The caller gets the new ids, the counts and,
 * if asked for, the indices of the entries written.
 */
#include "exchange/import/import_writer.h"

#include "dao/database/db_worker.h"
#include "model/category.h"
#include "model/note.h"
#include "platform/clock.h"
#include "utils/app_error.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Sources and the notes they became; kept beside the notes so a second import finds them.
const char *const kSchema = "CREATE TABLE IF NOT EXISTS import_source (key TEXT PRIMARY KEY, noteId INTEGER NOT NULL)";

QSqlQuery prepare(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    DbWorker::check(q.prepare(sql), q, "import");
    return q;
}

void run(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    DbWorker::check(q.exec(), q, "import");
}

// Rolls back on destruction unless commit() succeeded. A COMMIT that fails throws before m_done is
// set, so it is rolled back as well.
class Transaction {
public:
    explicit Transaction(QSqlDatabase &db) : m_db(db)
    {
        // IMMEDIATE takes SQLite's write lock at the start, so no other connection can add notes
        // between the duplicate checks and max(id) reads and the inserts that depend on them.
        QSqlQuery q(db);
        DbWorker::check(q.exec(QStringLiteral("BEGIN IMMEDIATE")), q, "import: begin");
    }
    ~Transaction()
    {
        if (!m_done)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        QSqlQuery q(m_db);
        DbWorker::check(q.exec(QStringLiteral("COMMIT")), q, "import: commit");
        m_done = true;
    }

private:
    QSqlDatabase &m_db;
    bool m_done = false;
};

// An empty table gives 0, so the first candidate id from it is 1.
qint64 maxId(QSqlDatabase &db, const char *table)
{
    QSqlQuery q(db);
    DbWorker::check(q.exec(QStringLiteral("SELECT ifnull(max(id), 0) FROM %1").arg(QLatin1String(table))), q, "import");
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

// The format prefix keeps equal ids from two kinds of diary apart. Without an id the key is a hash
// of time, title and body, so an entry edited in the source counts as a new one.
QString ImportWriter::keyOf(const QString &format, const ImportEntry &entry)
{
    if (!entry.sourceId.isEmpty())
        return format + u':' + entry.sourceId;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(entry.time));
    // The line breaks separate the fields: without them title "ab" with body "c" would hash like
    // title "a" with body "bc".
    hash.addData(QByteArrayView("\n"));
    hash.addData(entry.title.toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(entry.body.toUtf8());
    return format + QStringLiteral(":sha256:") + QString::fromLatin1(hash.result().toHex());
}

QList<qint64> ImportWriter::write(QSqlDatabase &db, const QString &format, const QList<ImportEntry> &entries,
                                  ImportCounts &counts, const std::function<void()> &checkCancel,
                                  const std::function<void(qint64, qint64)> &progress,
                                  QList<qsizetype> *writtenEntries)
{
    counts = {};
    Transaction transaction(db);
    {
        QSqlQuery q(db);
        DbWorker::check(q.exec(QLatin1String(kSchema)), q, "import: table");
    }

    QHash<QString, qint64> categoryIds;
    {
        QSqlQuery q(db);
        DbWorker::check(q.exec(QStringLiteral("SELECT id, categoryName FROM category ORDER BY time")), q, "import");
        // When several categories share a name, the one with the earliest time is used, thanks to
        // the ORDER BY.
        while (q.next())
            if (!categoryIds.contains(q.value(1).toString()))
                categoryIds.insert(q.value(1).toString(), q.value(0).toLongLong());
    }
    // The join with note makes a key count only while its note still exists. After the note's row
    // is deleted, the entry can be imported again.
    QSqlQuery findKey = prepare(db, QStringLiteral("SELECT 1 FROM import_source JOIN note ON note.id = import_source.noteId "
                                                   "WHERE import_source.key = ?"));
    // Catches entries already present under a different key or none, for example the same diary
    // imported through another format.
    QSqlQuery findSame = prepare(db, QStringLiteral("SELECT 1 FROM note WHERE time = ? AND content = ? AND title = ?"));
    // REPLACE is needed because a key may be left over from a deleted note; it is then pointed at
    // the new one.
    QSqlQuery addKey = prepare(db, QStringLiteral("INSERT OR REPLACE INTO import_source (key, noteId) VALUES (?, ?)"));
    QSqlQuery addCategory = prepare(db, QStringLiteral(
        "INSERT INTO category (id, categoryName, categoryCover, categoryDesc, noteCount, bgColor, isDefault, isLock, "
        "time, parentCategoryId) VALUES (?, ?, '', '', 0, ?, ?, 0, ?, -1)"));
    QSqlQuery addNote = prepare(db, QStringLiteral(
        "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
        "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"));

    // Fresh ids after every id in use, as the app's own ids go (milliseconds, moving past the last).
    const qint64 now = nowMs();
    // Whichever is larger wins: if nextNoteId gives 1000 and the highest stored id is 1500, the
    // notes get 1501, 1502 and so on.
    qint64 nextNote = qMax(nextNoteId(now), maxId(db, "note") + 1);
    qint64 nextCategory = qMax(now, maxId(db, "category") + 1);
    const Category defaults;

    QList<qint64> written;
    const qint64 total = entries.size();
    for (qint64 i = 0; i < total; ++i) {
        // With 130 entries this runs at 0, 64 and 128; the call after the loop reports the full
        // count.
        if (i % 64 == 0) {
            checkCancel();
            progress(i, total);
        }
        const ImportEntry &e = entries.at(i);
        const QString key = keyOf(format, e);
        run(findKey, {key});
        bool known = findKey.next();
        // Ends the SELECT so the prepared statement is free for the next entry.
        findKey.finish();
        if (!known) {
            // Earlier inserts of this transaction are visible here, so an entry that occurs twice
            // in one source is written once and then counted as skipped.
            run(findSame, {e.time, e.body, e.title});
            known = findSame.next();
            findSame.finish();
        }
        if (known) {
            ++counts.skipped;
            continue;
        }
        // -1 stands for no category and is kept when there are no tags or the first is blank. Tags
        // after the first are not stored.
        qint64 categoryId = -1;
        if (!e.tags.isEmpty() && !e.tags.first().trimmed().isEmpty()) {
            const QString name = e.tags.first().trimmed();
            auto it = categoryIds.find(name);
            if (it == categoryIds.end()) {
                const qint64 id = nextCategory++;
                run(addCategory, {id, name, defaults.bgColor, defaults.isDefault, now});
                // Remembered at once, so later entries with the same tag reuse the category
                // instead of creating another.
                it = categoryIds.insert(name, id);
                ++counts.categories;
            }
            categoryId = *it;
        }
        const Vocabulary::Mood mood = e.mood.value_or(Vocabulary::noMood());
        const Vocabulary::Weather weather = e.weather.value_or(Vocabulary::noWeather());
        const qint64 id = nextNote++;
        run(addNote, {id, e.title, e.body, categoryId, weather.code, weather.level, e.location, e.time, mood.code,
                      mood.level, Note(Note::Blank{}).contentType});
        run(addKey, {key, id});
        written << id;
        // Gives the position in `entries`, not the note id, so the caller can get back to the
        // entry and its pictures.
        if (writtenEntries)
            writtenEntries->append(i);
        ++counts.imported;
    }
    progress(total, total);
    checkCancel(); // the last chance: after the commit the import stands
    transaction.commit();
    // Later notes made in this process get ids past the imported ones.
    if (!written.isEmpty())
        nextNoteId(written.last());
    return written;
}

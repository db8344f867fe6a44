#include "dao/database/note_repository_impl.h"

#include "dao/database/db_worker.h"
#include "dao/database/note_store.h"
#include "dao/note_changes.h"
#include "utils/log.h"

#include <QSqlQuery>
#include <sqlite3.h>
#include <QVariant>

// Posts each change to the GUI thread's NoteChanges, in the order the writes ran.
struct NoteRepositoryImpl::Teller {
    NoteChanges *target = nullptr;

    template<typename F>
    void post(F emitter) const
    {
        if (target)
            QMetaObject::invokeMethod(target, [t = target, emitter = std::move(emitter)] { emitter(t); },
                                      Qt::QueuedConnection);
    }
    void inserted(const NoteRef &n) const { post([n](NoteChanges *t) { emit t->inserted(n); }); }
    void changed(const NoteRef &n) const { post([n](NoteChanges *t) { emit t->changed(n); }); }
    void removed(qint64 id) const { post([id](NoteChanges *t) { emit t->removed(id); }); }
    void reloaded() const { post([](NoteChanges *t) { emit t->reloaded(); }); }
};

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
    "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSelect = QStringLiteral(
    "SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, moodLevel "
    "FROM note");

// Binds the row map in its key order.
void bindRow(QSqlQuery &q, const Note &n)
{
    // Positional binds, so a reused statement never carries values over.
    int i = 0;
    q.bindValue(i++, n.id);
    q.bindValue(i++, n.title);
    q.bindValue(i++, n.content);
    q.bindValue(i++, n.categoryId);
    q.bindValue(i++, n.weather);
    q.bindValue(i++, n.weatherLevel);
    q.bindValue(i++, n.location);
    q.bindValue(i++, n.isRemove);
    q.bindValue(i++, n.time);
    q.bindValue(i++, n.mood);
    q.bindValue(i++, n.moodLevel);
    q.bindValue(i++, n.contentType);
}

// Whether `n` differs from the row as the store holds it. The store does not hold contentType (a
// read gives the default), so a note that is not of the default type always differs.
bool differs(const Note &n, const Note &held)
{
    return n.title != held.title || n.content != held.content || n.categoryId != held.categoryId ||
           n.weather != held.weather || n.weatherLevel != held.weatherLevel || n.location != held.location ||
           n.isRemove != held.isRemove || n.time != held.time || n.mood != held.mood ||
           n.moodLevel != held.moodLevel || n.contentType != held.contentType;
}

const QString kSelectOne = QStringLiteral(
    "SELECT id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, moodLevel "
    "FROM note WHERE id = ?");

void insertRow(QSqlQuery &q, const Note &n)
{
    bindRow(q, n);
    DbWorker::check(q.exec(), q, "insert note");
}

// The full row but its id (the key never changes; setting it would rewrite the row as a new one).
const char *const kUpdateRaw =
    "UPDATE OR FAIL note SET title = ?, content = ?, categoryId = ?, weather = ?, weatherLevel = ?, location = ?, "
    "isRemove = ?, time = ?, mood = ?, moodLevel = ?, contentType = ? WHERE id = ?";

// Binds and runs a reused statement; resets it whatever happens, so no value stays bound.
class RawWrite {
public:
    RawWrite(sqlite3 *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    ~RawWrite()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    RawWrite(const RawWrite &) = delete;
    RawWrite &operator=(const RawWrite &) = delete;

    // A null text is stored as NULL, as QtSql stores it.
    void text(const QString &value)
    {
        ++m_at;
        if (value.isNull()) {
            check(sqlite3_bind_null(m_stmt, m_at));
            return;
        }
        const QByteArray &utf8 = m_texts[m_count++] = value.toUtf8();
        check(sqlite3_bind_text(m_stmt, m_at, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    }
    void integer(qint64 value) { check(sqlite3_bind_int64(m_stmt, ++m_at, value)); }
    // The rows changed.
    int run(const char *what)
    {
        if (const int rc = sqlite3_step(m_stmt); rc != SQLITE_DONE)
            DbWorker::failRaw(m_db, sqlite3_extended_errcode(m_db), what);
        return sqlite3_changes(m_db);
    }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            DbWorker::failRaw(m_db, rc, "bind");
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt;
    int m_at = 0;
    int m_count = 0;
    QByteArray m_texts[5]; // bound as SQLITE_STATIC: they outlive the step
};

// Writes the row but its id and keeps the store in step; the rows written (0: no such row). A row
// the store holds unchanged is not written at all (and nothing is told). Every column goes through
// the one reused statement: a statement per set of changed columns was measured 4-6x slower at
// 100k notes.
int writeRow(DbWorker &worker, NoteStore &store, QSqlDatabase &db, const Note &note, const NoteRepositoryImpl::Teller &tell)
{
    if (const NoteRef held = store.find(note.id); held && !differs(note, *held))
        return 1;
    RawWrite w(DbWorker::sqliteHandle(db), worker.rawPrepared(db, kUpdateRaw));
    w.text(note.title);
    w.text(note.content);
    w.integer(note.categoryId);
    w.integer(note.weather);
    w.integer(note.weatherLevel);
    w.text(note.location);
    w.integer(note.isRemove);
    w.integer(note.time);
    w.text(note.mood);
    w.text(note.moodLevel);
    w.integer(note.contentType);
    w.integer(note.id);
    const int rows = w.run("update note");
    if (rows > 0)
        tell.changed(store.put(note));
    return rows;
}

} // namespace

NoteRepositoryImpl::NoteRepositoryImpl(DbWorker &worker, NoteChanges *changes)
    : m_worker(worker), m_store(std::make_shared<NoteStore>()), m_tell(std::make_shared<Teller>(Teller{changes}))
{
    // A restore replaces the table around the repository: the store reads it again.
    worker.onTablesReplaced([store = m_store, tell = m_tell] {
        store->invalidate();
        tell->reloaded();
    });
    worker.watchOutside(kOutsidePollMs, [store = m_store, tell = m_tell](QSqlDatabase &db) {
        if (!store->isLoaded()) {
            tell->reloaded(); // nothing held to compare with: whoever shows notes reads them again
            return;
        }
        const NoteStore::Diff diff = store->replaceWith(NoteStore::readTable(db));
        qCDebug(lcDb).noquote() << QStringLiteral("outside change = %1 new, %2 changed, %3 deleted")
                                       .arg(diff.inserted.size())
                                       .arg(diff.changed.size())
                                       .arg(diff.removed.size());
        if (diff.size() > kMostOutsideChangesTold)
            return tell->reloaded();
        for (const NoteRef &n : diff.inserted)
            tell->inserted(n);
        for (const NoteRef &n : diff.changed)
            tell->changed(n);
        for (qint64 id : diff.removed)
            tell->removed(id);
    });
}

QFuture<qint64> NoteRepositoryImpl::insert(const Note &note)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, note](QSqlDatabase &db) {
        insertRow(worker.prepared(db, kInsert), note);
        tell->inserted(store->put(note));
        return note.id;
    });
}

QFuture<void> NoteRepositoryImpl::update(const Note &note)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, note](QSqlDatabase &db) {
        writeRow(worker, *store, db, note, *tell);
    });
}

QFuture<bool> NoteRepositoryImpl::save(const Note &note)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, note](QSqlDatabase &db) {
        if (writeRow(worker, *store, db, note, *tell) > 0)
            return false;
        insertRow(worker.prepared(db, kInsert), note);
        tell->inserted(store->put(note));
        return true;
    });
}

QFuture<int> NoteRepositoryImpl::remove(qint64 id)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, id](QSqlDatabase &db) {
        QSqlQuery &q = worker.prepared(db, QStringLiteral("DELETE FROM note WHERE id = ?"));
        q.bindValue(0, id);
        DbWorker::check(q.exec(), q, "delete note");
        const int rows = q.numRowsAffected();
        if (rows > 0) {
            store->erase(id);
            tell->removed(id);
        }
        return rows;
    });
}

namespace {
Note noteFrom(const QSqlQuery &q)
{
    return Note::from(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).isNull() ? -1 : q.value(3).toLongLong(), q.value(4).toInt(), q.value(5).toInt(),
                      q.value(6).toString(), q.value(7).toInt(), q.value(8).toLongLong(), q.value(9).toString(),
                      q.value(10).toString());
}
} // namespace

QList<Note> NoteRepositoryImpl::readAll(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    DbWorker::check(q.exec(kSelect), q, "read notes");
    QList<Note> notes;
    while (q.next())
        notes.append(noteFrom(q));
    return notes;
}

QList<NoteRef> NoteRepositoryImpl::readNewest(DbWorker &worker, QSqlDatabase &db, int limit)
{
    // Walks the index on `time` backwards (its entries end in the id), so it stops after `limit`
    // rows instead of sorting the table.
    QSqlQuery &q = worker.prepared(db, kSelect + QStringLiteral(" WHERE isRemove = 0 ORDER BY time DESC, id DESC LIMIT ?"));
    q.bindValue(0, limit);
    DbWorker::check(q.exec(), q, "read newest notes");
    QList<NoteRef> notes;
    while (q.next())
        notes.append(std::make_shared<const Note>(noteFrom(q)));
    q.finish();
    return notes;
}

namespace {
std::optional<Note> readOne(DbWorker &worker, const NoteStore &store, QSqlDatabase &db, qint64 id)
{
    if (store.isLoaded()) {
        if (const NoteRef n = store.find(id))
            return *n;
        return std::nullopt;
    }
    QSqlQuery &q = worker.prepared(db, kSelectOne);
    q.bindValue(0, id);
    DbWorker::check(q.exec(), q, "read note");
    std::optional<Note> n;
    if (q.next())
        n = noteFrom(q);
    q.finish();
    return n;
}
} // namespace

QFuture<std::optional<Note>> NoteRepositoryImpl::get(qint64 id)
{
    return m_worker.run([&worker = m_worker, store = m_store, id](QSqlDatabase &db) {
        return readOne(worker, *store, db, id);
    });
}

QFuture<void> NoteRepositoryImpl::edit(qint64 id, std::function<void(Note &)> change)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, id, change = std::move(change)](QSqlDatabase &db) {
        std::optional<Note> note = readOne(worker, *store, db, id);
        if (!note)
            throw AppError(QStringLiteral("no note with id %1").arg(id));
        change(*note);
        if (writeRow(worker, *store, db, *note, *tell) == 0)
            throw AppError(QStringLiteral("no note with id %1").arg(id));
    });
}

QFuture<void> NoteRepositoryImpl::writeAround(std::function<QList<qint64>(QSqlDatabase &)> job)
{
    return m_worker.run([&worker = m_worker, store = m_store, tell = m_tell, job = std::move(job)](QSqlDatabase &db) {
        const QList<qint64> ids = job(db);
        if (!store->isLoaded())
            return; // the load reads the rows as written
        for (qint64 id : ids) {
            QSqlQuery &q = worker.prepared(db, kSelectOne);
            q.bindValue(0, id);
            DbWorker::check(q.exec(), q, "read note");
            std::optional<Note> row;
            if (q.next())
                row = noteFrom(q);
            q.finish();
            const bool held = bool(store->find(id));
            if (row) {
                const NoteRef n = store->put(*row);
                held ? tell->changed(n) : tell->inserted(n);
            } else if (held) {
                store->erase(id);
                tell->removed(id);
            }
        }
    });
}

QFuture<QList<Note>> NoteRepositoryImpl::all()
{
    return m_worker.run([](QSqlDatabase &db) { return readAll(db); });
}

QFuture<void> NoteRepositoryImpl::restore(const QList<Note> &notes)
{
    return m_worker.run([store = m_store, tell = m_tell, notes](QSqlDatabase &db) {
        // Read again on next use, whatever the outcome.
        store->invalidate();
        tell->reloaded();
        // All or nothing: a failed restore leaves the diary as it was.
        if (!db.transaction())
            throw AppError(QStringLiteral("restore notes: cannot begin a transaction"));
        try {
            QSqlQuery q(db);
            DbWorker::check(q.exec(QStringLiteral("DELETE FROM note")), q, "restore notes");
            DbWorker::check(q.prepare(kInsert), q, "restore notes");
            for (const Note &n : notes)
                insertRow(q, n);
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throw AppError(QStringLiteral("restore notes: commit failed"));
    });
}

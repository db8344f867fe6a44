#include "dao/database/note_repository_impl.h"

#include "dao/database/db_worker.h"

#include <QSqlQuery>

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
    "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kUpdate = QStringLiteral(
    "UPDATE OR FAIL note SET id = ?, title = ?, content = ?, categoryId = ?, weather = ?, weatherLevel = ?, "
    "location = ?, isRemove = ?, time = ?, mood = ?, moodLevel = ?, contentType = ? WHERE id = ?");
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

void insertRow(QSqlQuery &q, const Note &n)
{
    bindRow(q, n);
    DbWorker::check(q.exec(), q, "insert note");
}

} // namespace

QFuture<qint64> NoteRepositoryImpl::insert(const Note &note)
{
    return m_worker.run([this, note](QSqlDatabase &db) {
        insertRow(m_worker.prepared(db, kInsert), note);
        return note.id;
    });
}

QFuture<void> NoteRepositoryImpl::update(const Note &note)
{
    return m_worker.run([this, note](QSqlDatabase &db) {
        QSqlQuery &q = m_worker.prepared(db, kUpdate);
        bindRow(q, note);
        q.bindValue(12, note.id);
        DbWorker::check(q.exec(), q, "update note");
    });
}

QFuture<bool> NoteRepositoryImpl::save(const Note &note)
{
    return m_worker.run([this, note](QSqlDatabase &db) {
        QSqlQuery &q = m_worker.prepared(db, kUpdate);
        bindRow(q, note);
        q.bindValue(12, note.id);
        DbWorker::check(q.exec(), q, "update note");
        if (q.numRowsAffected() > 0)
            return false;
        insertRow(m_worker.prepared(db, kInsert), note);
        return true;
    });
}

QFuture<int> NoteRepositoryImpl::remove(qint64 id)
{
    return m_worker.run([id](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.prepare(QStringLiteral("DELETE FROM note WHERE id = ?")), q, "delete note");
        q.addBindValue(id);
        DbWorker::check(q.exec(), q, "delete note");
        return q.numRowsAffected();
    });
}

QList<Note> NoteRepositoryImpl::readAll(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    DbWorker::check(q.exec(kSelect), q, "read notes");
    QList<Note> notes;
    while (q.next()) {
        notes.append(Note::from(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).isNull() ? -1 : q.value(3).toLongLong(), q.value(4).toInt(),
                                q.value(5).toInt(), q.value(6).toString(), q.value(7).toInt(),
                                q.value(8).toLongLong(), q.value(9).toString(), q.value(10).toString()));
    }
    return notes;
}

QFuture<QList<Note>> NoteRepositoryImpl::all()
{
    return m_worker.run([](QSqlDatabase &db) { return readAll(db); });
}

QFuture<void> NoteRepositoryImpl::restore(const QList<Note> &notes)
{
    return m_worker.run([notes](QSqlDatabase &db) {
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

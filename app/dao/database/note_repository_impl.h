#pragma once

#include "dao/database/base_repository.h"
#include "model/note.h"

class DbWorker;
class QSqlDatabase;

using NoteRepository = BaseRepository<Note, qint64>;

// SQL over table `note`.
class NoteRepositoryImpl : public NoteRepository {
public:
    explicit NoteRepositoryImpl(DbWorker &worker) : m_worker(worker) {}
    QFuture<qint64> insert(const Note &note) override;
    QFuture<void> update(const Note &note) override;
    QFuture<int> remove(qint64 id) override;
    QFuture<QList<Note>> all() override;
    QFuture<void> restore(const QList<Note> &notes) override;
    // Writes the whole row, inserting it when the table does not hold it (a first insert that
    // failed). Answers true when it inserted.
    QFuture<bool> save(const Note &note);

    // Runs on the worker thread; shared with the queries of NoteDao.
    static QList<Note> readAll(QSqlDatabase &db);

private:
    DbWorker &m_worker;
};

#pragma once

#include "dao/database/base_repository.h"
#include "model/note.h"
#include "model/note_ref_list.h"

#include <functional>
#include <memory>
#include <optional>

class DbWorker;
class NoteChanges;
class NoteStore;
class QSqlDatabase;

using NoteRepository = BaseRepository<Note, qint64>;

// SQL over table `note`. Every write goes through here and keeps the resident store in step once it
// has succeeded, and tells `changes` what it changed; a failed write leaves the store as it was.
// Another process's writes are found by the worker's poll and told the same way.
class NoteRepositoryImpl : public NoteRepository {
public:
    static constexpr int kOutsidePollMs = 250;
    // More outside changes than this are told as one reload.
    static constexpr int kMostOutsideChangesTold = 500;

    // `changes` (may be null) must outlive the worker's jobs.
    explicit NoteRepositoryImpl(DbWorker &worker, NoteChanges *changes = nullptr);
    QFuture<qint64> insert(const Note &note) override;
    QFuture<void> update(const Note &note) override;
    QFuture<int> remove(qint64 id) override;
    QFuture<QList<Note>> all() override;
    QFuture<void> restore(const QList<Note> &notes) override;
    // Writes the whole row, inserting it when the table does not hold it (a first insert that
    // failed). Answers true when it inserted.
    QFuture<bool> save(const Note &note);
    // One note by id, as a read of the table gives it (one row, whether or not the store is held).
    QFuture<std::optional<Note>> get(qint64 id);
    // Changes some fields of the note as it is now (not as a page last saw it). AppError when
    // there is no such note.
    QFuture<void> edit(qint64 id, std::function<void(Note &)> change);

    // Runs `job`, a write around the store (it answers the ids of the rows it wrote), then reads
    // those rows back into the store and tells what changed, in the same job: no write queued
    // meanwhile meets the store out of date.
    QFuture<void> writeAround(std::function<QList<qint64>(QSqlDatabase &)> job);

    // Runs on the worker thread; shared with the queries of NoteDao.
    static QList<Note> readAll(QSqlDatabase &db);
    // The newest `limit` live notes (newest time first, ties newest id first) through the index on
    // `time`; runs on the worker thread.
    static QList<NoteRef> readNewest(DbWorker &worker, QSqlDatabase &db, int limit);

    // The notes held in memory. Shared, so a job queued before the repository went away still
    // finds it; touched only on the database thread.
    const std::shared_ptr<NoteStore> &store() const { return m_store; }

    struct Teller;

private:
    DbWorker &m_worker;
    std::shared_ptr<NoteStore> m_store;
    std::shared_ptr<const Teller> m_tell;
};

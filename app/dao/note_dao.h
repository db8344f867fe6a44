#pragma once

#include "dao/database/note_repository_impl.h"

#include <QFuture>
#include <QList>
#include <optional>

// The note lists the pages need. Every list is read whole and filtered and sorted on the
// database thread, so the GUI thread only receives the finished list.
class NoteDao {
public:
    NoteDao(DbWorker &worker, NoteRepositoryImpl &repository) : m_worker(worker), noteRepository(repository) {}

    QFuture<qint64> insert(const Note &note);
    QFuture<void> update(const Note &note);
    QFuture<int> remove(qint64 id);
    QFuture<void> restore(const QList<Note> &notes);
    // The editor's write: the whole row, inserted if missing; true when it inserted.
    QFuture<bool> save(const Note &note);

    // Live notes, newest `time` first (ties: newest id first).
    QFuture<QList<Note>> getByTimeDesc();
    QFuture<QList<Note>> getByCategory(qint64 categoryId);
    // Notes in the trash, in creation order.
    QFuture<QList<Note>> getTrash();
    // Every note (trash included) in creation order whose content or title contains `keywords`
    // and, when year and month are given, whose time falls in that calendar month.
    // Exactly one of year and month fails the future.
    QFuture<QList<Note>> search(const QString &keywords, std::optional<int> year = {}, std::optional<int> month = {});
    QFuture<QList<Note>> searchCategory(qint64 categoryId, const QString &keywords, std::optional<int> year = {},
                                        std::optional<int> month = {});

    static QList<Note> filterByKeywords(const QList<Note> &notes, const QString &keywords);
    static void sortNewestFirst(QList<Note> &notes);
    // Runs on any thread: the search itself over a list in table order.
    static QList<Note> searchIn(const QList<Note> &all, const QString &keywords, std::optional<int> year,
                                std::optional<int> month);

private:
    DbWorker &m_worker;

public:
    NoteRepositoryImpl &noteRepository;
};

/*
 * Turns the pages' note requests into jobs and hands back futures. Edits go to the repository,
 * announced first through tellEdited(), while lists and calendar answers run as small queries on
 * the resident store through fromStore(), on the database thread. Queries capture their arguments
 * by value because they run after the calling method has returned.
 */
#include "dao/note_dao.h"

#include "dao/database/db_worker.h"
#include "dao/database/note_store.h"
#include "dao/note_changes.h"
#include "utils/log.h"


// Called before the write is handed over, so the signal says an edit was asked for, not that it
// succeeded.
void NoteDao::tellEdited()
{
    if (m_changes)
        emit m_changes->editedHere();
}

QFuture<qint64> NoteDao::insert(const Note &note)
{
    tellEdited();
    return noteRepository.insert(note);
}

QFuture<void> NoteDao::update(const Note &note)
{
    tellEdited();
    return noteRepository.update(note);
}

QFuture<bool> NoteDao::save(const Note &note)
{
    tellEdited();
    return noteRepository.save(note);
}

QFuture<void> NoteDao::restore(const QList<Note> &notes) { return noteRepository.restore(notes); }

// Moves a note into or out of the trash by changing one field; remove() is the call that deletes
// it for good.
QFuture<void> NoteDao::setRemoved(qint64 id, int isRemove)
{
    tellEdited();
    return noteRepository.edit(id, [isRemove](Note &n) { n.isRemove = isRemove; });
}

QFuture<void> NoteDao::setCategory(qint64 id, qint64 categoryId)
{
    tellEdited();
    return noteRepository.edit(id, [categoryId](Note &n) { n.categoryId = categoryId; });
}

QFuture<int> NoteDao::remove(qint64 id)
{
    qCDebug(lcDao).noquote() << QStringLiteral("delete = %1").arg(id);
    tellEdited();
    return noteRepository.remove(id);
}

// The return type is deduced, so this definition has to stay above its callers. Loading happens
// inside the job, so a query always sees a loaded store.
template<typename F>
auto NoteDao::fromStore(F query)
{
    return m_worker.run([store = noteRepository.store(), query = std::move(query)](QSqlDatabase &db) {
        store->ensureLoaded(db);
        return query(*store);
    });
}

QFuture<void> NoteDao::loadStore()
{
    // The empty query is enough: loading is fromStore()'s own first step.
    return fromStore([](NoteStore &) {});
}

QFuture<NoteRefList> NoteDao::getNewest(int limit)
{
    // Bypasses fromStore() on purpose, since that would wait for the whole store to load. A limit
    // above the number of notes gives them all: limit 20 with 3 notes returns 3.
    return m_worker.run([&worker = m_worker, store = noteRepository.store(), limit](QSqlDatabase &db) {
        if (store->isLoaded())
            return NoteRefList(store->newestFirst().mid(0, limit));
        return NoteRefList(NoteRepositoryImpl::readNewest(worker, db, limit));
    });
}

QFuture<NoteRefList> NoteDao::getByTimeDesc()
{
    return fromStore([](const NoteStore &store) { return NoteRefList(store.newestFirst()); });
}

QFuture<NoteRefList> NoteDao::getByCategory(qint64 categoryId)
{
    return fromStore([categoryId](const NoteStore &store) { return NoteRefList(store.inCategory(categoryId)); });
}

QFuture<NoteRefList> NoteDao::getTrash()
{
    return fromStore([](const NoteStore &store) { return NoteRefList(store.trash()); });
}

QFuture<NoteRefList> NoteDao::search(const QString &keywords, std::optional<int> year, std::optional<int> month)
{
    return fromStore([keywords, year, month](const NoteStore &store) {
        // Built inside the job, so a year without a month, or the reverse, fails the future
        // instead of throwing at the caller.
        return NoteRefList(store.search(NoteSearch(keywords, year, month)));
    });
}

QFuture<NoteRefList> NoteDao::searchCategory(qint64 categoryId, const QString &keywords, std::optional<int> year,
                                             std::optional<int> month)
{
    return fromStore([categoryId, keywords, year, month](const NoteStore &store) {
        return NoteRefList(store.search(NoteSearch(keywords, year, month), categoryId));
    });
}

QFuture<NoteRefList> NoteDao::searchFound(const NoteSearch &search, std::optional<qint64> categoryId)
{
    return fromStore([search, categoryId](const NoteStore &store) { return NoteRefList(store.search(search, categoryId)); });
}

// The end is exclusive: for a window from 100 to 200, notes at 250, 200, 150, 100 and 50 give 150
// and 100.
QFuture<NoteRefList> NoteDao::getInWindow(NoteCalendar::Window window)
{
    return fromStore([window](const NoteStore &store) {
        return NoteRefList(NoteCalendar::inWindow(store.newestFirst(), window));
    });
}

QFuture<NoteRefList> NoteDao::getDay(const QDate &day) { return getInWindow(NoteCalendar::dayWindow(day)); }

QFuture<MonthMarks> NoteDao::getMonthMarks(int year, int month)
{
    return fromStore([year, month](const NoteStore &store) {
        return NoteCalendar::monthMarks(store.newestFirst(), year, month);
    });
}

// Goes back no further than the local year of the oldest live note; an empty store or invalid day
// gives an empty list.
QFuture<NoteRefList> NoteDao::getOnThisDay(const QDate &day)
{
    return fromStore([day](const NoteStore &store) { return NoteRefList(NoteCalendar::onThisDay(store.newestFirst(), day)); });
}

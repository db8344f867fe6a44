#include "dao/note_dao.h"

#include "dao/database/db_worker.h"
#include "utils/clock.h"
#include "utils/date_util.h"
#include "utils/log.h"

#include <algorithm>

QFuture<qint64> NoteDao::insert(const Note &note) { return noteRepository.insert(note); }
QFuture<void> NoteDao::update(const Note &note) { return noteRepository.update(note); }
QFuture<bool> NoteDao::save(const Note &note) { return noteRepository.save(note); }
QFuture<void> NoteDao::restore(const QList<Note> &notes) { return noteRepository.restore(notes); }

QFuture<int> NoteDao::remove(qint64 id)
{
    logLine(QStringLiteral("delete = %1").arg(id));
    return noteRepository.remove(id);
}

void NoteDao::sortNewestFirst(QList<Note> &notes)
{
    std::sort(notes.begin(), notes.end(), [](const Note &a, const Note &b) {
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    });
}

QFuture<QList<Note>> NoteDao::getByTimeDesc()
{
    return m_worker.run([](QSqlDatabase &db) {
        QList<Note> notes = NoteRepositoryImpl::readAll(db);
        notes.removeIf([](const Note &n) { return n.isRemove != 0; });
        sortNewestFirst(notes);
        return notes;
    });
}

QFuture<QList<Note>> NoteDao::getByCategory(qint64 categoryId)
{
    return m_worker.run([categoryId](QSqlDatabase &db) {
        QList<Note> notes = NoteRepositoryImpl::readAll(db);
        notes.removeIf([categoryId](const Note &n) { return n.isRemove != 0 || n.categoryId != categoryId; });
        sortNewestFirst(notes);
        return notes;
    });
}

QFuture<QList<Note>> NoteDao::getTrash()
{
    return m_worker.run([](QSqlDatabase &db) {
        QList<Note> notes = NoteRepositoryImpl::readAll(db);
        notes.removeIf([](const Note &n) { return n.isRemove != 1; });
        return notes;
    });
}

QList<Note> NoteDao::filterByKeywords(const QList<Note> &notes, const QString &keywords)
{
    QList<Note> out;
    for (const Note &n : notes)
        if (n.content.contains(keywords) || n.title.contains(keywords))
            out.append(n);
    return out;
}

QList<Note> NoteDao::searchIn(const QList<Note> &all, const QString &keywords, std::optional<int> year,
                              std::optional<int> month)
{
    if (!year && !month)
        return filterByKeywords(all, keywords);
    if (!year || !month)
        throw AppError(QStringLiteral("search needs both a year and a month"));
    if (*month < 1 || *month > 12)
        throw AppError(QStringLiteral("month out of range: %1").arg(*month));
    // The whole calendar month in local time: [first instant, first instant of the next month).
    const qint64 start = DateUtil::monthStart(*year, *month);
    const qint64 end = DateUtil::nextMonthStart(*year, *month);
    logLine(QStringLiteral("now = %1, startTime = %2").arg(nowMs()).arg(start));
    QList<Note> out;
    for (const Note &n : all)
        if (n.time >= start && n.time < end && (n.content.contains(keywords) || n.title.contains(keywords)))
            out.append(n);
    return out;
}

QFuture<QList<Note>> NoteDao::search(const QString &keywords, std::optional<int> year, std::optional<int> month)
{
    return m_worker.run([keywords, year, month](QSqlDatabase &db) {
        return searchIn(NoteRepositoryImpl::readAll(db), keywords, year, month);
    });
}

QFuture<QList<Note>> NoteDao::searchCategory(qint64 categoryId, const QString &keywords, std::optional<int> year,
                                             std::optional<int> month)
{
    return m_worker.run([categoryId, keywords, year, month](QSqlDatabase &db) {
        QList<Note> notes = searchIn(NoteRepositoryImpl::readAll(db), keywords, year, month);
        notes.removeIf([categoryId](const Note &n) { return n.categoryId != categoryId; });
        return notes;
    });
}

#pragma once

#include "dao/database/note_repository_impl.h"
#include "dao/note_calendar.h"
#include "dao/note_statistics.h"
#include "dao/word_counts.h"
#include "model/note_ref_list.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <optional>

// The note lists the pages need. They are answered on the database thread from the resident note
// store (read whole on first use, then kept in step by every write), so the GUI thread only
// receives the finished list, which refers to the store's notes.
class NoteChanges;
class NoteSearch;

class NoteDao {
public:
    // `changes` hears of every write asked here (editedHere); may be null.
    NoteDao(DbWorker &worker, NoteRepositoryImpl &repository, NoteChanges *changes = nullptr)
        : m_worker(worker), m_changes(changes), noteRepository(repository)
    {
    }

    QFuture<qint64> insert(const Note &note);
    QFuture<void> update(const Note &note);
    QFuture<int> remove(qint64 id);
    QFuture<void> restore(const QList<Note> &notes);
    // The editor's write: the whole row, inserted if missing; true when it inserted.
    QFuture<bool> save(const Note &note);
    // One field of the note as it is now, whatever a page last saw of it: the open note's latest
    // typing is never written over by an older copy.
    QFuture<void> setRemoved(qint64 id, int isRemove);
    QFuture<void> setCategory(qint64 id, qint64 categoryId);

    // Starts reading the store, unless it is held already; every list below waits for it.
    QFuture<void> loadStore();
    // The first `limit` live notes of getByTimeDesc() straight from the table through the index
    // on `time`: a first screen while the store is being read.
    QFuture<NoteRefList> getNewest(int limit);

    // Live notes, newest `time` first (ties: newest id first).
    QFuture<NoteRefList> getByTimeDesc();
    QFuture<NoteRefList> getByCategory(qint64 categoryId);
    // Notes in the trash, in creation order.
    QFuture<NoteRefList> getTrash();
    // Every note (trash included) in creation order whose content or title contains `keywords`
    // and, when year and month are given, whose time falls in that calendar month.
    // Exactly one of year and month fails the future.
    QFuture<NoteRefList> search(const QString &keywords, std::optional<int> year = {}, std::optional<int> month = {});
    QFuture<NoteRefList> searchCategory(qint64 categoryId, const QString &keywords, std::optional<int> year = {},
                                        std::optional<int> month = {});
    QFuture<NoteRefList> searchFound(const NoteSearch &search, std::optional<qint64> categoryId = {});

    // The calendar's questions (dao/note_calendar.h), from the store's newest-first list.
    // Live notes whose time lies in the window, newest first.
    QFuture<NoteRefList> getInWindow(NoteCalendar::Window window);
    QFuture<NoteRefList> getDay(const QDate &day);
    // A day outside any month answers no days.
    QFuture<MonthMarks> getMonthMarks(int year, int month);
    // The live notes written on `day` in earlier years, newest first.
    QFuture<NoteRefList> getOnThisDay(const QDate &day);

    // Writing statistics (note_dao_statistics.cpp). Live notes only; lengths in UTF-16 code units;
    // every window is half-open and measured in local days from the clock's today.
    QFuture<qint64> getTodayWordCount(); // content and title of today's notes
    QFuture<qint64> getCurWeekWordCount();
    QFuture<qint64> getPreWeekWordCount();
    QFuture<qint64> _getWeekWordCount(qint64 start, qint64 end);
    QFuture<QList<ChartEntry>> getLast30WordCount(); // 30 days, oldest first; none for a day without notes
    QFuture<QList<ChartEntry>> get10Week();
    QFuture<QList<ChartEntry>> get12Month();
    QFuture<QList<ChartEntry>> get10Year();
    // `label` runs on the database thread.
    QFuture<QList<ChartEntry>> getFunctionList(qint64 start, qint64 end, qint64 period,
                                               std::function<QString(qint64)> label);
    // Over the `period` (ms, whole days) that ends with today.
    QFuture<QList<QPair<QString, int>>> getEmoji(qint64 period);
    QFuture<QStringList> getTop3Emoji(qint64 period);
    // Everything the statistics page shows, from one read of the notes.
    QFuture<StatisticsSummary> getStatistics();
    // The `count` most used words of the live notes of the `days` local days that end with the day
    // of `nowMs` (the platform clock's now when none), most first. The notes come from the store
    // (from the table when the store is not held); the words are counted on the thread pool.
    QFuture<QList<WordCount>> getTopWords(int count = 30, int days = 30, std::optional<qint64> nowMs = {});

private:
    void tellEdited();

    DbWorker &m_worker;
    NoteChanges *m_changes;
    // Runs `query` on the loaded store on the database thread.
    template<typename F>
    auto fromStore(F query);
    // Takes the statistics rows (moods of the `moodDays` that end today) and hands them to
    // `compute` on the database thread.
    template<typename F>
    auto withStatRows(F compute, int moodDays = 30);

public:
    NoteRepositoryImpl &noteRepository;
};

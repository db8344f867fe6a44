#pragma once

#include "dao/note_statistics.h"
#include "model/note_ref_list.h"

#include <optional>
#include <unordered_map>
#include <vector>

class QSqlDatabase;

// Which notes a search keeps: the words in content or title and, when given, a [start, end) window
// of `time` (a calendar month). Construction checks the month and throws AppError when it is wrong.
class NoteSearch {
public:
    NoteSearch(QString keywords, std::optional<int> year, std::optional<int> month);
    bool matches(const Note &n) const
    {
        if (m_window && (n.time < m_window->first || n.time >= m_window->second))
            return false;
        return n.content.contains(m_keywords) || n.title.contains(m_keywords);
    }
    const std::optional<std::pair<qint64, qint64>> &window() const { return m_window; }

private:
    QString m_keywords;
    std::optional<std::pair<qint64, qint64>> m_window;
};

// Every note of table `note`, held in memory once and kept in step by the repository's writes.
// It lives on the database thread and is only touched by jobs there, so it needs no lock; the
// lists it hands out refer to its notes. A change replaces a note's object, never alters it.
// The all-notes list, each category and the trash are kept ready and handed out as they are
// (a QList copy shares its data); a write copies a list only while a view still holds it.
class NoteStore {
public:
    bool isLoaded() const { return m_loaded; }
    // Streams the table in table order (a no-op once loaded).
    void ensureLoaded(QSqlDatabase &db);
    // Forgets every note; the next read streams the table again (after a write around the store).
    void invalidate();

    // After a write of the row has succeeded. Before the store is loaded these change nothing: the
    // load reads the row as written. put() answers the note as the store holds it (as a read of the
    // row gives it), also before the load.
    NoteRef put(const Note &note);
    void erase(qint64 id);

    // Live notes, newest `time` first, ties newest id first.
    QList<NoteRef> newestFirst() const;
    QList<NoteRef> inCategory(qint64 categoryId) const;
    // The trash in table order.
    QList<NoteRef> trash() const;
    // Every note (trash included) in table order that the search keeps, optionally of one category.
    QList<NoteRef> search(const NoteSearch &search, std::optional<qint64> categoryId = {}) const;
    // Live notes with `time` in [start, end), newest first.
    QList<NoteRef> liveBetween(qint64 start, qint64 end) const;
    // The statistics rows of the live notes, in table order (see readStatRows of the statistics).
    QList<StatRow> statRows(const StatisticsCalendar &calendar, int moodDays) const;

    // The note with this id; none before the store is loaded.
    NoteRef find(qint64 id) const;

    // What another process changed, found by reading the table again.
    struct Diff {
        QList<NoteRef> inserted;
        QList<NoteRef> changed;
        QList<qint64> removed;
        qsizetype size() const { return inserted.size() + changed.size() + removed.size(); }
    };
    // Every row of the table in table order.
    static std::vector<NoteRef> readTable(QSqlDatabase &db);
    // Takes `rows` (readTable's answer) as the table's content; notes that did not change keep
    // their objects. Loaded stores only.
    Diff replaceWith(std::vector<NoteRef> rows);

    qsizetype size() const { return qsizetype(m_byId.size()); }
    // Every note in table order (for checks against the table).
    QList<NoteRef> all() const { return QList<NoteRef>(m_byId.begin(), m_byId.end()); }

private:
    std::vector<NoteRef>::iterator findId(qint64 id);
    // Builds the lists from m_byId.
    void relist();
    // Adds the note to the lists it belongs in, or takes it out of them.
    void list(const NoteRef &n);
    void unlist(const Note &n);
    // Puts `fresh` in the place of `old` in its lists; false when it belongs elsewhere.
    bool replaceListed(const Note &old, const NoteRef &fresh);

    bool m_loaded = false;
    std::vector<NoteRef> m_byId; // table order: the rowid, which is the id
    QList<NoteRef> m_live; // live notes, newest first
    std::unordered_map<qint64, QList<NoteRef>> m_categories; // live notes by categoryId, newest first
    QList<NoteRef> m_trash; // isRemove == 1, table order
};

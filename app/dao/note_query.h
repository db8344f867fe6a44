#pragma once

#include "dao/database/note_store.h"
#include "dao/note_calendar.h"
#include "model/note_ref_list.h"

#include <QFuture>
#include <optional>

class NoteDao;

// Which notes a list shows and in which order, so the list can answer from the store and then
// place each change itself: all live notes, one category's and one local day's newest first; the
// trash and search results in table order.
class NoteQuery {
public:
    enum class Kind { All, Category, Trash, Search, Day };

    static NoteQuery all() { return NoteQuery(Kind::All); }
    static NoteQuery category(qint64 categoryId);
    static NoteQuery trash() { return NoteQuery(Kind::Trash); }
    // Every note (trash included) that `search` keeps; of one category when it is given.
    static NoteQuery found(NoteSearch search, std::optional<qint64> categoryId = {});
    // The live notes of one local day, as the day's bounds are when the query is made.
    static NoteQuery day(const QDate &day);

    Kind kind() const { return m_kind; }
    std::optional<qint64> categoryId() const { return m_categoryId; }
    QDate date() const { return m_date; }

    bool matches(const Note &note) const;
    // True when `a` is listed before `b`.
    bool before(const Note &a, const Note &b) const;
    // A search keeps the notes it found while they are edited (a note does not vanish from the
    // results under the user's typing); other lists drop a note that no longer belongs.
    bool keepsChangedRows() const { return m_kind == Kind::Search; }

    QFuture<NoteRefList> fetch(NoteDao &dao) const;

private:
    explicit NoteQuery(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<qint64> m_categoryId;
    std::optional<NoteSearch> m_search;
    QDate m_date;
    NoteCalendar::Window m_window;
};

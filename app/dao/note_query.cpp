/*
 * Ties a list's membership, order and loading to one kind: matches() tests a single note, before()
 * compares two, and fetch() asks NoteDao for the whole list. The three have to agree for each
 * kind, or a note placed by hand would sit differently from one that was fetched.
 */
#include "dao/note_query.h"

#include "dao/note_dao.h"

NoteQuery NoteQuery::category(qint64 categoryId)
{
    NoteQuery q(Kind::Category);
    q.m_categoryId = categoryId;
    return q;
}

NoteQuery NoteQuery::found(NoteSearch search, std::optional<qint64> categoryId)
{
    NoteQuery q(Kind::Search);
    q.m_search = std::move(search);
    q.m_categoryId = categoryId;
    return q;
}

NoteQuery NoteQuery::day(const QDate &day)
{
    NoteQuery q(Kind::Day);
    q.m_date = day;
    q.m_window = NoteCalendar::dayWindow(day);
    return q;
}

bool NoteQuery::matches(const Note &note) const
{
    switch (m_kind) {
    case Kind::All:
        return note.isRemove == 0;
    case Kind::Category:
        // The dereference relies on category() having set the id; no check is made here.
        return note.isRemove == 0 && note.categoryId == *m_categoryId;
    case Kind::Trash:
        return note.isRemove == 1;
    case Kind::Search:
        return (!m_categoryId || note.categoryId == *m_categoryId) && m_search->matches(note);
    case Kind::Day:
        return note.isRemove == 0 && note.time >= m_window.start && note.time < m_window.end;
    }
    return false;
}

bool NoteQuery::before(const Note &a, const Note &b) const
{
    // Equal times fall back to the id: at time 100, note 7 is listed before note 5.
    if (m_kind == Kind::All || m_kind == Kind::Category || m_kind == Kind::Day)
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    return a.id < b.id;
}

QFuture<NoteRefList> NoteQuery::fetch(NoteDao &dao) const
{
    switch (m_kind) {
    case Kind::All:
        return dao.getByTimeDesc();
    case Kind::Category:
        return dao.getByCategory(*m_categoryId);
    case Kind::Trash:
        return dao.getTrash();
    case Kind::Search:
        return dao.searchFound(*m_search, m_categoryId);
    case Kind::Day:
        return dao.getInWindow(m_window);
    }
    // Reached only if m_kind holds none of the enumerators.
    return {};
}

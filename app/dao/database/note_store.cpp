/*
 * Holds the whole note table in memory as one vector sorted by id, plus lists derived from it:
 * live notes, live notes per category, and trash. A full read, through ensureLoaded() or
 * replaceWith(), rebuilds the lists in one go; put() and erase() patch them place by place with
 * binary searches. Those searches depend on each list staying sorted, so a note is looked up by
 * the field values it was listed under, before its changed version goes in. Queries then copy a
 * ready list or walk the vector.
 */
#include "dao/database/note_store.h"

#include "dao/database/db_worker.h"
#include "dao/database/note_table_reader.h"
#include "dao/note_merge.h"
#include "platform/clock.h"
#include "utils/app_error.h"
#include "utils/date_util.h"
#include "utils/log.h"

#include <QSqlDatabase>
#include <algorithm>

namespace {

// Ids break ties, so two different notes never compare equal and a binary search lands on one
// exact place. newestFirstIndex() must use the same order.
bool newer(const NoteRef &a, const NoteRef &b) { return a->time != b->time ? a->time > b->time : a->id > b->id; }

// The place of `n` in a list ordered newest first, or in table order.
qsizetype newestFirstIndex(const QList<NoteRef> &list, const Note &n)
{
    // With (time, id) of (30,4), (20,7), (20,5), a note (20,5) gives index 2; a new note (20,6)
    // also gives 2 and would go in before (20,5).
    const auto it = std::lower_bound(list.cbegin(), list.cend(), n, [](const NoteRef &a, const Note &b) {
        return a->time != b.time ? a->time > b.time : a->id > b.id;
    });
    return it - list.cbegin();
}

qsizetype tableIndex(const QList<NoteRef> &list, const Note &n)
{
    const auto it = std::lower_bound(list.cbegin(), list.cend(), n.id,
                                     [](const NoteRef &a, qint64 id) { return a->id < id; });
    return it - list.cbegin();
}

using IndexOf = qsizetype (*)(const QList<NoteRef> &, const Note &);

// Index lookups go through the const iterators, so a list a view still holds is copied only by
// the change itself.
void insertInto(QList<NoteRef> &list, const NoteRef &n, IndexOf indexOf) { list.insert(indexOf(list, *n), n); }

void removeFrom(QList<NoteRef> &list, const Note &n, IndexOf indexOf)
{
    // The index is only where the note would stand, so the id check keeps a neighbour from being
    // removed when the note is not listed.
    const qsizetype i = indexOf(list, n);
    if (i < list.size() && list.at(i)->id == n.id)
        list.remove(i);
}

bool replaceIn(QList<NoteRef> &list, const Note &old, const NoteRef &fresh, IndexOf indexOf)
{
    const qsizetype i = indexOf(list, old);
    if (i >= list.size() || list.at(i)->id != old.id)
        return false;
    // Writing through operator[] detaches a shared list, so a view holding a copy keeps the old
    // note.
    list[i] = fresh;
    return true;
}

} // namespace

NoteSearch::NoteSearch(QString keywords, std::optional<int> year, std::optional<int> month)
    : m_keywords(std::move(keywords))
{
    // With neither given there is no window and notes of any time can match; one without the other
    // is refused below.
    if (!year && !month)
        return;
    if (!year || !month)
        throw AppError(QStringLiteral("search needs both a year and a month"));
    if (*month < 1 || *month > 12)
        throw AppError(QStringLiteral("month out of range: %1").arg(*month));
    // The whole calendar month in local time: [first instant, first instant of the next month).
    m_window = std::make_pair(DateUtil::monthStart(*year, *month), DateUtil::nextMonthStart(*year, *month));
    qCDebug(lcDao).noquote() << QStringLiteral("now = %1, startTime = %2").arg(nowMs()).arg(m_window->first);
}

std::vector<NoteRef> NoteStore::readTable(QSqlDatabase &db) { return readNoteTable(DbWorker::sqliteHandle(db)); }

void NoteStore::ensureLoaded(QSqlDatabase &db)
{
    if (m_loaded)
        return;
    // If the read throws, m_loaded is still false and the next call tries again.
    m_byId = readTable(db);
    relist();
    m_loaded = true;
}

// Only the live list needs sorting: the trash inherits id order from m_byId, and each category
// inherits newest-first order from m_live. A note whose isRemove is neither 0 nor 1 stays in
// m_byId but enters no list.
void NoteStore::relist()
{
    m_live.clear();
    m_trash.clear();
    m_categories.clear();
    m_live.reserve(qsizetype(m_byId.size()));
    for (const NoteRef &n : m_byId) {
        if (n->isRemove == 0)
            m_live.append(n);
        else if (n->isRemove == 1)
            m_trash.append(n);
    }
    std::sort(m_live.begin(), m_live.end(), newer);
    for (const NoteRef &n : std::as_const(m_live))
        m_categories[n->categoryId].append(n);
}

// Both sides must ascend by id. Held 1, 2, 4 against rows 1, 3, 4 gives 2 removed and 3 inserted,
// while 1 and 4 are compared field by field.
NoteStore::Diff NoteStore::replaceWith(std::vector<NoteRef> rows)
{
    Diff diff;
    // Both in table order: one walk finds what came, went and changed.
    auto held = m_byId.cbegin();
    for (NoteRef &row : rows) {
        while (held != m_byId.cend() && (*held)->id < row->id)
            diff.removed.append((*held++)->id);
        if (held != m_byId.cend() && (*held)->id == row->id) {
            if (NoteMerge::sameFields(**held, *row))
                row = *held;
            else
                diff.changed.append(row);
            ++held;
        } else {
            diff.inserted.append(row);
        }
    }
    // Whatever is left has an id above the last row; with no rows at all, every held note is
    // reported removed.
    for (; held != m_byId.cend(); ++held)
        diff.removed.append((*held)->id);
    // Ends the walk's iterators, so it must follow it. The lists still point at the former objects
    // until relist() runs.
    m_byId = std::move(rows);
    relist();
    return diff;
}

void NoteStore::invalidate()
{
    m_loaded = false;
    m_byId = {};
    m_live = {};
    m_categories = {};
    m_trash = {};
}

std::vector<NoteRef>::iterator NoteStore::findId(qint64 id)
{
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [](const NoteRef &n, qint64 value) { return n->id < value; });
    return it != m_byId.end() && (*it)->id == id ? it : m_byId.end();
}

NoteRef NoteStore::find(qint64 id) const
{
    // An empty answer here does not mean the table lacks the note.
    if (!m_loaded)
        return {};
    const auto it = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                     [](const NoteRef &n, qint64 value) { return n->id < value; });
    return it != m_byId.end() && (*it)->id == id ? *it : NoteRef();
}

NoteRef NoteStore::put(const Note &note)
{
    auto fresh = std::make_shared<Note>(note);
    fresh->contentType = Note(Note::Blank{}).contentType; // as a read of the row gives it
    NoteRef ref = std::move(fresh);
    if (!m_loaded)
        return ref;

    // Keeps the previous version alive after its slot is overwritten, since its time, category and
    // isRemove tell where the lists hold it.
    NoteRef old;
    if (const auto it = findId(note.id); it != m_byId.end()) {
        old = *it;
        *it = ref;
    } else {
        // New notes take the newest id, so this is nearly always the end.
        const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), note.id,
                                         [](const NoteRef &n, qint64 value) { return n->id < value; });
        m_byId.insert(at, ref);
    }

    // A keystroke save keeps time, category and trash state: the note keeps its places.
    if (old && replaceListed(*old, ref))
        return ref;
    // Reached by a new note or one that moves. Trashing a live note takes it out of m_live and its
    // category by the old values, then list() files it under m_trash.
    if (old)
        unlist(*old);
    list(ref);
    return ref;
}

void NoteStore::list(const NoteRef &n)
{
    if (n->isRemove == 0) {
        insertInto(m_live, n, newestFirstIndex);
        // operator[] creates the list when this is the category's first live note; unlist() drops
        // it again with the last one.
        insertInto(m_categories[n->categoryId], n, newestFirstIndex);
    } else if (n->isRemove == 1) {
        insertInto(m_trash, n, tableIndex);
    }
}

void NoteStore::unlist(const Note &n)
{
    if (n.isRemove == 0) {
        removeFrom(m_live, n, newestFirstIndex);
        if (const auto c = m_categories.find(n.categoryId); c != m_categories.end()) {
            removeFrom(c->second, n, newestFirstIndex);
            if (c->second.isEmpty())
                m_categories.erase(c);
        }
    } else if (n.isRemove == 1) {
        removeFrom(m_trash, n, tableIndex);
    }
}

// True means put() has nothing left to do. Trash is ordered by id alone, so a trashed note may
// change time or category and still keep its place.
bool NoteStore::replaceListed(const Note &old, const NoteRef &fresh)
{
    if (old.isRemove != fresh->isRemove)
        return false;
    if (old.isRemove == 1)
        return replaceIn(m_trash, old, fresh, tableIndex);
    if (old.isRemove != 0)
        return true; // in no list
    if (old.time != fresh->time || old.categoryId != fresh->categoryId)
        return false;
    const auto c = m_categories.find(old.categoryId);
    // Should the category miss after m_live has taken `fresh`, put() falls back to unlist(), which
    // still finds that entry because time and id are equal.
    return c != m_categories.end() && replaceIn(m_live, old, fresh, newestFirstIndex) &&
           replaceIn(c->second, old, fresh, newestFirstIndex);
}

void NoteStore::erase(qint64 id)
{
    if (!m_loaded)
        return;
    const auto it = findId(id);
    if (it == m_byId.end())
        return;
    // Erasing the slot drops the vector's reference, and unlist() still needs the note's fields.
    const NoteRef old = *it;
    m_byId.erase(it);
    unlist(*old);
}

// Like the other list queries, this does not check m_loaded: before ensureLoaded() it answers an
// empty list.
QList<NoteRef> NoteStore::newestFirst() const { return m_live; }

QList<NoteRef> NoteStore::inCategory(qint64 categoryId) const
{
    const auto c = m_categories.find(categoryId);
    return c != m_categories.end() ? c->second : QList<NoteRef>();
}

QList<NoteRef> NoteStore::trash() const { return m_trash; }

// Walks every note, testing the category before the costlier text match. The match is
// case-sensitive, and empty keywords match any text.
QList<NoteRef> NoteStore::search(const NoteSearch &search, std::optional<qint64> categoryId) const
{
    QList<NoteRef> out;
    for (const NoteRef &n : m_byId)
        if ((!categoryId || n->categoryId == *categoryId) && search.matches(*n))
            out.append(n);
    return out;
}

// For times 50, 40, 30, 20 and the range [20, 40), the first search stops at 30 and the second
// runs to the end, giving 30 and 20. A start at or after the end gives an empty list.
QList<NoteRef> NoteStore::liveBetween(qint64 start, qint64 end) const
{
    // m_live is ordered by time, newest first.
    const auto from = std::lower_bound(m_live.cbegin(), m_live.cend(), end,
                                       [](const NoteRef &n, qint64 t) { return n->time >= t; });
    const auto to = std::lower_bound(from, m_live.cend(), start,
                                     [](const NoteRef &n, qint64 t) { return n->time >= t; });
    return QList<NoteRef>(from, to);
}

QList<StatRow> NoteStore::statRows(const StatisticsCalendar &calendar, int moodDays) const
{
    const StatPeriod day = calendar.todayWindow();
    const StatPeriod moods = calendar.moodWindow(moodDays);
    QList<StatRow> rows;
    rows.reserve(qsizetype(m_live.size()));
    // Walks m_byId rather than m_live because the rows must come out in id order.
    for (const NoteRef &n : m_byId) {
        if (n->isRemove != 0)
            continue;
        StatRow r;
        r.id = n->id;
        r.time = n->time;
        // Outside its window a row keeps the default mood, and likewise the default titleLength
        // below; lengths count UTF-16 units, not characters.
        if (n->time >= moods.start && n->time < moods.end)
            r.mood = n->mood;
        r.contentLength = n->content.size();
        if (n->time >= day.start && n->time < day.end)
            r.titleLength = n->title.size();
        rows.append(std::move(r));
    }
    return rows;
}

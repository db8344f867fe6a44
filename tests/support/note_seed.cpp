/*
 * Builds notes from named fields and moves them through the DAOs of the shared AppDB, blocking on
 * each future so a test can read as straight-line code. The id helpers reduce either kind of note
 * list to ids in the same order, for short comparisons.
 */
#include "support/note_seed.h"

#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "utils/await.h"

Note seedNote(const NoteFields &fields)
{
    Note n;
    n.id = fields.id;
    n.time = fields.time ? fields.time : fields.id;
    n.title = fields.title;
    n.content = fields.content;
    n.isRemove = fields.isRemove;
    n.categoryId = fields.categoryId;
    n.mood = fields.mood;
    return n;
}

void storeNotes(const QList<Note> &notes)
{
    for (const Note &n : notes)
        awaitFuture(AppDB::instance().noteDao().insert(n));
}

void storeCategories(const QList<Category> &categories)
{
    for (const Category &c : categories)
        awaitFuture(AppDB::instance().categoryDao().insert(c));
}

std::optional<Note> readNote(qint64 id)
{
    NoteDao &dao = AppDB::instance().noteDao();
    // Building this list starts both reads before the first is awaited. The trash result is only
    // searched when the id is not among the live notes.
    for (const QFuture<NoteRefList> &read : {dao.getByTimeDesc(), dao.getTrash()})
        for (const Note &n : awaitFuture(read))
            if (n.id == id)
                return n;
    return std::nullopt;
}

QList<qint64> noteIds(const QList<Note> &notes)
{
    QList<qint64> out;
    for (const Note &n : notes)
        out << n.id;
    return out;
}

QList<qint64> noteIds(const QList<NoteRef> &notes)
{
    QList<qint64> out;
    for (const NoteRef &n : notes)
        out << n->id;
    return out;
}

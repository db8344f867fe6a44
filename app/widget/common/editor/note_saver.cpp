#include "widget/common/editor/note_saver.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"

NoteSaver::NoteSaver(NotePtr note, bool hasRow, QObject *parent)
    : QObject(parent), m_note(std::move(note)), m_hasRow(hasRow)
{
}

void NoteSaver::save()
{
    if (!m_hasRow)
        return insert();
    // Queued behind every earlier write; the result is not needed, a failed write is simply
    // repeated in full by the next change.
    AppDB::instance().noteDao().update(*m_note);
    emit saved(false);
}

void NoteSaver::ensureRow()
{
    if (!m_hasRow)
        insert();
}

void NoteSaver::insert()
{
    m_hasRow = true;
    AppDB::instance().noteDao().insert(*m_note);
    emit saved(true);
    emit created(m_note);
}

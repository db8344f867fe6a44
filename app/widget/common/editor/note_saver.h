#pragma once

#include "model/note_list_wrap.h"

#include <QObject>

// Writes the editor's note to the database after each real change. Writes are started and
// never awaited: the database thread runs them in the order they were started, so the last
// change wins and typing never waits on disk.
class NoteSaver : public QObject {
    Q_OBJECT
public:
    // `hasRow` is false for a note the database does not hold yet (the blank note shown when the
    // diary is empty); its first write inserts it, every later write updates it.
    NoteSaver(NotePtr note, bool hasRow, QObject *parent = nullptr);

    NotePtr note() const { return m_note; }
    bool hasRow() const { return m_hasRow; }

    // Writes the whole note: an insert the first time for a note without a row, else an update.
    void save();
    // Inserts the note if it has no row yet; for changes that other parts already wrote with
    // an update (which found no row).
    void ensureRow();

signals:
    // A write was started; `inserted` is true for the insert of a note that had no row.
    void saved(bool inserted);
    // The note got its row; the host adds it to its list.
    void created(const NotePtr &note);

private:
    void insert();

    NotePtr m_note;
    bool m_hasRow;
};

#pragma once

#include "model/note_ref_list.h"

#include <QObject>

// What happened to the resident notes, whoever did it: this process's writes and, found by a poll
// of the database, another process's (the command line beside the open app). Told on the thread
// that owns this object (the GUI thread), in the order the writes were made, so a list that
// follows these signals ends up as the store is. Lists and the editor follow this; nothing else
// needs to tell them about a change.
class NoteChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void inserted(const NoteRef &note);
    // A note's new state (trash and back included).
    void changed(const NoteRef &note);
    // Deleted for good.
    void removed(qint64 id);
    // Too much changed to tell note by note (a restore, a large outside change): read again.
    void reloaded();
    // A note write asked of this process's NoteDao (an edit here, never one the poll found), told
    // when it is asked: automatic sync waits for a pause in these.
    void editedHere();
};

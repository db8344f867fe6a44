#pragma once

#include "model/note_list_wrap.h"

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <utility>

class NoteSaver;

// Keeps the editor's copy of its note in step with the store. The store tells every write, the
// editor's own included: those echoes are recognised and change nothing. A change made elsewhere
// is taken in field by field (NoteMerge): fields the user is changing keep the editor's value and
// are written again, so typing is never thrown away; every other field takes the new value.
class NoteFollower : public QObject {
    Q_OBJECT
public:
    // A text field the user changed this recently counts as being typed in.
    static inline int typingMs = 3000;

    NoteFollower(NotePtr note, NoteSaver *saver, QObject *parent = nullptr);

signals:
    // The editor's copy took in a change made elsewhere; `before` is how it was.
    void adopted(const Note &before);

private:
    void onChanged(const NoteRef &note);

    NotePtr m_note;
    NoteSaver *m_saver;
    Note m_base;                                // the note as the store last had it
    std::deque<std::pair<quint64, Note>> m_sent; // the editor's writes the store has not told yet
    Note m_lastSent;                             // the editor's last write
    QElapsedTimer m_titleTyped;                  // since the title was last changed here
    QElapsedTimer m_contentTyped;                // since the body was last changed here
};

#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>
#include <functional>

class NoteListWidget;
class QHBoxLayout;

// A note list at the left and the page for the current note at the right.
class TimelineWidget : public QWidget {
    Q_OBJECT
public:
    explicit TimelineWidget(NoteListWrap wrap, std::function<void()> backToGrid = {}, QWidget *parent = nullptr);

    NotePtr currentNote() const { return m_current; }
    NoteListWidget *list() const { return m_list; }
    QWidget *notePage() const { return m_page; }

public slots:
    // Makes `note` current; a note with another id gets a fresh page. `hasRow` is false only for
    // the blank note shown while the diary has no live note: its first change stores it.
    // A read-only page shows the note without letting it change (trash, nothing to show).
    void showNote(const NotePtr &note, bool hasRow = true, bool readOnly = false);

private:
    void onItemSelected(const NoteList &notes, int position);
    void onNoteCreated(const NotePtr &note);
    void showEmpty();

    NoteListWrap m_wrap;
    std::function<void()> m_backToGrid;
    NotePtr m_current;
    NoteListWidget *m_list = nullptr;
    QWidget *m_page = nullptr;
    bool m_hasRow = true;
    QHBoxLayout *m_layout = nullptr;
};

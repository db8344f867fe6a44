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
    ~TimelineWidget() override;

    // The note the editor shows, as the editor has it now; null before anything is shown.
    NoteRef currentNote() const;
    NoteListWidget *list() const { return m_list; }
    QWidget *notePage() const { return m_page; }

public slots:
    // Makes `note` current; a note with another id gets a fresh page. `hasRow` is false only for
    // the blank note shown while the diary has no live note: its first change stores it.
    // A read-only page shows the note without letting it change (trash, nothing to show).
    void showNote(const NoteRef &note, bool hasRow = true, bool readOnly = false);
    // Opens a note picked elsewhere on the page ("那年今日"): its card when the list holds it.
    void openNote(const NoteRef &note);

private:
    void onItemSelected(const NoteRef &note);
    void showEmpty();
    void onNoteAdded(const Note &note);
    void dropUntouched();

    NoteListWrap m_wrap;
    std::function<void()> m_backToGrid;
    qint64 m_currentId = -1;
    NoteListWidget *m_list = nullptr;
    QWidget *m_page = nullptr;
    bool m_hasRow = true;
    bool m_blank = false;      // the page shows a blank note with no row yet
    qint64 m_freshId = -1;     // added by the user and not yet shown to be kept
    Note m_freshAsAdded;       // how it looked when added
    QHBoxLayout *m_layout = nullptr;
};

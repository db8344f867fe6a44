#pragma once

#include "model/note_list_wrap.h"

#include <QObject>
#include <optional>
#include <utility>

class MarkdownEditor;
class NoteSaver;

// Joins the body field to the note: every real change of the body (typing, paste, undo, the
// toolbar) is put into the note and written at once. Cursor moves and selections write nothing.
// The toolbar edits the body only through this controller.
class MarkdownContentController : public QObject {
    Q_OBJECT
public:
    MarkdownContentController(NoteSaver *saver, MarkdownEditor *editor, QObject *parent = nullptr);

    QString text() const;
    // [start, end) of the body's selection; none while the body has no usable cursor.
    std::optional<std::pair<int, int>> selection() const;
    // Replaces [start, end) with `piece` and leaves the cursor at `cursorAt`.
    void replace(int start, int end, const QString &piece, int cursorAt);
    // Adds `piece` at the end of the body; the body has no usable cursor afterwards.
    void append(const QString &piece);
    // Adds `piece` at the end of the body and puts the cursor after it, ready for typing.
    void appendWithCursor(const QString &piece);
    // Shows the note's content again as newly opened (no usable cursor).
    void reload();

    MarkdownEditor *editor() const { return m_editor; }

signals:
    void changed();

private:
    void onTextChanged();

    NoteSaver *m_saver;
    NotePtr m_note;
    MarkdownEditor *m_editor;
};

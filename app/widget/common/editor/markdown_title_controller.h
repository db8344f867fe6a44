#pragma once

#include "model/note_list_wrap.h"

#include <QObject>

class NoteSaver;
class QLineEdit;

// Joins the title field to the note: every real change of the title is put into the note and
// written at once. Changes that alter nothing (opening the note, cursor moves) write nothing.
class MarkdownTitleController : public QObject {
    Q_OBJECT
public:
    // Shows the note's title in `field`, then follows the field's edits.
    MarkdownTitleController(NoteSaver *saver, QLineEdit *field, QObject *parent = nullptr);

signals:
    void changed();

private:
    void onTextChanged(const QString &text);

    NoteSaver *m_saver;
    NotePtr m_note;
};

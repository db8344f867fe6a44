/*
 * Carries the body text between the editor and the note it shares with the saver. Edits requested
 * here go to the editor first, and its textChanged signal then leads to onTextChanged(), so typing
 * and toolbar edits are stored on one path. Text loaded from the note ends at the comparison
 * there.
 */
#include "widget/common/editor/markdown_content_controller.h"

#include "utils/log.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/note_saver.h"

MarkdownContentController::MarkdownContentController(NoteSaver *saver, MarkdownEditor *editor, QObject *parent)
    : QObject(parent), m_saver(saver), m_note(saver->note()), m_editor(editor)
{
    // Filled before the connection is made, so the first text isn't taken for an edit.
    m_editor->setTextByCode(m_note->content);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &MarkdownContentController::onTextChanged);
}

QString MarkdownContentController::text() const { return m_editor->text(); }

std::optional<std::pair<int, int>> MarkdownContentController::selection() const { return m_editor->selection(); }

void MarkdownContentController::replace(int start, int end, const QString &piece, int cursorAt)
{
    m_editor->replaceRange(start, end, piece, cursorAt);
}

void MarkdownContentController::append(const QString &piece) { m_editor->appendByCode(piece); }

void MarkdownContentController::appendWithCursor(const QString &piece)
{
    const int end = int(m_editor->text().size());
    m_editor->replaceRange(end, end, piece, end + int(piece.size()));
    m_editor->setFocus(Qt::OtherFocusReason);
}

void MarkdownContentController::reload() { m_editor->setTextByCode(m_note->content); }

void MarkdownContentController::onTextChanged()
{
    const QString text = m_editor->text();
    if (text == m_note->content)
        return;
    // Lengths only: a log never carries what the user wrote.
    qCDebug(lcEditor).noquote() << QStringLiteral("newValue = %1 characters").arg(text.size());
    // The note takes the text before changed() goes out, because the page rebuilds its preview
    // from the note.
    m_note->content = text;
    m_saver->save();
    emit changed();
}

/*
 * Takes the text of the title field into the note it shares with the saver, then has the saver
 * queue a write of it.
 */
#include "widget/common/editor/markdown_title_controller.h"

#include "utils/log.h"
#include "widget/common/editor/note_saver.h"

#include <QLineEdit>

MarkdownTitleController::MarkdownTitleController(NoteSaver *saver, QLineEdit *field, QObject *parent)
    : QObject(parent), m_saver(saver), m_note(saver->note())
{
    field->setText(m_note->title);
    connect(field, &QLineEdit::textChanged, this, &MarkdownTitleController::onTextChanged);
}

void MarkdownTitleController::onTextChanged(const QString &text)
{
    // The note already holds this text when the field is refilled from it, so no write is queued.
    if (text == m_note->title)
        return;
    m_note->title = text;
    qCDebug(lcEditor).noquote() << QStringLiteral("newValue = %1 characters").arg(text.size());
    qCDebug(lcEditor).noquote() << QStringLiteral("content = %1 characters").arg(m_note->content.size());
    m_saver->save();
    emit changed();
}

#include "widget/common/editor/markdown_editor.h"

#include <QFocusEvent>
#include <QTextBlock>
#include <QTextCursor>

MarkdownEditor::MarkdownEditor(const QString &content, QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(QStringLiteral("日记内容"));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setTextByCode(content);
}

QString MarkdownEditor::text() const
{
    // toPlainText() would also turn no-break spaces into spaces, which would change the note
    // behind the user's back; only the block separators need mapping, one character each, so
    // offsets stay those of the document.
    QString raw = document()->toRawText();
    for (QChar &c : raw) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // frame start/end markers (never in a plain-text document, but harmless)
        case 0xfdd1:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return raw;
}

std::optional<std::pair<int, int>> MarkdownEditor::selection() const
{
    if (!m_hasCursor)
        return std::nullopt;
    const QTextCursor c = textCursor();
    return std::pair{c.selectionStart(), c.selectionEnd()};
}

void MarkdownEditor::replaceRange(int start, int end, const QString &piece, int cursorAt)
{
    QTextCursor c(document());
    c.beginEditBlock();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(piece);
    c.endEditBlock();
    c.setPosition(cursorAt);
    setTextCursor(c);
    m_hasCursor = true;
}

void MarkdownEditor::appendByCode(const QString &piece)
{
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(piece);
    dropCursor();
}

void MarkdownEditor::setTextByCode(const QString &text)
{
    if (text != this->text())
        setPlainText(text);
    dropCursor();
}

void MarkdownEditor::dropCursor()
{
    // Qt always keeps some cursor; park it at the end, where a user who tabs in would expect it,
    // and mark it unusable for the toolbar.
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
    m_hasCursor = false;
}

void MarkdownEditor::mousePressEvent(QMouseEvent *event)
{
    m_hasCursor = true;
    QPlainTextEdit::mousePressEvent(event);
}

void MarkdownEditor::keyPressEvent(QKeyEvent *event)
{
    m_hasCursor = true;
    QPlainTextEdit::keyPressEvent(event);
}

void MarkdownEditor::inputMethodEvent(QInputMethodEvent *event)
{
    m_hasCursor = true;
    QPlainTextEdit::inputMethodEvent(event);
}

void MarkdownEditor::focusInEvent(QFocusEvent *event)
{
    // Tabbing into the field places the cursor (at the end); focus that merely comes back to the
    // window, for instance after a dialog, does not.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_hasCursor = true;
        break;
    default:
        break;
    }
    QPlainTextEdit::focusInEvent(event);
}

void MarkdownEditor::dropEvent(QDropEvent *event)
{
    m_hasCursor = true;
    QPlainTextEdit::dropEvent(event);
}

#include "widget/common/editor/markdown_editor.h"

#include <QScrollBar>
#include <algorithm>

#include <QFileInfo>
#include <QFocusEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

MarkdownEditor::MarkdownEditor(const QString &content, QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(tr("日记内容"));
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

void MarkdownEditor::takeChangedText(const QString &text)
{
    if (text == this->text())
        return;
    const int position = textCursor().position();
    const int scroll = verticalScrollBar()->value();
    setPlainText(text);
    QTextCursor c = textCursor();
    c.setPosition(std::min(position, int(document()->characterCount()) - 1));
    setTextCursor(c);
    verticalScrollBar()->setValue(scroll);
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

namespace {
// The local picture files among the clipboard's addresses (a file copied in a file manager).
QStringList pictureFiles(const QMimeData *source)
{
    static const QStringList kSuffixes{"png", "jpg", "jpeg", "gif", "bmp", "webp", "svg"};
    QStringList out;
    if (!source->hasUrls())
        return out;
    for (const QUrl &url : source->urls())
        if (url.isLocalFile() && kSuffixes.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
            out << url.toLocalFile();
    return out;
}
} // namespace

bool MarkdownEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || !pictureFiles(source).isEmpty() || QPlainTextEdit::canInsertFromMimeData(source);
}

void MarkdownEditor::insertFromMimeData(const QMimeData *source)
{
    // Picture files first: a file manager's copy also carries their paths as text.
    const QStringList files = pictureFiles(source);
    if (!files.isEmpty()) {
        emit pictureFilesPasted(files);
        return;
    }
    // Image data with text beside it (a browser's "copy image") is the picture.
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            emit pictureImagePasted(image);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void MarkdownEditor::dropEvent(QDropEvent *event)
{
    m_hasCursor = true;
    QPlainTextEdit::dropEvent(event);
}

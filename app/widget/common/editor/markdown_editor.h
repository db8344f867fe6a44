#pragma once

#include <QImage>
#include <QPlainTextEdit>
#include <QStringList>
#include <optional>
#include <utility>

// The body field: a borderless plain-text field for the note's Markdown source.
//
// A text set by code leaves the field without a usable cursor until the user places one again
// (a click, a key, or tabbing into the field); the toolbar's wrapping buttons need that cursor
// and do nothing without it.
class MarkdownEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarkdownEditor(const QString &content, QWidget *parent = nullptr);

    // The text as the note stores it: line breaks as "\n", every other character kept.
    QString text() const;

    bool hasCursor() const { return m_hasCursor; }
    // The selection as [start, end) offsets into text(); none without a usable cursor.
    std::optional<std::pair<int, int>> selection() const;

    // Replaces [start, end) with `piece` as one edit and leaves a collapsed cursor at `cursorAt`.
    void replaceRange(int start, int end, const QString &piece, int cursorAt);
    // Adds `piece` at the end of the text; like any text set by code this drops the cursor.
    void appendByCode(const QString &piece);
    // Shows `text` as if newly opened: no usable cursor afterwards.
    void setTextByCode(const QString &text);
    // Shows the text as changed elsewhere: the cursor and the scroll stay where they were (clamped).
    void takeChangedText(const QString &text);

signals:
    // A picture was pasted (or dropped): image data, or local picture files. The field itself
    // inserts no text for it; the page adds it the way the picture button does.
    void pictureImagePasted(const QImage &image);
    void pictureFilesPasted(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void dropCursor();

    bool m_hasCursor = false;
};

#pragma once

#include <QWidget>
#include <functional>

class MarkdownContentController;
class QDialog;
class QImage;
class QKeySequence;
class QToolButton;

// The row of seven Markdown buttons under the title: bold, strikethrough, picture, open task,
// done task, link, table. Every change goes through the body's controller, so the note is
// written at once.
class MarkdownToolBar : public QWidget {
    Q_OBJECT
public:
    MarkdownToolBar(MarkdownContentController *controller, QWidget *parent = nullptr);

    // The table addTable() inserts, in the reader's language.
    static QString tableTemplate();
    static constexpr int kHeight = 50;
    static constexpr int kGap = 20;

    void addWrap(const QString &marker) { addWrapWithStartEnd(marker, marker); }
    // Wraps the body's selection in `start` and `end` and puts the cursor just before `end`.
    // Does nothing while the body has no usable cursor.
    void addWrapWithStartEnd(const QString &start, const QString &end);
    // Opens the picture dialog (modal, not blocking); it accepts once a picture was added.
    QDialog *buildSelectPictureDialog();
    // The dialog's callback: a web link ("http…") or a local picture file, added as a Markdown
    // picture at the end of the body. False (nothing added) when the file cannot be copied.
    bool addPicture(const QString &text);
    // A pasted picture: image data is saved as a PNG file in the picture folder, files are
    // copied there; each is then added like addPicture. A failure is told in the message bar.
    bool addPastedImage(const QImage &image);
    void addPastedFiles(const QStringList &paths);
    // The table template, after a blank line unless the text before it ends with one.
    void addTable();
    // "[selected words]()" (an empty selection gives "[链接]()"), the cursor between the brackets.
    void addLink();

    // The line breaks that put a block at `at` after a blank line.
    static QString blockBreakBefore(const QString &text, int at);
    // A link target that Markdown reads whole, file names with spaces or brackets included.
    static QString linkTarget(const QString &target);

private:
    QToolButton *addButton(const QString &name, const QString &tip, const QKeySequence &keys,
                           std::function<void()> action);

    MarkdownContentController *m_controller;
};

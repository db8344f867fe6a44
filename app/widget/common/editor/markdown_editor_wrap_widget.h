#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>

class MarkdownContentController;
class MarkdownEditor;
class MarkdownTitleController;
class MarkdownToolBar;
class NoteSaver;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The editor page: one note's title and Markdown body, with the toolbar, the mood, weather,
// time and place controls, and a preview mode. There is no save button: every real change is
// written at once.
class MarkdownEditorWrapWidget : public QWidget {
    Q_OBJECT
public:
    enum Mode { Edit = 1, Preview = 2 };

    // The page changes `note` itself, the very object the host's list holds. `hasRow` is false
    // for a note the database does not hold yet; its first change stores it (noteCreated).
    MarkdownEditorWrapWidget(NotePtr note, bool hasRow, QWidget *parent = nullptr);
    ~MarkdownEditorWrapWidget() override;

    NotePtr note() const { return m_note; }
    int mode() const { return m_mode; }
    // Edit becomes preview, preview becomes edit.
    void switchMode();
    // Shows the note without letting anything change it (a note in the trash, or nothing to show).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    QToolButton *modeSwitch() const { return m_modeSwitch; }
    QLineEdit *titleField() const { return m_title; }
    MarkdownEditor *editor() const { return m_editor; }
    MarkdownToolBar *toolBar() const { return m_toolBar; }
    QWidget *preview() const { return m_preview; }
    NoteSaver *saver() const { return m_saver; }
    MarkdownContentController *contentController() const { return m_content; }

    // The body as the preview shows it: "assets:///" made into file addresses of the assets folder.
    static QString previewText(const QString &content);

signals:
    // The note's time changed: the host rebuilds its list.
    void noteChanged();
    // A field of the note changed: the host repaints that note's card.
    void noteEdited(qint64 id);
    // A note without a row was stored on its first change: the host adds it to its list.
    void noteCreated(const NotePtr &note);

private:
    QWidget *buildPreviewToolBar();
    QLineEdit *buildTitleTextField();
    QWidget *buildLocation();
    void showPreview();
    void onFieldChanged();
    void onPickerChanged();
    void onTimeChanged();

    NotePtr m_note;
    int m_mode = Edit;
    NoteSaver *m_saver = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QToolButton *m_modeSwitch = nullptr;
    QLineEdit *m_title = nullptr;
    MarkdownEditor *m_editor = nullptr;
    MarkdownToolBar *m_toolBar = nullptr;
    QWidget *m_preview = nullptr;
    MarkdownTitleController *m_titleController = nullptr;
    MarkdownContentController *m_content = nullptr;
    QWidget *m_topBarRight = nullptr;
    QWidget *m_locationRow = nullptr;
    bool m_readOnly = false;
};

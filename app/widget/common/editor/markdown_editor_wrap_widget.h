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

    // Edits its own copy of `note` and follows the store's changes of it (NoteFollower). `hasRow`
    // is false for a note the database does not hold yet; its first change stores it.
    MarkdownEditorWrapWidget(const Note &note, bool hasRow, QWidget *parent = nullptr);
    ~MarkdownEditorWrapWidget() override;

    // The note as the editor has it now (the store may not have the last keystroke yet).
    NoteRef note() const { return m_note; }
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
    // The user changed a field of the note (lists follow the store, not this).
    void noteEdited(qint64 id);

private:
    QWidget *buildPreviewToolBar();
    QLineEdit *buildTitleTextField();
    QWidget *buildLocation();
    void showPreview();
    void onFieldChanged();
    void onPickerChanged();
    void onTimeChanged();
    // Shows the fields a change made elsewhere brought in.
    void showAdopted(const Note &before);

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

/*
 * Assembles the page that edits one note: mode switch and pickers on top, then title, toolbar,
 * body or preview, and location. The controllers, pickers, saver and follower work on one shared
 * Note, made here as a copy of the one passed in. Field edits reach it through the controllers and
 * picker edits are confirmed through the saver; both end in noteEdited. When the follower reports
 * an adopted note, showAdopted() brings the widgets in line with it.
 */
#include "widget/common/editor/markdown_editor_wrap_widget.h"

#include "app_proxy/app_path.h"
#include "gui/icon_tint.h"
#include "gui/shortcuts.h"
#include "gui/theme/theme_colors.h"
#include "utils/log.h"
#include "widget/common/editor/markdown_content_controller.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_title_controller.h"
#include "widget/common/editor/note_follower.h"
#include "widget/common/editor/markdown_tool_bar.h"
#include "widget/common/editor/note_saver.h"
#include "widget/common/editor/thin_line.h"
#include "widget/common/editor_pickers/editor_top_bar_right.h"
#include "widget/common/editor_pickers/location_row.h"
#include "widget/common/layout_swap.h"
#include "widget/common/preview/markdown_preview_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kSideMargin = 20;
constexpr int kModeIconSize = 22;
constexpr int kTopBarGap = 33;

// The icon stands for the mode a click leads to, not the current one: the preview icon while
// editing, the edit icon while previewing.
QIcon modeIcon(int mode)
{
    return IconTint::icon(mode == MarkdownEditorWrapWidget::Edit ? QStringLiteral("assets/images/ic_preview.svg")
                                                                 : QStringLiteral("assets/images/ic_edit.svg"),
                          QSize(kModeIconSize, kModeIconSize), Theme::color(Theme::Role::Icon));
}
} // namespace

MarkdownEditorWrapWidget::MarkdownEditorWrapWidget(const Note &note, bool hasRow, QWidget *parent)
    : QWidget(parent), m_note(std::make_shared<Note>(note))
{
    // A child widget doesn't paint its background by default; this makes the Window colour set
    // below visible.
    setAutoFillBackground(true);

    // The saver comes first: the follower and both controllers are handed it, and the content
    // controller takes the note from it while being built.
    m_saver = new NoteSaver(m_note, hasRow, this, this);
    auto *follower = new NoteFollower(m_note, m_saver, this);
    connect(follower, &NoteFollower::adopted, this, &MarkdownEditorWrapWidget::showAdopted);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kSideMargin, 10, kSideMargin, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(buildPreviewToolBar());
    m_layout->addSpacing(16);
    m_title = buildTitleTextField();
    m_layout->addWidget(m_title);

    m_editor = new MarkdownEditor(QString(), this);
    m_titleController = new MarkdownTitleController(m_saver, m_title, this);
    // A title is one line: Return goes on to the body.
    connect(m_title, &QLineEdit::returnPressed, m_editor, qOverload<>(&QWidget::setFocus));
    m_content = new MarkdownContentController(m_saver, m_editor, this);
    connect(m_titleController, &MarkdownTitleController::changed, this, &MarkdownEditorWrapWidget::onFieldChanged);
    connect(m_content, &MarkdownContentController::changed, this, &MarkdownEditorWrapWidget::onFieldChanged);

    m_toolBar = new MarkdownToolBar(m_content, this);
    m_layout->addWidget(m_toolBar);
    // A pasted picture goes in like one chosen with the picture button.
    connect(m_editor, &MarkdownEditor::pictureImagePasted, m_toolBar, &MarkdownToolBar::addPastedImage);
    connect(m_editor, &MarkdownEditor::pictureFilesPasted, m_toolBar, &MarkdownToolBar::addPastedFiles);
    m_layout->addSpacing(5);
    m_layout->addWidget(new ThinLine(this));
    // The only row with a stretch factor, so it gets the spare height; showPreview() inserts the
    // preview with the same factor.
    m_layout->addWidget(m_editor, 1);
    m_layout->addWidget(new ThinLine(this));
    m_layout->addWidget(buildLocation());

    // Only colours change: the body keeps its text, cursor and undo history.
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Window));
        pal.setColor(QPalette::Base, Theme::color(Theme::Role::Window));
        pal.setColor(QPalette::Text, Theme::color(Theme::Role::Text));
        setPalette(pal);
        QPalette titlePal = m_title->palette();
        titlePal.setColor(QPalette::Text, Theme::color(Theme::Role::Text));
        m_title->setPalette(titlePal);
        // The colour is fixed when the icon is made, so a new theme needs a new icon.
        m_modeSwitch->setIcon(modeIcon(m_mode));
    });
}

// Child objects are deleted after this body, by the base class destructor, so the saver can still
// be handed over here.
MarkdownEditorWrapWidget::~MarkdownEditorWrapWidget()
{
    qCDebug(lcEditor).noquote() << QStringLiteral("dispose");
    // Another note was opened while a write of this one is queued or failed: it goes on
    // being written without the page.
    NoteSaver::keepUntilSaved(m_saver);
}

QWidget *MarkdownEditorWrapWidget::buildPreviewToolBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The mode switch (buildToolbarLeft).
    m_modeSwitch = new QToolButton(bar);
    m_modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    m_modeSwitch->setAutoRaise(true);
    m_modeSwitch->setFocusPolicy(Qt::NoFocus);
    m_modeSwitch->setCursor(Qt::PointingHandCursor);
    m_modeSwitch->setIconSize(QSize(kModeIconSize, kModeIconSize));
    m_modeSwitch->setIcon(modeIcon(m_mode));
    m_modeSwitch->setShortcut(Shortcuts::preview());
    m_modeSwitch->setToolTip(Shortcuts::withKey(tr("预览"), Shortcuts::preview()));
    connect(m_modeSwitch, &QToolButton::clicked, this, &MarkdownEditorWrapWidget::switchMode);
    row->addWidget(m_modeSwitch);
    row->addSpacing(kTopBarGap);

    // The weather, mood and "more" controls (buildToolbarRight).
    auto *right = new EditorTopBarRight(m_note, bar);
    // Kept through a base pointer that showAdopted() casts back, so it must point to an
    // EditorTopBarRight.
    m_topBarRight = right;
    connect(right, &EditorTopBarRight::noteUpdated, this, &MarkdownEditorWrapWidget::onPickerChanged);
    connect(right, &EditorTopBarRight::timeChanged, this, &MarkdownEditorWrapWidget::onTimeChanged);
    row->addWidget(right);
    row->addStretch(1);
    return bar;
}

QLineEdit *MarkdownEditorWrapWidget::buildTitleTextField()
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("titleField"));
    field->setFrame(false);
    field->setPlaceholderText(tr("日记标题"));
    QFont f = field->font();
    f.setBold(true);
    f.setPixelSize(18);
    field->setFont(f);
    return field;
}

QWidget *MarkdownEditorWrapWidget::buildLocation()
{
    auto *row = new LocationRow(m_note, this);
    m_locationRow = row;
    connect(row, &LocationRow::noteUpdated, this, &MarkdownEditorWrapWidget::onPickerChanged);
    return row;
}

// Locks the controls that edit the note. The mode switch sits outside m_topBarRight and stays
// enabled, so a read-only note can still be previewed.
void MarkdownEditorWrapWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_title->setReadOnly(readOnly);
    m_editor->setReadOnly(readOnly);
    m_toolBar->setEnabled(!readOnly);
    m_topBarRight->setEnabled(!readOnly);
    m_locationRow->setEnabled(!readOnly);
}

QString MarkdownEditorWrapWidget::previewText(const QString &content)
{
    // The assets folder is looked up afresh each time: the documents folder may have moved.
    return AppPath::resolveAssetsForFileUrl(content);
}

void MarkdownEditorWrapWidget::switchMode()
{
    m_mode = m_mode == Edit ? Preview : Edit;
    m_modeSwitch->setIcon(modeIcon(m_mode));
    if (m_mode == Preview) {
        m_editor->hide();
        showPreview();
        return;
    }
    // Deleting the preview also takes it out of the layout. The pointer is cleared because
    // showPreview() uses it to choose between replacing and inserting.
    delete m_preview;
    m_preview = nullptr;
    // The source comes back as newly opened: same text, no usable cursor yet.
    m_content->reload();
    m_editor->show();
}

// Builds a new preview from the note's content on each call, so the note must hold the current
// text beforehand.
void MarkdownEditorWrapWidget::showPreview()
{
    auto *preview = new MarkdownPreviewWidget(previewText(m_note->content), this);
    preview->setObjectName(QStringLiteral("preview"));
    // Spacings count as layout items, so the hidden editor is at index 6; a first preview takes 6
    // and moves the editor to 7.
    const int at = m_layout->indexOf(m_editor);
    if (m_preview) {
        swapInLayout(m_layout, m_preview, preview);
        delete m_preview;
    } else {
        m_layout->insertWidget(at, preview, 1);
    }
    m_preview = preview;
    preview->show();
}

// Title and body share this slot, and sender() tells them apart since the preview shows the body
// alone. It works only in a call made by a signal: called directly, the slot would leave the
// preview as it was.
void MarkdownEditorWrapWidget::onFieldChanged()
{
    // The toolbar works in preview mode too; show its change right away.
    if (m_mode == Preview && sender() == m_content)
        showPreview();
    emit noteEdited(m_note->id);
}

void MarkdownEditorWrapWidget::onPickerChanged()
{
    // The controls wrote the note with an update, which finds nothing for a note without a row,
    // and whose failure they do not watch.
    m_saver->confirm();
    emit noteEdited(m_note->id);
}

void MarkdownEditorWrapWidget::onTimeChanged()
{
    m_saver->confirm();
    emit noteEdited(m_note->id);
}

// The note already holds the adopted values here, and `before` is its earlier state. Title and
// body are set only if they differ, because setting a field's text clears its undo history.
void MarkdownEditorWrapWidget::showAdopted(const Note &before)
{
    // The controllers compare with the note first, so showing its new text writes nothing.
    if (m_note->title != before.title)
        m_title->setText(m_note->title);
    if (m_note->content != before.content) {
        m_editor->takeChangedText(m_note->content);
        // No changed() follows, as the note already equals the new text, so an open preview is
        // rebuilt here.
        if (m_mode == Preview)
            showPreview();
    }
    static_cast<EditorTopBarRight *>(m_topBarRight)->refresh();
    static_cast<LocationRow *>(m_locationRow)->refresh();
    // Acts only when the flag itself changed, so a read-only state set through setReadOnly()
    // outlasts other adopted changes.
    if (m_note->isRemove != before.isRemove)
        setReadOnly(m_note->isRemove != 0);
}

#include "widget/time_line/timeline_widget.h"

#include "gui/theme/theme_colors.h"
#include "utils/log.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/note_saver.h"
#include "widget/common/layout_swap.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"

#include <QHBoxLayout>
#include <QListView>
#include <QLineEdit>

TimelineWidget::TimelineWidget(NoteListWrap wrap, std::function<void()> backToGrid, QWidget *parent)
    : QWidget(parent), m_wrap(std::move(wrap)), m_backToGrid(std::move(backToGrid)), m_freshAsAdded(Note::Blank{})
{
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Page));
        setPalette(pal);
    });

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_list = new NoteListWidget(m_wrap, this);
    m_layout->addWidget(m_list);
    connect(m_list, &NoteListWidget::itemSelected, this, &TimelineWidget::onItemSelected);
    connect(m_list, &NoteListWidget::noteAdded, this, &TimelineWidget::onNoteAdded);
    // The list opened its first note if it came with the list (the all-notes list's first screen).
    // Otherwise, until the list has come, an empty page that takes no typing; then the list's first
    // note (on the trash page or in a category, the editor never shows a note from outside the list).
    if (const NoteRef open = m_list->model()->noteAt(m_list->selectedPosition()))
        showNote(open);
    else
        showNote(std::make_shared<const Note>(), false, true);
    m_blank = false;
}

TimelineWidget::~TimelineWidget() { dropUntouched(); }

NoteRef TimelineWidget::currentNote() const
{
    const auto *page = qobject_cast<MarkdownEditorWrapWidget *>(m_page);
    return page ? page->note() : NoteRef();
}

void TimelineWidget::onNoteAdded(const Note &note)
{
    // The user means to write: the cursor goes to the title at once.
    m_freshId = note.id;
    m_freshAsAdded = note;
    if (auto *page = qobject_cast<MarkdownEditorWrapWidget *>(m_page); page && m_currentId == note.id)
        page->titleField()->setFocus(Qt::OtherFocusReason);
}

void TimelineWidget::dropUntouched()
{
    // A note added and left exactly as it was (no title, its text still the template or empty, no
    // field changed) leaves no card behind when another note is opened or the page closes. The
    // editor's copy says how it is now: the store may not have the last keystroke yet.
    const qint64 fresh = std::exchange(m_freshId, -1);
    const NoteRef now = currentNote();
    if (fresh >= 0 && now && now->id == fresh && *now == m_freshAsAdded && now->title.isEmpty())
        m_list->dropNote(fresh);
}

void TimelineWidget::showEmpty()
{
    // All notes: the blank note, stored on its first change. Other lists: nothing to edit.
    if (m_wrap.titleInfo->listType == NoteTitleInfo::All)
        showNote(std::make_shared<const Note>(), false);
    else
        showNote(std::make_shared<const Note>(), false, true);
    m_blank = true;
}

void TimelineWidget::onItemSelected(const NoteRef &note)
{
    if (!note) {
        // The list became empty. A blank note not stored yet stays as it is (and stays the open one).
        if (m_blank && m_wrap.titleInfo->listType == NoteTitleInfo::All && !m_hasRow)
            m_list->selectNote(m_currentId);
        else
            showEmpty();
        return;
    }
    // The id only: a log never carries what the user wrote.
    qCDebug(lcUi).noquote() << QStringLiteral("main = %1").arg(note->id);
    showNote(note);
}

void TimelineWidget::openNote(const NoteRef &note)
{
    const int row = m_list->model()->rowOfId(note->id);
    if (row < 0) {
        showNote(note);
        return;
    }
    m_list->openCard(row);
    m_list->view()->scrollTo(m_list->model()->index(row), QAbstractItemView::PositionAtCenter);
}

void TimelineWidget::showNote(const NoteRef &note, bool hasRow, bool readOnly)
{
    const bool samePage = m_page && m_currentId == note->id;
    if (m_freshId >= 0 && m_freshId != note->id)
        dropUntouched();
    m_currentId = note->id;
    m_blank = false;
    m_list->selectNote(note->id);
    if (samePage)
        return;
    m_hasRow = hasRow;
    auto *page = new MarkdownEditorWrapWidget(*note, hasRow, this);
    // A note in the trash is read, not edited: it comes back through "恢复" first.
    page->setReadOnly(readOnly || note->isRemove != 0);
    // The blank note got its row on its first change: from now on it is a note like any other.
    connect(page->saver(), &NoteSaver::created, this, [this, id = note->id] {
        m_hasRow = true;
        m_blank = false;
        m_list->expectNote(id);
    });
    if (m_page) {
        swapInLayout(m_layout, m_page, page);
        m_page->deleteLater();
        page->show(); // at once, so the list never stands alone for a frame
    } else {
        m_layout->addWidget(page, 1);
    }
    m_page = page;
}

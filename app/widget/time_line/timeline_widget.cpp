#include "widget/time_line/timeline_widget.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/layout_swap.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>

TimelineWidget::TimelineWidget(NoteListWrap wrap, std::function<void()> backToGrid, QWidget *parent)
    : QWidget(parent), m_wrap(std::move(wrap)), m_backToGrid(std::move(backToGrid)),
      m_current(std::make_shared<Note>())
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFFF7F7F7));
    setPalette(pal);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_list = new NoteListWidget(m_wrap, this);
    m_layout->addWidget(m_list);
    connect(m_list, &NoteListWidget::itemSelected, this, &TimelineWidget::onItemSelected);
    connect(m_list, &NoteListWidget::noteAdded, this, &TimelineWidget::onNoteAdded);
    // The page opens on its own list's first note: on the trash page or in a category, the
    // editor never shows a note from outside the list.
    if (!m_wrap.notes->isEmpty())
        showNote(m_wrap.notes->first());
    else
        showEmpty();
}

TimelineWidget::~TimelineWidget() { dropUntouched(); }

void TimelineWidget::onNoteAdded(const NotePtr &note)
{
    // The user means to write: the cursor goes to the title at once.
    m_fresh = note;
    m_freshAsAdded = *note;
    if (auto *page = qobject_cast<MarkdownEditorWrapWidget *>(m_page); page && m_current == note)
        page->titleField()->setFocus(Qt::OtherFocusReason);
}

void TimelineWidget::dropUntouched()
{
    // A note added and left exactly as it was (no title, no text, no field changed) leaves no
    // "(无标题)" card behind when another note is opened or the page closes.
    const NotePtr fresh = std::exchange(m_fresh, nullptr);
    if (fresh && *fresh == m_freshAsAdded && fresh->title.isEmpty() && fresh->content.isEmpty())
        m_list->dropNote(fresh);
}

void TimelineWidget::showEmpty()
{
    // All notes: the blank note, stored on its first change. Other lists: nothing to edit.
    if (m_wrap.titleInfo->listType == NoteTitleInfo::All)
        showNote(std::make_shared<Note>(), false);
    else
        showNote(std::make_shared<Note>(), false, true);
}

void TimelineWidget::onItemSelected(const NoteList &notes, int position)
{
    if (position < 0 || position >= notes.size()) {
        // The list became empty. A blank note not stored yet stays as it is.
        if (!(m_page && m_wrap.titleInfo->listType == NoteTitleInfo::All && !m_hasRow))
            showEmpty();
        return;
    }
    // The id only: a log never carries what the user wrote.
    qCDebug(lcUi).noquote() << QStringLiteral("main = %1").arg(notes[position]->id);
    showNote(notes[position]);
}

void TimelineWidget::showNote(NotePtr note, bool hasRow, bool readOnly)
{
    const bool samePage = m_page && m_current && m_current->id == note->id && m_current == note;
    if (m_fresh && m_fresh != note)
        dropUntouched();
    m_current = note;
    m_list->selectNote(note->id);
    if (samePage)
        return;
    m_hasRow = hasRow;
    auto *page = new MarkdownEditorWrapWidget(m_current, hasRow, this);
    // A note in the trash is read, not edited: it comes back through "恢复" first.
    page->setReadOnly(readOnly || note->isRemove != 0);
    // Edits show on the card at once; a new date too (the list keeps its order).
    connect(page, &MarkdownEditorWrapWidget::noteEdited, m_list, &NoteListWidget::noteChanged);
    connect(page, &MarkdownEditorWrapWidget::noteChanged, this,
            [this, id = m_current->id] { m_list->noteChanged(id); });
    connect(page, &MarkdownEditorWrapWidget::noteCreated, this, &TimelineWidget::onNoteCreated);
    if (m_page) {
        swapInLayout(m_layout, m_page, page);
        m_page->deleteLater();
    } else {
        m_layout->addWidget(page, 1);
    }
    m_page = page;
}

void TimelineWidget::onNoteCreated(const NotePtr &note)
{
    // The blank note just got its row: the all-notes list shows it first, as a new note would.
    if (m_wrap.titleInfo->listType != NoteTitleInfo::All)
        return;
    m_hasRow = true;
    m_wrap.notes->prepend(note);
    m_list->selectNote(note->id);
    m_list->notesReset();
}

/*
 * Shows either the category grid or one category's notes, and builds a new child for each switch
 * between them. Opening a card stores its category and leads to jumpToNoteList; the notes page's
 * callback leads to backToGrid. Both end in showChild, which swaps the children and reports the
 * change.
 */
#include "widget/category/category_router_widget.h"

#include "model/note_list_wrap.h"
#include "widget/category/category_notes_page.h"
#include "widget/category/category_widget.h"
#include "widget/common/layout_swap.h"

#include <QVBoxLayout>

CategoryRouterWidget::CategoryRouterWidget(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    showChild(makeGrid());
}

// The cast gives null while the other kind of child is shown.
CategoryWidget *CategoryRouterWidget::grid() const { return qobject_cast<CategoryWidget *>(m_shown); }

CategoryNotesPage *CategoryRouterWidget::notesPage() const { return qobject_cast<CategoryNotesPage *>(m_shown); }

CategoryWidget *CategoryRouterWidget::makeGrid()
{
    return new CategoryWidget(
        [this](const Category &category) {
            // Stored first, because jumpToNoteList takes the title and id from m_selected.
            m_selected = category;
            jumpToNoteList();
        },
        this);
}

void CategoryRouterWidget::jumpToNoteList()
{
    NoteListWrap wrap;
    wrap.titleInfo->title = m_selected.categoryName;
    wrap.titleInfo->listType = NoteTitleInfo::OneCategory;
    wrap.titleInfo->categoryId = m_selected.id;
    showChild(new CategoryNotesPage(wrap, [this] { backToGrid(); }, this));
}

void CategoryRouterWidget::backToGrid() { showChild(makeGrid()); }

void CategoryRouterWidget::showGridAnew()
{
    // A grid already on show is kept and only rereads its categories.
    if (CategoryWidget *shown = grid())
        shown->initData();
    else
        backToGrid();
}

void CategoryRouterWidget::showChild(QWidget *child)
{
    if (m_shown) {
        swapInLayout(m_layout, m_shown, child);
        // The old child may be the one whose click brought us here: it goes once that returned.
        m_shown->hide();
        m_shown->deleteLater();
    } else {
        m_layout->addWidget(child);
    }
    child->show(); // at once, not on the layout's queued show
    // Set before the signal, so that listeners calling grid() or notesPage() find the new child.
    m_shown = child;
    emit shownChildChanged(child);
}

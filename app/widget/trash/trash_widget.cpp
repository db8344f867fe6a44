/*
 * Builds a timeline whose list is set to the trash type, and reloads by having that list open its
 * first note.
 */
#include "widget/trash/trash_widget.h"

#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"

#include <QVBoxLayout>

TrashWidget::TrashWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    NoteListWrap wrap;
    wrap.titleInfo->title = tr("回收站");
    wrap.titleInfo->listType = NoteTitleInfo::Trash;
    // The empty function gives this timeline no grid to return to.
    m_timeline = new TimelineWidget(wrap, {}, this);
    layout->addWidget(m_timeline);
}

void TrashWidget::reload() { m_timeline->list()->openFirst(); }

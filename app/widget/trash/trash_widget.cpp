#include "widget/trash/trash_widget.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "utils/future_util.h"
#include "widget/common/layout_swap.h"
#include "widget/time_line/timeline_widget.h"

#include <QVBoxLayout>

TrashWidget::TrashWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    reload();
}

void TrashWidget::reload()
{
    whenReady(this, AppDB::instance().noteDao().getTrash(), [this](const NoteRefList &notes) {
        *m_notes = toNoteList(notes);
        rebuild();
    });
}

void TrashWidget::rebuild()
{
    NoteListWrap wrap;
    wrap.titleInfo->title = QStringLiteral("回收站");
    wrap.titleInfo->listType = NoteTitleInfo::Trash;
    wrap.notes = m_notes;
    auto *timeline = new TimelineWidget(wrap, {}, this);
    if (m_timeline) {
        swapInLayout(layout(), m_timeline, timeline);
        m_timeline->deleteLater();
    } else {
        layout()->addWidget(timeline);
    }
    m_timeline = timeline;
}

#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>
#include <functional>

class QToolButton;
class TimelineWidget;

// One category's notes: the timeline page of that category with a back control above its
// list's title, which returns to the category grid.
class CategoryNotesPage : public QWidget {
    Q_OBJECT
public:
    CategoryNotesPage(NoteListWrap wrap, std::function<void()> backToGrid, QWidget *parent = nullptr);

    TimelineWidget *timeline() const { return m_timeline; }
    QToolButton *backButton() const { return m_back; }

private:
    TimelineWidget *m_timeline = nullptr;
    QToolButton *m_back = nullptr;
};

#pragma once

#include "model/note_list_wrap.h"
#include "widget/common/title/note_action.h"

#include <QWidget>

class QToolButton;

// Title bar of one day's list: the day and add (a note on that day).
class NoteDayTitle : public QWidget {
    Q_OBJECT
public:
    NoteDayTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent = nullptr);

    QToolButton *addButton() const { return m_add; }

private:
    QToolButton *m_add = nullptr;
};

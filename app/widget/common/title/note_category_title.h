#pragma once

#include "model/note_list_wrap.h"
#include "widget/common/title/note_action.h"

#include <QWidget>

class QToolButton;

// Title bar of one category's list: the category's name, search and add (into this category).
class NoteCategoryTitle : public QWidget {
    Q_OBJECT
public:
    NoteCategoryTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent = nullptr);

    QToolButton *searchButton() const { return m_search; }
    QToolButton *addButton() const { return m_add; }

private:
    QToolButton *m_search = nullptr;
    QToolButton *m_add = nullptr;
};

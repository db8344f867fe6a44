#pragma once

#include "model/note_list_wrap.h"
#include "widget/common/title/note_action.h"

#include <QWidget>

class QToolButton;

// Title bar of the all-notes list: its title, search and add.
class NoteNormalTitle : public QWidget {
    Q_OBJECT
public:
    NoteNormalTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent = nullptr);

    QToolButton *searchButton() const { return m_search; }
    QToolButton *addButton() const { return m_add; }

private:
    QToolButton *m_search = nullptr;
    QToolButton *m_add = nullptr;
};

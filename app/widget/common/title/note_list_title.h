#pragma once

#include "model/note_list_wrap.h"
#include "widget/common/title/note_action.h"

#include <QWidget>

class QToolButton;

// The title bar of a list of live notes: its title, search and add. The all-notes and the category
// bars differ only in their spacing, the add icon's size and where the new note goes.
class NoteListTitle : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int leading;      // before the title
        int gap;          // between search and add
        int addIconSize;
        int addCode;      // NoteAction code of the add button
    };

    NoteListTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, const Look &look,
                  QWidget *parent = nullptr);

    QToolButton *searchButton() const { return m_search; }
    QToolButton *addButton() const { return m_add; }

private:
    QToolButton *m_search = nullptr;
    QToolButton *m_add = nullptr;
};

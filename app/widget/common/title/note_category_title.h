#pragma once

#include "widget/common/title/note_list_title.h"

// Title bar of one category's list: the category's name, search and add (into this category).
class NoteCategoryTitle : public NoteListTitle {
    Q_OBJECT
public:
    NoteCategoryTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent = nullptr)
        : NoteListTitle(titleInfo, std::move(actionCallback), {10, 33, 24, NoteAction::AddInCategory}, parent)
    {
    }
};

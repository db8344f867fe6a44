#pragma once

#include "widget/common/title/note_list_title.h"

// Title bar of the all-notes list: its title, search and add.
class NoteNormalTitle : public NoteListTitle {
    Q_OBJECT
public:
    NoteNormalTitle(const NoteTitleInfo &titleInfo, ActionCallback actionCallback, QWidget *parent = nullptr)
        : NoteListTitle(titleInfo, std::move(actionCallback), {0, 25, 30, NoteAction::Add}, parent)
    {
    }
};

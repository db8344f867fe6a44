#pragma once

#include "model/note.h"
#include "model/note_ref_list.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// The editor's own copy of the note it edits, shared with its pickers. Lists hold the store's
// read-only notes (NoteRef) instead.
using NotePtr = std::shared_ptr<Note>;

// The header record of one note list.
struct NoteTitleInfo {
    enum ListType { All = 100, Search = 200, Trash = 300, OneCategory = 400, Day = 500 };

    std::optional<qint64> categoryId; // set for a category list only
    QString title;
    int listType = All;
    QDate day; // set for a day's list only (local time)
};

// What a host hands to a note list: the header, shared so the host sees the list's search mode.
// The notes themselves come from the store, by the list type.
struct NoteListWrap {
    std::shared_ptr<NoteTitleInfo> titleInfo = std::make_shared<NoteTitleInfo>();
};

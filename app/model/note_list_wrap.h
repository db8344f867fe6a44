#pragma once

#include "model/note.h"
#include "model/note_ref_list.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Notes are shared between the list that shows them and the editor that changes them: the
// editor edits the very object the card paints.
using NotePtr = std::shared_ptr<Note>;
using NoteList = QList<NotePtr>;

// The header record of one note list.
struct NoteTitleInfo {
    enum ListType { All = 100, Search = 200, Trash = 300, OneCategory = 400 };

    std::optional<qint64> categoryId; // set for a category list only
    QString title;
    int listType = All;
};

// What a host hands to a note list: the header and the growable list the list changes in place.
// Both parts are shared, so the host and the list see the same objects.
struct NoteListWrap {
    std::shared_ptr<NoteTitleInfo> titleInfo = std::make_shared<NoteTitleInfo>();
    std::shared_ptr<NoteList> notes = std::make_shared<NoteList>();
};

// The page's own note objects (the editor writes into them); their text stays shared with the
// store's notes until it is edited.
inline NoteList toNoteList(const NoteRefList &notes)
{
    NoteList out;
    out.reserve(notes.size());
    for (const Note &n : notes)
        out.append(std::make_shared<Note>(n));
    return out;
}

inline NoteList toNoteList(const QList<Note> &notes)
{
    NoteList out;
    out.reserve(notes.size());
    for (const Note &n : notes)
        out.append(std::make_shared<Note>(n));
    return out;
}

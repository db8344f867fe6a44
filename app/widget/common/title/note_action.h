#pragma once

#include <QVariant>
#include <functional>

// The commands a title bar sends to its note list.
namespace NoteAction {
enum Code : int {
    Add = 101,           // normal title, add button
    OpenSearch = 200,    // search button: show the search title
    Search = 201,        // search field submitted, data is a SearchInfo
    CancelSearch = 202,  // "取消" in the search title
    CleanAll = 301,      // trash title, "清空" confirmed
    AddInCategory = 402, // category title, add button
    AddOnDay = 502,      // day title, add button: a note on that day
};
} // namespace NoteAction

// The list's command entry. `data` carries a SearchInfo for searches; other commands pass an
// empty text or an empty list, which the list does not use.
using ActionCallback = std::function<void(const QVariant &data, int actionIndex)>;

// Text form of `data` for the list's log line.
QString actionDataText(const QVariant &data);

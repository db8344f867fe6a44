#pragma once

#include <QString>

class ChainControl;
struct ExportSet;

// jrnl's JSON export, so its tools and others read the diary:
//   {"tags": {"@旅行": 2}, "entries": [{"title", "body", "date": "YYYY-MM-DD", "time": "HH:MM",
//    "tags": ["@旅行"], "starred": false}]}
// Dates and times are local; a note's category is its one tag.
namespace JsonExport
{
// Throws AppError.
void write(const ExportSet &set, const QString &path, ChainControl &control);
// The tag a category name becomes: "@" and the name with blanks as "_" ("" for none).
QString tagOf(const QString &category);
} // namespace JsonExport

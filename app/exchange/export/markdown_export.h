#pragma once

#include <QString>

class ChainControl;
struct ExportEntry;
struct ExportSet;

// A folder of Markdown files, one "yyyy-MM-dd-HHmm-<title>.md" per note with its fields in front
// matter (title, date, mood, weather, location, category: the stored values as Vocabulary keys, so an
// import gives the same note back), and the pictures it shows in "assets/" beside them, linked relatively.
namespace MarkdownExport
{
// Creates `folder` (it must not exist) and writes into it. Throws AppError.
void write(const ExportSet &set, const QString &folder, ChainControl &control);
// The file of a note: its front matter, then `body` (its text with the links as exported).
QString document(const ExportEntry &entry, const QString &body);
} // namespace MarkdownExport

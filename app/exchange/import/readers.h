#pragma once

#include "exchange/import/import_entry.h"

#include <QList>

class QRegularExpression;

class SourceFiles;
struct ReadControl;

// One reader per diary format. Each takes the unpacked source (a folder, or one file inside
// `files.root()`), reads every entry or throws AppError naming the file and what is wrong, and
// changes nothing anywhere.
namespace Readers {
// Day One's JSON export: every top-level "*.json" journal of `path` (or the one file), pictures in photos/.
QList<ImportEntry> dayOne(const SourceFiles &files, const QString &path, const ReadControl &control);
// jrnl's JSON export (one file).
QList<ImportEntry> jrnl(const SourceFiles &files, const QString &path, const ReadControl &control);
// A RedNotebook data folder: one "YYYY-MM.txt" YAML file per month.
// The name of a RedNotebook month file (year and month captured).
const QRegularExpression &redNotebookMonth();
QList<ImportEntry> redNotebook(const SourceFiles &files, const QString &path, const ReadControl &control);
// A folder of Markdown files (or one file), with or without front matter.
QList<ImportEntry> markdown(const SourceFiles &files, const QString &path, const ReadControl &control);
// SwashbucklerDiary's JSON export: one JSON file per entry and its media files.
QList<ImportEntry> swashbuckler(const SourceFiles &files, const QString &path, const ReadControl &control);
} // namespace Readers

#pragma once

#include "exchange/import/import_entry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class SourceFiles;
struct ReadControl;

enum class ImportFormat { DayOne, Jrnl, RedNotebook, Markdown, Swashbuckler };

namespace ImportFormats {

// The names the command line takes: dayone, jrnl, rednotebook, markdown, swashbuckler.
QStringList names();
QString name(ImportFormat format);
std::optional<ImportFormat> fromName(const QString &name);

// What an unpacked source holds, from its content: `path` is a folder or one file. Nothing when
// it is none of the formats.
std::optional<ImportFormat> detect(const QString &path);

using Reader = QList<ImportEntry> (*)(const SourceFiles &, const QString &, const ReadControl &);
Reader reader(ImportFormat format);

} // namespace ImportFormats

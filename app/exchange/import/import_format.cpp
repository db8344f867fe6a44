/*
 * Names the import formats, recognises them on disk and maps each to its reader function.
 * Detection goes from the cheapest and most specific signs to the weakest: file names first, then
 * keys near the start of JSON files, and Markdown only when nothing else matched. The names all
 * come from one table, so a new format needs a row there, a case in reader() and a rule in
 * detect() if it is to be found without being named.
 */
#include "exchange/import/import_format.h"

#include "exchange/import/readers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ImportFormats {

namespace {

struct Named {
    ImportFormat format;
    const char *name;
};
constexpr Named kNames[] = {{ImportFormat::DayOne, "dayone"},
                            {ImportFormat::Jrnl, "jrnl"},
                            {ImportFormat::RedNotebook, "rednotebook"},
                            {ImportFormat::Markdown, "markdown"},
                            {ImportFormat::Swashbuckler, "swashbuckler"}};

// The start of a JSON file is enough to tell the exports apart by their keys.
std::optional<ImportFormat> jsonKind(const QString &file)
{
    // A file that cannot be opened counts as unrecognised, not as an error. A key that first
    // appears beyond the 64 KiB read here is not seen.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(64 * 1024);
    const QByteArray start = head.trimmed();
    // A UTF-8 byte order mark is let through because it hides the opening brace or bracket from
    // this test.
    if (!start.startsWith('{') && !start.startsWith('[') && !start.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    // The order of the tests matters: Day One and jrnl both have "entries", so the more telling
    // Day One keys are tried before the looser jrnl pair.
    if (head.contains("\"creationDate\"") || (head.contains("\"metadata\"") && head.contains("\"entries\"")))
        return ImportFormat::DayOne;
    if (head.contains("\"CreateTime\""))
        return ImportFormat::Swashbuckler;
    if (head.contains("\"entries\"") && (head.contains("\"body\"") || head.contains("\"date\"")))
        return ImportFormat::Jrnl;
    return std::nullopt;
}

bool isMarkdownName(const QString &name)
{
    return name.endsWith(QLatin1String(".md"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".markdown"), Qt::CaseInsensitive);
}

} // namespace

QStringList names()
{
    QStringList out;
    for (const Named &n : kNames)
        out << QLatin1String(n.name);
    return out;
}

QString name(ImportFormat format)
{
    for (const Named &n : kNames)
        if (n.format == format)
            return QLatin1String(n.name);
    return {};
}

std::optional<ImportFormat> fromName(const QString &name)
{
    for (const Named &n : kNames)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.format;
    return std::nullopt;
}

std::optional<ImportFormat> detect(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        // For a single file the Markdown suffix decides without opening it; anything else is
        // judged by its content.
        if (isMarkdownName(info.fileName()))
            return ImportFormat::Markdown;
        return jsonKind(path);
    }
    if (!info.isDir())
        return std::nullopt;
    const QDir dir(path);
    const QStringList top = dir.entryList(QDir::Files, QDir::Name);
    // One matching month file at the top level settles it, ahead of any JSON or Markdown lying
    // beside it.
    for (const QString &name : top)
        if (Readers::redNotebookMonth().match(name).hasMatch())
            return ImportFormat::RedNotebook;
    // Only Day One is accepted at this point. Other JSON kinds are passed over, and the walk below
    // visits these top-level files again to look for Swashbuckler.
    for (const QString &name : top)
        if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
            if (const auto kind = jsonKind(dir.filePath(name)); kind == ImportFormat::DayOne)
                return kind;
    // An export may sit in one folder of the archive; the first JSON or Markdown file found tells.
    bool markdown = false;
    QDirIterator it(path, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
            if (jsonKind(file) == ImportFormat::Swashbuckler)
                return ImportFormat::Swashbuckler;
        } else if (isMarkdownName(file)) {
            // Only remembered, not returned: a Swashbuckler JSON met later in the walk still wins,
            // whatever order the iterator yields the files in.
            markdown = true;
        }
    }
    if (markdown)
        return ImportFormat::Markdown;
    return std::nullopt;
}

Reader reader(ImportFormat format)
{
    switch (format) {
    case ImportFormat::DayOne: return &Readers::dayOne;
    case ImportFormat::Jrnl: return &Readers::jrnl;
    case ImportFormat::RedNotebook: return &Readers::redNotebook;
    case ImportFormat::Markdown: return &Readers::markdown;
    case ImportFormat::Swashbuckler: return &Readers::swashbuckler;
    }
    // Reached only by a value outside the enumerators, since each of them returns in the switch.
    return &Readers::markdown;
}

} // namespace ImportFormats

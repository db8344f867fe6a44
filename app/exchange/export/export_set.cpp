/*
 * Turns the diary's notes into the ordered list an export writes, and maps a format to the
 * function that writes it. Markdown, HTML and JSON resolve to fixed functions, so what install()
 * stores matters only for PDF. That table is shared by the whole process and guarded by one mutex.
 */
#include "exchange/export/export_set.h"

#include "exchange/export/html_export.h"
#include "exchange/export/json_export.h"
#include "exchange/export/markdown_export.h"

#include <QHash>
#include <QMutex>
#include <algorithm>

ExportSet ExportSet::select(const NoteRefList &notes, const QList<Category> &categories, const ExportRequest &request,
                            const QString &picturesDir)
{
    QHash<qint64, QString> names;
    for (const Category &c : categories)
        names.insert(c.id, c.categoryName);
    ExportSet set;
    set.picturesDir = picturesDir;
    for (const NoteRef &ref : notes.refs())
        if (request.matches(*ref))
            set.entries.append({ref, names.value(ref->categoryId)});
    // Equal times fall back to the higher id, so the order, and the counters of clashing file
    // names with it, does not depend on how the notes came in.
    std::stable_sort(set.entries.begin(), set.entries.end(), [](const ExportEntry &a, const ExportEntry &b) {
        return a.note->time != b.note->time ? a.note->time > b.note->time : a.note->id > b.note->id;
    });
    return set;
}

namespace
{
QMutex installedMutex;
QHash<int, ExportWriter> &installed()
{
    static QHash<int, ExportWriter> writers;
    return writers;
}
} // namespace

ExportWriter ExportWriters::find(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Markdown: return &MarkdownExport::write;
    case ExportFormat::Html: return &HtmlExport::write;
    case ExportFormat::Json: return &JsonExport::write;
    case ExportFormat::Pdf: break;
    }
    QMutexLocker lock(&installedMutex);
    // Handed out as a copy, so the writer runs without the lock.
    return installed().value(int(format));
}

void ExportWriters::install(ExportFormat format, ExportWriter writer)
{
    QMutexLocker lock(&installedMutex);
    installed().insert(int(format), std::move(writer));
}

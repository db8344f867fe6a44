/*
 * Decides which notes an export takes and maps the formats to their names and file endings.
 * formatName() is the one source of the names: formatNamed() searches through it and suffixOf()
 * builds on it.
 */
#include "exchange/export/export_request.h"

#include "model/note.h"

#include <QDateTime>

bool ExportRequest::matches(const Note &note) const
{
    if (note.isRemove != 0)
        return false;
    // Without a category every note passes this test, and likewise for each date left unset below.
    if (categoryId && note.categoryId != *categoryId)
        return false;
    if (from || to) {
        // The day the writer saw on the note: local time.
        const QDate day = QDateTime::fromMSecsSinceEpoch(note.time).date();
        if ((from && day < *from) || (to && day > *to))
            return false;
    }
    return true;
}

std::optional<ExportFormat> ExportRequest::formatNamed(const QString &name)
{
    // A new format must be added to this list too, or its name is not recognised.
    for (ExportFormat f : {ExportFormat::Markdown, ExportFormat::Html, ExportFormat::Pdf, ExportFormat::Json})
        if (formatName(f) == name)
            return f;
    return std::nullopt;
}

QString ExportRequest::formatName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Markdown: return QStringLiteral("markdown");
    case ExportFormat::Html: return QStringLiteral("html");
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    case ExportFormat::Json: return QStringLiteral("json");
    }
    return {};
}

QString ExportRequest::suffixOf(ExportFormat format)
{
    return format == ExportFormat::Markdown ? QString() : QLatin1Char('.') + formatName(format);
}

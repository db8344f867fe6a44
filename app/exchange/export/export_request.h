#pragma once

#include <QDate>
#include <QString>
#include <optional>

struct Note;

// The open formats the diary goes out in.
enum class ExportFormat { Markdown, Html, Pdf, Json };

// What to export and where: the live notes, optionally of one category and within local days
// `from` to `to` (both included).
struct ExportRequest {
    ExportFormat format = ExportFormat::Markdown;
    std::optional<qint64> categoryId;
    std::optional<QDate> from;
    std::optional<QDate> to;
    // A folder to create for Markdown, else a file; replaced only once the export is complete.
    QString target;

    bool matches(const Note &note) const;

    // "markdown", "html", "pdf", "json"; nothing for any other word.
    static std::optional<ExportFormat> formatNamed(const QString &name);
    static QString formatName(ExportFormat format);
    // What a target of the format ends in: "" for the Markdown folder, else ".html", ".pdf", ".json".
    static QString suffixOf(ExportFormat format);
};

/*
 * Turns the options into an ExportRequest, has ExportService write the notes and prints the count,
 * format and path as JSON. All options are checked before the settings and the database are
 * opened, so a usage error costs no access to the diary.
 */
#include "export_command.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"

#include "exchange/export/export_service.h"
#include "utils/await.h"

#include <QFileInfo>

namespace
{

// An absent option gives no date, which leaves that end of the range unset. Text that is no real
// day, such as 2024-02-30, throws instead of being ignored.
std::optional<QDate> dateOption(const CliArgs &args, const QString &name)
{
    const std::optional<QString> text = args.value(name);
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw UsageError(QStringLiteral("--%1 must be a date YYYY-MM-DD, got '%2'").arg(name, *text));
    return date;
}

} // namespace

int runExportCommand(const CliArgs &args, CliSession &session)
{
    // A missing option becomes an empty name, which lets the error below tell "not given" from
    // "unknown".
    const QString formatName = args.value("format").value_or(QString());
    const std::optional<ExportFormat> format = ExportRequest::formatNamed(formatName);
    if (!format)
        throw UsageError(
            formatName.isEmpty()
                ? QStringLiteral("export needs --format markdown, html, pdf or json")
                : QStringLiteral("--format must be markdown, html, pdf or json, got '%1'").arg(formatName));
    ExportRequest request;
    request.format = *format;
    if (const std::optional<QString> category = args.value("category"))
        request.categoryId = parseInteger(*category, QStringLiteral("--category"));
    request.from = dateOption(args, QStringLiteral("from"));
    request.to = dateOption(args, QStringLiteral("to"));
    // The same day at both ends passes; the check applies only when both are given.
    if (request.from && request.to && *request.from > *request.to)
        throw UsageError(QStringLiteral("--from is after --to"));
    // Made absolute, so the path printed at the end does not depend on the working directory.
    request.target = QFileInfo(args.words.at(0)).absoluteFilePath();

    // Only reads the diary: beside the open app, or alone without writing anything into it.
    session.openSettingsToRead();
    session.openDatabaseToRead();
    ExportService service;
    const ExportResult result = awaitFuture(service.exportNotes(request));
    printJsonLine(nlohmann::ordered_json{
        {"exported", result.notes}, {"format", formatName.toStdString()}, {"path", result.path.toStdString()}});
    return 0;
}

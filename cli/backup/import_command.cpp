/*
 * Checks the format name and the path, opens the diary, hands both to ImportService and prints its
 * three counts as JSON.
 */
#include "import_command.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"

#include "exchange/import/import_service.h"
#include "utils/await.h"

#include <QFileInfo>

int runImportCommand(const CliArgs &args, CliSession &session)
{
    // Stays empty without --format, and the service is given it that way. An unknown name throws,
    // so it cannot pass for "not given".
    std::optional<ImportFormat> format;
    if (const auto name = args.value(QStringLiteral("format"))) {
        format = ImportFormats::fromName(*name);
        if (!format)
            throw UsageError(QStringLiteral("--format must be one of %1, got '%2'")
                                 .arg(ImportFormats::names().join(QStringLiteral(", ")), *name));
    }
    // The command line must have made sure that a path word is there, as at(0) has no fallback.
    const QString path = args.words.at(0);
    // Checked before the diary is opened: a wrong path never creates or touches it.
    if (!QFileInfo::exists(path))
        throw UsageError(QStringLiteral("no such file or folder: %1").arg(path));
    session.openSettings();
    session.openDatabase();
    ImportService service;
    const ImportResult result = awaitFuture(service.importFrom(QFileInfo(path).absoluteFilePath(), format));
    nlohmann::ordered_json out;
    out["imported"] = result.counts.imported;
    out["skipped"] = result.counts.skipped;
    out["categories"] = result.counts.categories;
    printJsonLine(out);
    return 0;
}

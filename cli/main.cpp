// tavelle: the command-line companion of the Tavelle diary, over the same library as the app.
#include "backup_commands.h"
#include "cli_args.h"
#include "cli_session.h"
#include "note_commands.h"
#include "settings_commands.h"
#include "std_streams.h"
#include "stats_commands.h"
#include "usage.h"
#include "webdav_commands.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void printError(const QString &message)
{
    // One line, so scripts can show it as it is.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = QStringLiteral("tavelle: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int run(const QStringList &arguments)
{
    const CliArgs args = CliArgs::parse(arguments);
    if (args.help) {
        const QByteArray text = usageText().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (args.version) {
        const QByteArray text = QStringLiteral("tavelle %1\n").arg(QStringLiteral(TAVELLE_VERSION)).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    CliSession session(args.home);
    if (isNoteCommand(args.command))
        return runNoteCommand(args, session);
    if (args.command == QLatin1String("stats"))
        return runStatsCommand(args, session);
    if (isBackupCommand(args.command))
        return runBackupCommand(args, session);
    if (isWebDavCommand(args.command))
        return runWebDavCommand(args, session);
    return runSettingsCommand(args, session);
}

} // namespace

int main(int argc, char *argv[])
{
    StdStreams::guard();
    QCoreApplication app(argc, argv);
    // The same name as the app, so the default data folder is the app's own.
    QCoreApplication::setApplicationName(QStringLiteral("Tavelle"));

    try {
        return run(StdStreams::arguments(argc, argv));
    } catch (const UsageError &e) {
        printError(QString::fromStdString(e.what()));
        return 2;
    } catch (...) {
        // Named by its cause first (disk full, read-only, damaged, in use) when it is known.
        const std::exception_ptr error = std::current_exception();
        const Fault fault = errorFault(error);
        const QString text = errorText(error);
        printError(fault == Fault::None ? text : faultWordsEnglish(fault) + QStringLiteral(": ") + text);
        return 1;
    }
}

// The command line itself, loaded by the small `tavelle` program for everything but --help and
// --version. The backup and WebDAV commands live in a module of their own, loaded only for them, so
// the other commands never load Qt Network, the keyring or libzip.
#include "cli_main.h"

#include "cli_args.h"
#include "cli_session.h"
#include "note_commands.h"
#include "settings_commands.h"
#include "std_streams.h"
#include "category_commands.h"
#include "stats_commands.h"
#include "usage.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A module beside this one, in the build tree and in the install tree alike; `what` names its
// commands in errors. Never closed: Qt and the libraries it loads stay until the process ends.
std::pair<void *, QString> loadModule(const char *fileName, const QString &what)
{
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void *>(&loadModule), &self) || !self.dli_fname)
        throw AppError(QStringLiteral("cannot find where the command line is installed"));
    const QString path = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + QLatin1Char('/')
                         + QLatin1String(fileName);
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw AppError(QStringLiteral("cannot load %1: %2").arg(what, QString::fromLocal8Bit(dlerror())));
    return {module, path};
}

} // namespace

const BackupModule &backupModule()
{
    static const BackupModule loaded = [] {
        const QString what = QStringLiteral("the backup commands");
        const auto [module, path] = loadModule(kTavelleCliBackupModule, what);
        BackupModule m{reinterpret_cast<TavelleCliBackupRun>(dlsym(module, kTavelleCliBackupEntry)),
                       reinterpret_cast<TavelleCliBackupSettle>(dlsym(module, kTavelleCliBackupSettle))};
        if (!m.run || !m.settle)
            throw AppError(QStringLiteral("cannot load %1: %2 lacks its entries").arg(what, path));
        return m;
    }();
    return loaded;
}

const PrintModule &printModule()
{
    static const PrintModule loaded = [] {
        const QString what = QStringLiteral("the PDF export");
        const auto [module, path] = loadModule(kTavelleCliPrintModule, what);
        PrintModule m{reinterpret_cast<TavelleCliPrintApplication>(dlsym(module, kTavelleCliPrintApplication)),
                      reinterpret_cast<TavelleCliPrintRun>(dlsym(module, kTavelleCliPrintEntry))};
        if (!m.application || !m.run)
            throw AppError(QStringLiteral("cannot load %1: %2 lacks its entries").arg(what, path));
        return m;
    }();
    return loaded;
}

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

bool isBackupModuleCommand(const QString &command)
{
    return command == QLatin1String("backup") || command == QLatin1String("restore")
           || command == QLatin1String("webdav") || command == QLatin1String("sync")
           || command == QLatin1String("encryption") || command == QLatin1String("import")
           || command == QLatin1String("export");
}

bool isPdfExport(const CliArgs &args)
{
    return args.command == QLatin1String("export") && args.value(QStringLiteral("format")) == QLatin1String("pdf");
}

void makeApplication(const CliArgs &args);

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
    // The notes' read-only listings run without the application object (some 2 ms of start-up);
    // everything else, and any opening of the diary in full, makes it first.
    if (!isReadingNoteCommand(args.command))
        makeApplication(args);
    CliSession session(args.home);
    if (isNoteCommand(args.command))
        return runNoteCommand(args, session);
    if (args.command == QLatin1String("categories"))
        return runCategoriesCommand(args, session);
    if (args.command == QLatin1String("stats"))
        return runStatsCommand(args, session);
    if (isPdfExport(args))
        return printModule().run(args, session);
    if (isBackupModuleCommand(args.command))
        return backupModule().run(args, session);
    return runSettingsCommand(args, session);
}

} // namespace

namespace {
int appArgc = 0;
char **appArgv = nullptr;
std::unique_ptr<QCoreApplication> app;

// The PDF export draws text: its module makes a QGuiApplication instead.
void makeApplication(const CliArgs &args)
{
    if (!app && isPdfExport(args))
        app.reset(printModule().application(appArgc, appArgv));
    ensureApplication();
}
} // namespace

void ensureApplication()
{
    if (!app)
        app = std::make_unique<QCoreApplication>(appArgc, appArgv);
}

extern "C" int tavelle_cli_main(int argc, char *argv[])
{
    StdStreams::guard();
    // The same name as the app, so the default data folder is the app's own.
    QCoreApplication::setApplicationName(QStringLiteral("Tavelle"));
    appArgc = argc;
    appArgv = argv;
    // Gone before the statics of the libraries, as an application object in main() would be.
    struct AppEnd {
        ~AppEnd() { app.reset(); }
    } appEnd;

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

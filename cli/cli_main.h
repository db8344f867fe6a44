#pragma once

struct CliArgs;
class CliSession;
class QCoreApplication;

// The entries between the `tavelle` program and the two modules of the command line.
extern "C" {
// The whole command line: what main() of a program would do with these arguments.
int tavelle_cli_main(int argc, char *argv[]);
}
using TavelleCliMain = int (*)(int argc, char *argv[]);
inline constexpr const char *kTavelleCliModule = "libtavelle-cli.so";
inline constexpr const char *kTavelleCliEntry = "tavelle_cli_main";

// The backup, restore and webdav commands, in the module that links the cloud library, and the
// settling of what a cut-off restore or backup left in the diary (its code is the cloud library's).
using TavelleCliBackupRun = int (*)(const CliArgs &args, CliSession &session);
using TavelleCliBackupSettle = void (*)(CliSession &session);
inline constexpr const char *kTavelleCliBackupModule = "libtavelle-cli-backup.so";
inline constexpr const char *kTavelleCliBackupEntry = "tavelle_cli_backup_run";
inline constexpr const char *kTavelleCliBackupSettle = "tavelle_cli_backup_settle";

// `export --format pdf`, in the module that links the print library (Qt Gui): the application
// object it needs (a QGuiApplication on the offscreen platform) and the command.
using TavelleCliPrintApplication = QCoreApplication *(*)(int &argc, char **argv);
using TavelleCliPrintRun = int (*)(const CliArgs &args, CliSession &session);
inline constexpr const char *kTavelleCliPrintModule = "libtavelle-cli-print.so";
inline constexpr const char *kTavelleCliPrintApplication = "tavelle_cli_print_application";
inline constexpr const char *kTavelleCliPrintEntry = "tavelle_cli_print_run";

// Makes the application object when there is none yet: the commands that only read notes run
// without one unless they open the diary in full (threads, event loops).
void ensureApplication();

// The backup module, loaded on first use from beside the command line's own module. Throws AppError.
struct BackupModule {
    TavelleCliBackupRun run;
    TavelleCliBackupSettle settle;
};
const BackupModule &backupModule();
// The print module, loaded the same way; only for `export --format pdf`.
struct PrintModule {
    TavelleCliPrintApplication application;
    TavelleCliPrintRun run;
};
const PrintModule &printModule();

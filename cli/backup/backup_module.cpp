// The entries of the backup module: the commands that need archives, the WebDAV client or the
// keyring, and the settling of what a cut-off restore or backup left behind.
#include "backup_commands.h"
#include "cli_args.h"
#include "cli_main.h"
#include "cli_platform.h"
#include "cli_session.h"
#include "encryption_command.h"
#include "import_command.h"
#include "export_command.h"
#include "passphrase_input.h"
#include "sync_command.h"
#include "webdav_commands.h"

#include "app_proxy/keychain_credential_store.h"
#include "cloud/restore_recovery.h"
#include "crypto/diary_encryption.h"
#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <type_traits>

namespace {

int dispatch(const CliArgs &args, CliSession &session)
{
    if (isWebDavCommand(args.command))
        return runWebDavCommand(args, session);
    if (args.command == QLatin1String("sync"))
        return runSyncCommand(args, session);
    if (args.command == QLatin1String("import"))
        return runImportCommand(args, session);
    if (args.command == QLatin1String("export"))
        return runExportCommand(args, session);
    return runBackupCommand(args, session);
}

// A key unlocked with a passphrase on the way (a restore or a sync that joined an encrypted
// server) goes to the keyring, so this machine is not asked again; also when the work failed later.
void keepUnlockedKey() { awaitFuture(DiaryEncryption::storeUnsavedKey()); }

} // namespace

extern "C" int tavelle_cli_backup_run(const CliArgs &args, CliSession &session)
{
    // The encryption key lives in the keyring: read only while encryption is on, written only when
    // a key was unlocked, so with encryption off these commands touch it no more than before.
    if (auto *platform = dynamic_cast<CliPlatform *>(&Platform::instance()))
        platform->useCredentials(std::make_unique<KeychainCredentialStore>());
    PassphraseInput::installStdinAsker();
    if (args.command == QLatin1String("encryption"))
        return runEncryptionCommand(args, session);
    // The backup and sync services read the keyring themselves before they need the key.
    int rc = 0;
    try {
        rc = dispatch(args, session);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        keepUnlockedKey();
        if (!PassphraseInput::askedPastEnd())
            throw;
        throw AppError(errorText(error) + QStringLiteral(" (the passphrase is read as one line from standard input)"),
                       errorFault(error));
    }
    keepUnlockedKey();
    return rc;
}

extern "C" void tavelle_cli_backup_settle(CliSession &session)
{
    const QString home = session.home();
    if (DiaryLock::alone()) {
        // A cut-off restore's mark is in the database file.
        if (RestoreRecovery::readMarker(home))
            session.openDatabase();
        if (const QString repaired = RestoreRecovery::finishInterrupted(home); !repaired.isEmpty())
            qCDebug(lcCli).noquote() << QStringLiteral("repaired = ") + repaired;
    } else if (RestoreRecovery::readMarker(home)) {
        // Settled only alone: the process that has the diary open may be working in it.
        throw AppError(QStringLiteral("a restore that was cut off is not finished yet, and another Tavelle process "
                                      "has the diary open; close it and run the command again"),
                       Fault::InUse);
    }
}

// The entries' types are what the command line calls them as.
static_assert(std::is_same_v<decltype(&tavelle_cli_backup_run), TavelleCliBackupRun>);
static_assert(std::is_same_v<decltype(&tavelle_cli_backup_settle), TavelleCliBackupSettle>);

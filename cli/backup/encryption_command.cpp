/*
 * Turns the diary's encryption on or off, changes its passphrase or prints its state.
 * runEncryptionCommand() checks the action, opens the settings and loads the key, and only then
 * branches, because the actions decide by whether encryption is enabled and the key is held.
 * Passphrases come line by line from standard input, so the order of the reads is part of the
 * command's interface. EncryptionService does the work, and its failures pass through as
 * exceptions.
 */
#include "encryption_command.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"
#include "passphrase_input.h"

#include "app_proxy/app_path.h"
#include "crypto/diary_encryption.h"
#include "crypto/encryption_service.h"
#include "crypto/passphrase_prompt.h"
#include "crypto/secret_key.h"
#include "platform/credential_store.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDateTime>

namespace {

QString requiredLine(const QString &prompt)
{
    std::optional<QString> line = PassphraseInput::readLine(prompt);
    if (!line)
        throw AppError(QStringLiteral("no passphrase on standard input (give it as one line, e.g. from a file or a pipe)"));
    return *line;
}

// A new passphrase: typed twice at a terminal; from a pipe, a second line is a repeat to check.
QString newPassphrase()
{
    // At a terminal the repeat is required. From a pipe the end of input after the first line is
    // accepted, but an empty second line still counts as a repeat and differs from any non-empty
    // passphrase.
    const QString first = requiredLine(QStringLiteral("New passphrase: "));
    const std::optional<QString> again = PassphraseInput::interactive()
                                             ? std::optional(requiredLine(QStringLiteral("Repeat it: ")))
                                             : PassphraseInput::readLine({});
    if (again && *again != first)
        throw AppError(QStringLiteral("the passphrases on standard input differ"));
    return first;
}

// Asked of the keyring itself, not of this process's memory: after `on` or a passphrase change the
// key may be held here while the keyring refused to keep it.
bool keyringHolds(const QString &keyId)
{
    if (keyId.isEmpty())
        return false;
    try {
        // The entry is base64 text filed under the diary's folder, so each folder has its own.
        QByteArray bytes = QByteArray::fromBase64(
            awaitFuture(Platform::instance().credentials().read(DiaryEncryption::keyringService(),
                                                                 AppPath::getDocumentDir()))
                .toLatin1());
        // fromBytes() can answer null, hence the check below. A key with another id counts as not
        // held, since it is not the one the status names.
        const KeyPtr key = SecretKey::fromBytes(bytes);
        bytes.fill('\0');
        return key && key->id() == keyId;
    } catch (...) {
        // A keyring that cannot be read counts as not holding the key, so the status is still
        // printed.
        return false;
    }
}

void printStatus()
{
    const EncryptionService::Status s = EncryptionService::status();
    nlohmann::ordered_json j;
    j["enabled"] = s.enabled;
    // Both fields are printed as null rather than left out, so readers find the same names in
    // either case.
    if (s.keyId.isEmpty()) {
        j["keyId"] = nullptr;
        j["changedAt"] = nullptr;
    } else {
        j["keyId"] = s.keyId.toStdString();
        // Milliseconds since 1970 become UTC text: 0 would print as 1970-01-01T00:00:00Z.
        j["changedAt"] = QDateTime::fromMSecsSinceEpoch(s.changedAtMs, Qt::UTC).toString(Qt::ISODate).toStdString();
    }
    j["keyInKeyring"] = keyringHolds(s.keyId);
    printJsonLine(j);
}

int turnOn()
{
    // Checked before any input is read, so nobody types a passphrase in vain.
    if (DiaryEncryption::isEnabled())
        throw AppError(QStringLiteral("加密已经开启"));
    const QString passphrase = newPassphrase();
    if (const QString why = EncryptionService::refusal(passphrase); !why.isEmpty())
        throw AppError(why);
    EncryptionService service;
    awaitFuture(service.turnOn(passphrase));
    printStatus();
    return 0;
}

int changePassphrase()
{
    const EncryptionService::Status before = EncryptionService::status();
    if (!before.enabled)
        throw AppError(QStringLiteral("加密没有开启"));
    // Read before the new passphrase because input is consumed in order. While the key is held
    // this line must be left out: piping old, new, new would take "old" as the new passphrase and
    // fail on the differing repeat.
    std::optional<QString> current;
    if (!before.keyHeld)
        current = requiredLine(QStringLiteral("Current passphrase: "));
    const QString passphrase = newPassphrase();
    if (const QString why = EncryptionService::refusal(passphrase); !why.isEmpty())
        throw AppError(why);
    // The service asks for the current passphrase only when the key is not held: the line read above.
    PassphrasePrompt::install([current](const QString &) { return current; });
    EncryptionService service;
    awaitFuture(service.changePassphrase(passphrase));
    printStatus();
    return 0;
}

int turnOff()
{
    EncryptionService service;
    awaitFuture(service.turnOff());
    nlohmann::ordered_json j;
    j["enabled"] = false;
    printJsonLine(j);
    return 0;
}

} // namespace

int runEncryptionCommand(const CliArgs &args, CliSession &session)
{
    // value(0) gives an empty string when no action was typed, which ends in the same usage error,
    // before the settings are opened.
    const QString action = args.words.value(0);
    if (action != QLatin1String("on") && action != QLatin1String("off") && action != QLatin1String("status")
        && action != QLatin1String("passphrase"))
        throw UsageError(QStringLiteral("encryption needs on, off, status or passphrase"));
    session.openSettings();
    // The key in the keyring, if any, before anything is decided.
    awaitFuture(DiaryEncryption::ensureLoaded());
    if (action == QLatin1String("status")) {
        printStatus();
        return 0;
    }
    if (action == QLatin1String("on"))
        return turnOn();
    if (action == QLatin1String("off"))
        return turnOff();
    return changePassphrase();
}

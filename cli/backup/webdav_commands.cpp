/*
 * Carries out the webdav actions: runWebDavCommand checks the words, puts the keyring store in
 * place, opens the settings and hands over to one function per action. Those functions get their
 * client through loggedIn, and all but login take the account from storedAccount, which joins the
 * stored record with the keyring's password. Network and keyring answers are futures, waited for
 * one after another with awaitFuture. Failures leave as exceptions, so a function that returns
 * gives 0.
 */
#include "webdav_commands.h"

#include "cli_args.h"
#include "cli_platform.h"
#include "cli_session.h"
#include "json_out.h"

#include "app_proxy/impl/cloud/web_dav_impl.h"
#include "app_proxy/keychain_credential_store.h"
#include "app_proxy/path/path_impl.h"
#include "cloud/backup_service.h"
#include "cloud/webdav_manager.h"
#include "dao/deva_diru.h"
#include "platform/diary_lock.h"
#include "platform/credential_store.h"
#include "platform/platform.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

void printLine(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString readPasswordFromStdin()
{
    // The stream reads ahead in blocks, so input after the first line may no longer be there for a
    // later reader.
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString password = in.readLine();
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // End of input and an empty first line both arrive here as an empty string; blanks are kept as
    // part of the password.
    if (password.isEmpty())
        throw AppError(QStringLiteral("no password on standard input (give it as one line, e.g. from a file or a pipe)"));
    return password;
}

// The stored account with its password read from the keyring now, so that a locked or missing
// keyring fails here with its cause.
WebDavInfo storedAccount()
{
    // Needs the settings open and the keyring store in place: the platform's starting store
    // answers with an empty password, which ends in the last error below.
    std::optional<WebDavInfo> record = DevaDiru::instance().getWebDav();
    if (!record || record->url.isEmpty() || record->account.isEmpty())
        throw AppError(QStringLiteral("no WebDAV account is stored: run 'tavelle webdav login URL USER' first"));
    try {
        record->password = awaitFuture(Platform::instance().credentials().read(record->url, record->account));
    } catch (...) {
        throw AppError(QStringLiteral("cannot read the WebDAV password from the keyring: %1")
                           .arg(errorText(std::current_exception())));
    }
    if (record->password.isEmpty())
        throw AppError(QStringLiteral("the keyring holds no WebDAV password for this account: run 'tavelle webdav login' again"));
    return *record;
}

// The client is shared so that callers can hand it on to a BackupService.
std::shared_ptr<WebDavImpl> loggedIn(const WebDavInfo &account)
{
    auto api = std::make_shared<WebDavImpl>(account, std::make_shared<PathImpl>());
    if (!api->login())
        throw AppError(QStringLiteral("the stored WebDAV address is not usable: %1").arg(account.url));
    return api;
}

int login(const CliArgs &args)
{
    const WebDavInfo account{args.words.at(1), args.words.at(2), readPasswordFromStdin(), -1};
    QString why;
    if (WebDavClient::parseBaseUrl(account.url, &why).isEmpty())
        throw AppError(QStringLiteral("cannot use %1: %2").arg(account.url, why));
    // The server check comes before the store: when it throws, the account stored earlier is left
    // as it was.
    awaitFuture(loggedIn(account)->check());
    DevaDiru::instance().putWebDav(account);
    try {
        // The keyring write may still be running after putWebDav; waiting here lets its failure
        // reach the exit code.
        awaitFuture(DevaDiru::instance().pendingCredentialWrite());
    } catch (...) {
        throw AppError(QStringLiteral("cannot store the password in the keyring: %1")
                           .arg(errorText(std::current_exception())));
    }
    return 0;
}

QList<WebDavEntry> backups(const std::shared_ptr<WebDavImpl> &api)
{
    const QList<DavResource> found = awaitFuture(api->client()->list(WebdavManager::kFolder, true));
    QList<WebDavEntry> entries = WebDavImpl::toEntries(found, api->client()->baseUrl(), WebdavManager::kFolder);
    // An entry without a time counts as 0 and goes last: times 5, none, 9 come out as 9, 5, none.
    // Equal times keep the order in which they were listed.
    std::stable_sort(entries.begin(), entries.end(), [](const WebDavEntry &a, const WebDavEntry &b) {
        return a.modifyTime.value_or(0) > b.modifyTime.value_or(0);
    });
    return entries;
}

int list()
{
    for (const WebDavEntry &e : backups(loggedIn(storedAccount()))) {
        nlohmann::ordered_json j;
        j["name"] = e.name.toStdString();
        j["size"] = e.size;
        j["modified"] = e.modifyTime.value_or(0);
        printJsonLine(j);
    }
    return 0;
}

int backup(CliSession &session)
{
    // The account is settled before the diary opens, so a missing login or keyring fails without
    // touching the database.
    const auto api = loggedIn(storedAccount());
    session.openDatabase();
    BackupService service(api);
    printLine(awaitFuture(service.backupToWebDav()));
    return 0;
}

int restore(const QString &name, CliSession &session)
{
    // Declared first and so destroyed last: the lock outlives the client and the service, and
    // covers the whole restore.
    const DiaryLock::Restore alone = DiaryLock::exclusiveForRestore();
    const auto api = loggedIn(storedAccount());
    BackupService service(api);
    const QList<AssetItem> items = awaitFuture(service.webDavBackups());
    // The name must match exactly, and the database opens only after a match, so a mistyped name
    // ends before the restore starts.
    const auto it = std::find_if(items.begin(), items.end(), [&](const AssetItem &i) { return i.name == name; });
    if (it == items.end())
        throw AppError(QStringLiteral("no backup named %1 in %2 on the server").arg(name, WebdavManager::kFolder));
    session.openDatabase();
    awaitFuture(service.restoreFromWebDav(*it));
    return 0;
}

} // namespace

bool isWebDavCommand(const QString &command) { return command == QLatin1String("webdav"); }

WebDavInfo storedWebDavAccount()
{
    // A platform of another type keeps the credential store it has.
    if (auto *platform = dynamic_cast<CliPlatform *>(&Platform::instance()))
        platform->useCredentials(std::make_unique<KeychainCredentialStore>());
    return storedAccount();
}

int runWebDavCommand(const CliArgs &args, CliSession &session)
{
    // Without words this is an empty string, which matches no action and ends in the usage error.
    const QString action = args.words.value(0);
    // The count includes the action itself, so login with its URL and USER is 3.
    const auto expectWords = [&](int n, const char *usage) {
        if (args.words.size() != n)
            throw UsageError(QStringLiteral("usage: tavelle webdav %1").arg(QLatin1String(usage)));
    };
    if (action == QLatin1String("login"))
        expectWords(3, "login URL USER (the password on standard input)");
    else if (action == QLatin1String("backup") || action == QLatin1String("list"))
        expectWords(1, action == QLatin1String("list") ? "list" : "backup");
    else if (action == QLatin1String("restore"))
        expectWords(2, "restore NAME");
    else
        throw UsageError(QStringLiteral("webdav needs login, backup, list or restore"));
    // Done before the settings open, so that a credential asked for from then on comes from the
    // keyring.
    if (auto *platform = dynamic_cast<CliPlatform *>(&Platform::instance()))
        platform->useCredentials(std::make_unique<KeychainCredentialStore>());
    session.openSettings();
    if (action == QLatin1String("login"))
        return login(args);
    if (action == QLatin1String("list"))
        return list();
    if (action == QLatin1String("backup"))
        return backup(session);
    // Only restore is left here, and the count of 2 checked above guarantees that word 1 exists.
    return restore(args.words.at(1), session);
}

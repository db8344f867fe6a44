/*
 * Runs `backup` and `restore`: runBackupCommand() picks one by name, and each checks its path
 * before it opens settings and database, then waits for BackupService to finish. Failures leave as
 * exceptions, so a normal return is 0.
 */
#include "backup_commands.h"

#include "cli_args.h"
#include "cli_session.h"

#include "cloud/backup_service.h"
#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QFileInfo>
#include <cstdio>

namespace {

void printLine(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int backup(const QString &dirArg, CliSession &session)
{
    const QFileInfo dir(dirArg);
    if (!dir.isDir())
        throw AppError(QStringLiteral("no such folder: %1").arg(dirArg));
    session.openSettings();
    session.openDatabase();
    BackupService service;
    printLine(awaitFuture(service.backupTo(dir.absoluteFilePath())));
    return 0;
}

int restore(const QString &fileArg, CliSession &session)
{
    const QFileInfo file(fileArg);
    // Judged by name alone and before the file is looked up, so a wrong suffix is reported even
    // when the file does not exist.
    if (!BackupService::isSupportedRestoreFile(file.fileName()))
        throw AppError(QStringLiteral("cannot restore %1: only .zip archives and .json data files are supported")
                           .arg(fileArg));
    if (!file.isFile())
        throw AppError(QStringLiteral("no such file: %1").arg(fileArg));
    session.openSettings();
    // Taken before the database is opened, and named so that it lives until the function returns;
    // an unnamed temporary would be gone before the restore began.
    const DiaryLock::Restore alone = DiaryLock::exclusiveForRestore();
    session.openDatabase();
    BackupService service;
    awaitFuture(service.restore(file.absoluteFilePath()));
    return 0;
}

} // namespace

bool isBackupCommand(const QString &command)
{
    return command == QLatin1String("backup") || command == QLatin1String("restore");
}

int runBackupCommand(const CliArgs &args, CliSession &session)
{
    // Needs at least one word, as at(0) has no fallback. Any command other than `backup` ends up
    // in restore.
    const QString word = args.words.at(0);
    if (args.command == QLatin1String("backup"))
        return backup(word, session);
    return restore(word, session);
}

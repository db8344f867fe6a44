/*
 * Picks the folder a chooser opens in and stores the one last used. Settings failures are only
 * logged at debug level, since a lost folder hint must not stop a backup or restore.
 */
#include "cloud/backup_folders.h"

#include "dao/deva_diru.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
} // namespace

QString BackupFolders::startFolder()
{
    QString last;
    try {
        // If this throws, the string stays empty and Documents is used.
        last = DevaDiru::instance().getBackupFolder();
    } catch (const std::exception &e) {
        qCDebug(lcSettings) << "backup folder not readable:" << e.what();
    }
    // A folder that is gone (an unplugged disk) opens Documents instead.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : documents();
}

void BackupFolders::remember(const QString &path)
{
    const QFileInfo info(path);
    // A chosen "/data/old.zip" stores "/data", while a chosen folder "/data" is stored as it is.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    try {
        DevaDiru::instance().putBackupFolder(QDir::cleanPath(folder));
    } catch (const std::exception &e) {
        qCDebug(lcSettings) << "backup folder not stored:" << e.what();
    }
}

QString BackupFolders::restoreFilter()
{
    return QCoreApplication::translate("BackupFolders", "备份文件 (*.zip *.json)");
}

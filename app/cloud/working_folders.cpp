/*
 * Clears working folders, either this process's own or all under the working root. Failures are
 * logged or passed over and not thrown, so clean-up can't stop the caller. clearAll must run only
 * while no other process and no chain uses these folders.
 */
#include "cloud/working_folders.h"

#include "app_proxy/app_path.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
void empty(QString (*folder)())
{
    QString temp;
    try {
        temp = folder();
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "no working folder to clear:" << e.what();
        return;
    }
    const QFileInfoList entries =
        QDir(temp).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        // A link to a folder is removed as a file, so its target keeps its content.
        const bool removed = e.isDir() && !e.isSymLink() ? QDir(e.absoluteFilePath()).removeRecursively()
                                                         : QFile::remove(e.absoluteFilePath());
        if (!removed)
            qCWarning(lcBackup).noquote() << "cannot remove the left-over" << e.absoluteFilePath();
    }
}
} // namespace

void WorkingFolders::clear()
{
    // The folder itself goes too: a process that ends leaves nothing in the working root.
    empty(&AppPath::getTempDir);
    QString own;
    try {
        own = AppPath::getTempDir();
    } catch (const std::exception &) {
        return;
    }
    // rmdir removes only an empty folder, so entries that could not be deleted keep it in place.
    QDir().rmdir(own);
}

void WorkingFolders::clearAll()
{
    empty(&AppPath::getWorkingRoot);
    // Versions before kept their working folders in the per-user cache.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QFileInfo old(cache + QStringLiteral("/work"));
    // With an empty cache location the path would become "/work" at the file system root, hence
    // the first test.
    if (!cache.isEmpty() && old.isDir() && !old.isSymLink())
        QDir(old.absoluteFilePath()).removeRecursively();
}

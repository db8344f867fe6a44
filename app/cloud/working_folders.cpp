#include "cloud/working_folders.h"

#include "app_proxy/app_path.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void WorkingFolders::clear()
{
    QString temp;
    try {
        temp = AppPath::getTempDir();
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "no working folder to clear:" << e.what();
        return;
    }
    const QFileInfoList entries =
        QDir(temp).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const bool removed = e.isDir() && !e.isSymLink() ? QDir(e.absoluteFilePath()).removeRecursively()
                                                         : QFile::remove(e.absoluteFilePath());
        if (!removed)
            qCWarning(lcBackup).noquote() << "cannot remove the left-over" << e.absoluteFilePath();
    }
}

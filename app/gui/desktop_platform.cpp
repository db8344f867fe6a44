/*
 * Hands each request to Qt's desktop services and its ready-made dialogs. The file choosers let
 * the user pick one file and return a list of at most one path; the folder choosers return the
 * path itself, empty on cancel. The variants ending in "In" differ only in passing a start folder.
 */
#include "gui/desktop_platform.h"

#include <QDesktopServices>
#include <QFileDialog>

bool DesktopPlatform::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

QStringList DesktopPlatform::chooseFiles(QWidget *parent, const QString &title, const QString &filter)
{
    const QString f = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    // Cancelling gives an empty name; it becomes an empty list, not a list holding one empty path.
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QStringList DesktopPlatform::chooseFilesIn(QWidget *parent, const QString &title, const QString &filter,
                                           const QString &startDir)
{
    const QString f = QFileDialog::getOpenFileName(parent, title, startDir, filter);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

QString DesktopPlatform::chooseFolder(QWidget *parent, const QString &title)
{
    return QFileDialog::getExistingDirectory(parent, title);
}

QString DesktopPlatform::chooseFolderIn(QWidget *parent, const QString &title, const QString &startDir)
{
    return QFileDialog::getExistingDirectory(parent, title, startDir);
}

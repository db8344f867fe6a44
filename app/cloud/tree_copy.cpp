/*
 * Copies a folder tree in two passes: the first adds up file sizes for the progress total, the
 * second creates folders and copies files depth first. One running byte count is passed by
 * reference through the recursion, so progress covers the whole tree and not a single file. Errors
 * and cancelling leave as exceptions, and what has been copied by then stays at the target for the
 * caller to deal with.
 */
#include "cloud/tree_copy.h"

#include "cloud/chain_control.h"
#include "utils/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

qint64 measure(const QString &dir)
{
    qint64 bytes = 0;
    const QFileInfoList infos =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : infos) {
        // Tested before isDir(), which follows links: a link to a parent folder would otherwise
        // make the recursion endless.
        if (info.isSymLink())
            continue;
        if (info.isDir())
            bytes += measure(info.absoluteFilePath());
        else if (info.isFile())
            bytes += info.size();
    }
    return bytes;
}

// Copies in blocks of 1 MiB, testing for cancelling before each. A file of 2.5 MiB takes reads of
// 1, 1 and 0.5 MiB, then a read of 0 ends the loop. An empty file is still created, with no
// progress step.
void copyFile(const QFileInfo &from, const QString &to, qint64 &done, qint64 total, ChainControl &control)
{
    QFile in(from.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QCoreApplication::translate("TreeCopy", "无法读取 %1: %2").arg(in.fileName(), in.errorString()));
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QCoreApplication::translate("TreeCopy", "无法写入 %1: %2").arg(to, out.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        control.throwIfCancelled();
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw AppError(
                QCoreApplication::translate("TreeCopy", "无法读取 %1: %2").arg(in.fileName(), in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            throw AppError(QCoreApplication::translate("TreeCopy", "无法写入 %1: %2").arg(to, out.errorString()));
        done += n;
        control.setProgress(done, total);
    }
    out.setPermissions(in.permissions());
    // Closing writes out what QFile still buffers, so a full disk may show only now; the error is
    // therefore checked after the close.
    out.close();
    if (out.error() != QFileDevice::NoError)
        throw AppError(QCoreApplication::translate("TreeCopy", "无法写入 %1: %2").arg(to, out.errorString()));
    // The time is set through a second handle once all data is written, since a later write would
    // set it to now. ReadWrite without Truncate keeps the content.
    QFile stamp(to);
    if (stamp.open(QIODevice::ReadWrite))
        stamp.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
}

void copyDir(const QString &from, const QString &to, qint64 &done, qint64 total, ChainControl &control)
{
    if (!QDir().mkpath(to))
        throw AppError(QCoreApplication::translate("TreeCopy", "无法创建文件夹 %1").arg(to));
    const QFileInfoList infos = QDir(from).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        // Also tested for each entry, so a tree of many folders and empty files can be stopped
        // between blocks of data.
        control.throwIfCancelled();
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isSymLink())
            continue;
        if (info.isDir())
            copyDir(info.absoluteFilePath(), target, done, total, control);
        else if (info.isFile() && !info.absoluteFilePath().endsWith(QLatin1String(".DS_Store")))
            copyFile(info, target, done, total, control);
    }
}

} // namespace

void TreeCopy::copy(const QString &from, const QString &to, ChainControl &control)
{
    const qint64 total = measure(from);
    qint64 done = 0;
    control.setProgress(0, total);
    copyDir(QDir::cleanPath(from), QDir::cleanPath(to), done, total, control);
}

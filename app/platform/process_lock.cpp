/*
 * Takes a QLockFile without waiting, and clears away one left without an owner's name before a
 * single second try.
 */
#include "platform/process_lock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace {
// A live owner writes its name microseconds after creating the file.
constexpr qint64 kUnnamedGraceMs = 2000;

bool namesNoOwner(const QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false;
    const QFileInfo info(path);
    // An unnamed file 500 ms old is left alone, while one 3000 ms old is stale; qAbs() treats
    // times in the future alike.
    return info.exists()
        && qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) > kUnnamedGraceMs;
}
} // namespace

bool tryLockForProcess(QLockFile &lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError || !namesNoOwner(lock, lock.fileName()))
        return false;
    lock.removeStaleLockFile();
    return lock.tryLock(0);
}

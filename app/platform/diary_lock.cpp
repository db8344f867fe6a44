#include "platform/diary_lock.h"

#include "platform/diary_folder.h"
#include "platform/process_lock.h"
#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace {
std::unique_ptr<QLockFile> &lock()
{
    static std::unique_ptr<QLockFile> held;
    return held;
}

AppError lockError(const QString &path, const QString &dir, QLockFile::LockError error)
{
    if (error == QLockFile::LockFailedError)
        return AppError(QStringLiteral("the diary %1 is in use by another Tavelle process").arg(dir), Fault::InUse);
    Fault fault = fileFault(dir);
    if (fault == Fault::None)
        fault = error == QLockFile::PermissionError ? Fault::ReadOnly : Fault::Io;
    return AppError(QStringLiteral("cannot create the diary lock %1: %2").arg(path, faultWordsEnglish(fault)), fault);
}
} // namespace

void DiaryLock::acquire(const QString &home)
{
    release();
    DiaryFolder::checkUsable(home);
    if (!QDir().mkpath(home)) {
        Fault fault = fileFault(home);
        throw AppError(QStringLiteral("cannot create the diary folder %1: %2")
                           .arg(home, fault == Fault::None ? QStringLiteral("permission denied")
                                                           : faultWordsEnglish(fault)),
                       fault == Fault::None ? Fault::ReadOnly : fault);
    }
    DiaryFolder::makePrivate(home);
    const QString path = QDir(home).filePath(kFileName);
    auto candidate = std::make_unique<QLockFile>(path);
    if (!tryLockForProcess(*candidate))
        throw lockError(path, home, candidate->error());
    lock() = std::move(candidate);
}

void DiaryLock::release() { lock().reset(); }

bool DiaryLock::held() { return lock() != nullptr; }

#include "dao/database/open_marker.h"

#include "platform/file_lock.h"
#include "utils/app_error.h"
#include "utils/log.h"
#include "utils/storage_fault.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString walPath(const QString &dbPath) { return dbPath + QStringLiteral("-wal"); }

// A remover holds the marker only for a moment.
constexpr int kMarkerWaitMs = 5000;

// Its name must reach the disk, or a power cut could lose the marker but keep writes. The file is
// empty and new: syncing its folder commits the entry and the new file with it (one sync, not two).
bool syncToDisk(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool folderSynced = dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
    if (folderSynced)
        return QFileInfo::exists(path);
    // A file system that cannot sync a folder: the file itself, as the least.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Which file is at `path` now: its inode and when it was made (ctime), nothing when none is.
std::optional<std::pair<ino_t, std::pair<time_t, long>>> fileAt(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::make_pair(st.st_ino, std::make_pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec));
}
} // namespace

namespace OpenMarker {

QString pathFor(const QString &dbPath) { return dbPath + QStringLiteral("-open"); }

bool leftOpen(const QString &dbPath)
{
    if (!QFileInfo::exists(pathFor(dbPath)) && !QFileInfo::exists(walPath(dbPath)))
        return false;
    // Held: another process has the file open now; its marker and log say nothing about a crash.
    return !FileLock::heldByAnyone(pathFor(dbPath));
}

Held::Held(const QString &dbPath) : m_dbPath(dbPath), m_lock(std::make_unique<FileLock>(pathFor(dbPath)))
{
    const QString path = pathFor(dbPath);
    const auto before = fileAt(path);
    bool held = false;
    try {
        held = m_lock->lock(FileLock::Mode::Shared, QDeadlineTimer(kMarkerWaitMs));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("cannot write %1: %2").arg(path, e.message()),
                       e.fault() == Fault::None ? Fault::Io : e.fault());
    }
    if (!held)
        throw AppError(QStringLiteral("cannot hold %1: it stays locked by another process").arg(path), Fault::InUse);
    // A marker that was there already is on the disk: its maker synced it, or it outlived a crash.
    // Only one this connection made must reach the disk before the first write.
    if (before && fileAt(path) == before) {
        qCDebug(lcDb) << "open marker = there already";
        return;
    }
    if (!syncToDisk(path)) {
        const Fault fault = fileFault(QFileInfo(path).absolutePath());
        throw AppError(QStringLiteral("cannot write %1").arg(path), fault == Fault::None ? Fault::Io : fault);
    }
}

Held::~Held() = default;

void Held::clear() noexcept
{
    // Left in place when it cannot be removed: the next open checks the whole file, which is safe.
    try {
        if (!QFileInfo::exists(walPath(m_dbPath)) && m_lock->tryLock(FileLock::Mode::Exclusive)) {
            m_lock->removeAndUnlock(); // the last one out
            return;
        }
    } catch (const AppError &) {
    }
    m_lock->unlock();
}

} // namespace OpenMarker

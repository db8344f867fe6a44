#include "dao/database/open_marker.h"

#include "platform/file_lock.h"
#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString walPath(const QString &dbPath) { return dbPath + QStringLiteral("-wal"); }

// A remover holds the marker only for a moment.
constexpr int kMarkerWaitMs = 5000;

// The file and its name must reach the disk, or a power cut could lose the marker but keep writes.
bool syncToDisk(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return synced;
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
    bool held = false;
    try {
        held = m_lock->lock(FileLock::Mode::Shared, QDeadlineTimer(kMarkerWaitMs));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("cannot write %1: %2").arg(path, e.message()),
                       e.fault() == Fault::None ? Fault::Io : e.fault());
    }
    if (!held)
        throw AppError(QStringLiteral("cannot hold %1: it stays locked by another process").arg(path), Fault::InUse);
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

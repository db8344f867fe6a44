/*
 * Wraps a non-blocking kernel lock on one descriptor. tryLock() opens the file if needed, asks
 * setLock() for the mode, then checks that the locked file is still the one at the path; lock()
 * repeats this with growing pauses. unlock() closes the descriptor, which is what frees the lock.
 * A refusal yields false, while other errors go through failOn() and throw.
 */
#include "platform/file_lock.h"

#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifdef F_OFD_SETLK
int ofd(int fd, int command, short type)
{
    // Open file description locks require l_pid to be 0, which the empty initialiser provides;
    // l_start and l_len of 0 cover the file from start to end.
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET; // the whole file, however long it grows
    return ::fcntl(fd, command, &request);
}
#endif

bool busy(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EACCES; }

[[noreturn]] void failOn(const QString &path, const char *what, int error)
{
    Fault fault = fileFault(QFileInfo(path).absolutePath());
    // errno decides only when fileFault() finds nothing: EACCES gives ReadOnly, ENOLCK gives Io.
    if (fault == Fault::None)
        fault = error == EROFS || error == EACCES || error == EPERM ? Fault::ReadOnly : Fault::Io;
    throw AppError(QStringLiteral("cannot %1 the lock file %2: %3")
                       .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error))),
                   fault);
}

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock() { unlock(); }

void FileLock::openFile()
{
    if (m_fd >= 0)
        return;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        failOn(m_path, "open", errno);
}

bool FileLock::setLock(Mode mode)
{
#ifdef F_OFD_SETLK
    if (ofd(m_fd, F_OFD_SETLK, mode == Mode::Exclusive ? F_WRLCK : F_RDLCK) == 0)
        return true;
#else
    if (::flock(m_fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return true;
#endif
    const int error = errno;
    if (!busy(error))
        failOn(m_path, "lock", error);
#ifndef F_OFD_SETLK
    // flock() let go of the former mode before it found the way blocked.
    if (m_locked && ::flock(m_fd, (m_mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        m_locked = false;
#endif
    return false;
}

bool FileLock::stillAtPath() const
{
    struct stat held {};
    struct stat named {};
    if (::fstat(m_fd, &held) != 0 || ::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return false;
    // Device and inode together identify a file, so one deleted and created again under the same
    // name counts as different.
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool FileLock::tryLock(Mode mode)
{
    if (m_locked && m_mode == mode)
        return true;
    const bool converting = m_locked;
    for (int attempt = 0; attempt < 8; ++attempt) {
        openFile();
        // On refusal the descriptor stays open for the next try. If the file is removed meanwhile,
        // stillAtPath() notices once the lock is won.
        if (!setLock(mode))
            return false;
        m_locked = true;
        m_mode = mode;
        // A lock being converted skips the path check: it was checked when first taken, and going
        // round again would give up the lock the caller already holds.
        if (converting || stillAtPath())
            return true;
        // The holder before us removed the file: its successors lock the new one.
        unlock();
    }
    return false;
}

bool FileLock::lock(Mode mode, QDeadlineTimer deadline)
{
    qint64 pause = 2;
    for (;;) {
        if (tryLock(mode))
            return true;
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.isForever() ? pause : deadline.remainingTime();
        // Pauses run 2, 4, 8, 16, 32 and then 50 ms, cut to the time left but never below 1 ms.
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(std::min(pause, left), 1, 50)));
        pause = std::min<qint64>(pause * 2, 50);
    }
}

void FileLock::unlock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the open file drops its lock
    m_fd = -1;
    m_locked = false;
}

void FileLock::removeAndUnlock()
{
    // The name is removed while the lock is still held; after the close it could belong to a file
    // someone else has just locked. stillAtPath() spares a successor's file in the same way.
    if (m_locked && m_mode == Mode::Exclusive && stillAtPath())
        ::unlink(QFile::encodeName(m_path).constData());
    unlock();
}

bool FileLock::heldByAnyone(const QString &path)
{
    // Without O_CREAT, asking never makes the file; one that cannot be opened counts as not held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool held = false;
#ifdef F_OFD_SETLK
    struct flock probe {};
    // A write lock conflicts with both modes, so the probe finds shared holders too.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // Asks without taking anything, so no holder-to-be is turned away meanwhile.
    held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
#else
    held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && busy(errno);
#endif
    ::close(fd);
    return held;
}

/*
 * Does the file work of one box on three neighbouring files: the box itself, its lock and a
 * compaction copy. Work begins with lock(), whose guard releases the lock when it goes; before
 * returning, lock() settles a leftover copy and opens the file now at the path. Reading, cutting,
 * appending and replacing through the open handle throw std::logic_error without that lock.
 * identityOnDisk() and readWithoutLock() go by the path instead and need no lock.
 */
#include "dao/box/box_file.h"

#include "platform/file_lock.h"
#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QFileInfo>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// flush() hands Qt's buffer to the system, and fsync() waits until the system has passed it to the
// storage device.
bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
    return ::fsync(file.handle()) == 0;
}

BoxFile::Identity identityOf(const struct stat &st)
{
    // The time is in nanoseconds: 5 s and 7 ns give 5000000007. It tells apart two states of one
    // file that have the same size.
    return BoxFile::Identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                             qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
} // namespace

BoxFile::Locked::~Locked()
{
    if (m_file)
        m_file->release();
}

// All three files lie in one folder, so the renames stay within one file system.
BoxFile::BoxFile(const QString &dir, const QString &name)
    : m_path(dir + QLatin1Char('/') + name + kExtension),
      m_compactionPath(dir + QLatin1Char('/') + name + kCompactionExtension),
      m_lock(std::make_unique<FileLock>(dir + QLatin1Char('/') + name + kLockExtension))
{
}

BoxFile::~BoxFile() = default;

QString BoxFile::lockPath() const { return m_lock->path(); }

BoxFile::Locked BoxFile::lock()
{
    // A second lock() on the same object is a mistake in the calling code, so it is not an
    // AppError that callers would handle as a busy box.
    if (m_lock->isLocked())
        throw std::logic_error("the settings box lock is already held");
    if (!m_lock->lock(FileLock::Mode::Exclusive, QDeadlineTimer(kLockWaitMs)))
        throw AppError(QStringLiteral("settings store is in use by another Tavelle process: %1 stayed locked for %2 s")
                           .arg(lockPath())
                           .arg(kLockWaitMs / 1000),
                       Fault::InUse);
    // Made before the two steps below, which can throw: its destructor then gives the lock back.
    Locked locked(this);
    // Must come before openCurrent(), which creates a missing box file. In the other order a copy
    // holding the only content would look like a leftover beside an empty box, and be removed.
    settleCompaction();
    openCurrent();
    return locked;
}

void BoxFile::release()
{
    // Gone with the lock, so the folder holds no lock file while nobody is at work in the box.
    m_lock->removeAndUnlock();
}

void BoxFile::checkLocked() const
{
    if (!m_lock->isLocked())
        throw std::logic_error("the settings box is used without its lock");
}

// Only under the lock, since without it the copy might be one another process is writing. With the
// box file gone, the copy is the only content and takes its place.
void BoxFile::settleCompaction()
{
    if (!QFile::exists(m_compactionPath))
        return;
    if (QFile::exists(m_path)) {
        // The rename never happened: the box file is complete, the copy may not be.
        if (!QFile::remove(m_compactionPath))
            fail(QStringLiteral("cannot remove the unfinished compaction file %1").arg(m_compactionPath));
    } else if (!QFile::rename(m_compactionPath, m_path)) {
        fail(QStringLiteral("cannot move the compaction file %1 into place").arg(m_compactionPath));
    }
}

void BoxFile::openCurrent()
{
    // Another process's compaction may have put a new file in place since this one was opened.
    struct stat named {};
    struct stat held {};
    // Device and inode together name a file, so equal pairs mean that the path still leads to the
    // open one. When the path leads nowhere, the file is opened anew and thereby created.
    if (m_file.isOpen() && ::stat(QFile::encodeName(m_path).constData(), &named) == 0 &&
        ::fstat(m_file.handle(), &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        return;
    m_file.close();
    openForAppend();
}

void BoxFile::openForAppend()
{
    m_file.setFileName(m_path);
    // Append sends each write to the end, wherever readFrom() last moved the position. Unbuffered
    // keeps QFile from holding back data of its own.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        fail(QStringLiteral("cannot open the settings box %1: %2").arg(m_path, m_file.errorString()));
}

void BoxFile::fail(const QString &what) const
{
    // A full disk or a read-only folder is worth naming: the user can act on it.
    throw AppError(what, fileFault(QFileInfo(m_path).absolutePath()));
}

// Looks at the path, not the open handle, so a file put in place by another process is noticed.
// Any failure counts as no identity.
std::optional<BoxFile::Identity> BoxFile::identityOnDisk() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<std::pair<QByteArray, BoxFile::Identity>> BoxFile::readWithoutLock() const
{
    if (QFileInfo::exists(m_compactionPath))
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Only a missing file yields nothing; one that exists but cannot be opened is an error.
        if (!file.exists())
            return std::nullopt;
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, file.errorString()));
    }
    struct stat before {};
    struct stat after {};
    // The identity is taken before and after the read. If another process appends 40 bytes to 300
    // in between, the sizes 300 and 340 differ and the bytes are not used.
    if (::fstat(file.handle(), &before) != 0)
        fail(QStringLiteral("cannot read the settings box %1").arg(m_path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || ::fstat(file.handle(), &after) != 0)
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, file.errorString()));
    // If the file is replaced during the read, this handle still holds the old one whole, and its
    // old inode lets a later identity check notice the new file.
    const Identity seen = identityOf(before);
    if (identityOf(after) != seen || bytes.size() != seen.size)
        return std::nullopt;
    return std::make_pair(std::move(bytes), seen);
}

BoxFile::Identity BoxFile::identity() const
{
    checkLocked();
    struct stat st {};
    if (::fstat(m_file.handle(), &st) != 0)
        fail(QStringLiteral("cannot read the settings box %1").arg(m_path));
    return identityOf(st);
}

QByteArray BoxFile::readAll() { return readFrom(0); }

QByteArray BoxFile::readFrom(qint64 offset)
{
    checkLocked();
    if (!m_file.seek(offset))
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, m_file.errorString()));
    const QByteArray bytes = m_file.readAll();
    // readAll() returns what it got even when it fails midway, so the error has to be asked for
    // separately.
    if (m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, m_file.errorString()));
    return bytes;
}

void BoxFile::truncate(qint64 size)
{
    checkLocked();
    if (!m_file.resize(size))
        fail(QStringLiteral("cannot cut the damaged end of %1: %2").arg(m_path, m_file.errorString()));
}

void BoxFile::append(const QByteArray &bytes)
{
    checkLocked();
    // Under the lock nobody else appends, so this is where the new bytes start and where a failed
    // write is cut back to.
    const qint64 before = m_file.size();
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return;
    // Fetched first, because clearing the error and resizing would lose the reason.
    const QString cause = m_file.errorString();
    m_file.unsetError();
    // A partial frame would hide every later frame from the next reader: take it back. Should that
    // fail too, the next reader finds a damaged end and cuts it, keeping a copy.
    m_file.resize(before);
    fail(QStringLiteral("cannot write the settings box %1: %2").arg(m_path, cause));
}

// The new content is complete and synced under the copy's name before the rename, so the box's
// path leads to either the old file or the new one.
void BoxFile::replace(const QByteArray &content)
{
    checkLocked();
    {
        QFile copy(m_compactionPath);
        const bool written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             copy.write(content) == content.size() && syncToDisk(copy);
        const QString cause = copy.errorString();
        copy.close();
        if (!written) {
            // The box file is still open and untouched at this point, so the box goes on with its
            // old content.
            QFile::remove(m_compactionPath);
            fail(QStringLiteral("cannot write the compaction file %1: %2").arg(m_compactionPath, cause));
        }
    }
    m_file.close(); // some platforms refuse to replace an open file
    std::error_code ec;
    // Replaces an existing target, which QFile::rename() refuses to do.
    std::filesystem::rename(QFileInfo(m_compactionPath).filesystemFilePath(), QFileInfo(m_path).filesystemFilePath(),
                            ec);
    if (ec)
        QFile::remove(m_compactionPath);
    // Reopened before a failed rename is reported, so the handle is usable again whichever file is
    // at the path.
    openForAppend();
    if (ec)
        fail(QStringLiteral("cannot replace %1 by its compacted copy: %2")
                 .arg(m_path, QString::fromLocal8Bit(ec.message().c_str())));
}

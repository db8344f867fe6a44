#include "dao/box/box_file.h"

#include "platform/process_lock.h"
#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QFileInfo>
#include <QLockFile>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
std::unique_ptr<QLockFile> takeLock(const QString &lockPath)
{
    auto lock = std::make_unique<QLockFile>(lockPath);
    if (tryLockForProcess(*lock))
        return lock;
    if (lock->error() == QLockFile::LockFailedError)
        throw AppError(QStringLiteral("settings store is in use by another Tavelle process: %1").arg(lockPath),
                       Fault::InUse);
    // A lock that cannot be written says nothing about another process: name the disk's fault.
    Fault fault = fileFault(QFileInfo(lockPath).absolutePath());
    if (fault == Fault::None)
        fault = lock->error() == QLockFile::PermissionError ? Fault::ReadOnly : Fault::Io;
    throw AppError(QStringLiteral("cannot create the settings store lock %1: %2").arg(lockPath, faultWordsEnglish(fault)),
                   fault);
}

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}
} // namespace

BoxFile::BoxFile(const QString &dir, const QString &name)
    : m_path(dir + QLatin1Char('/') + name + kExtension),
      m_compactionPath(dir + QLatin1Char('/') + name + kCompactionExtension),
      m_lock(takeLock(dir + QLatin1Char('/') + name + kLockExtension))
{
    if (QFile::exists(m_compactionPath)) {
        if (QFile::exists(m_path)) {
            // The rename never happened: the box file is complete, the copy may not be.
            if (!QFile::remove(m_compactionPath))
                fail(QStringLiteral("cannot remove the unfinished compaction file %1").arg(m_compactionPath));
        } else if (!QFile::rename(m_compactionPath, m_path)) {
            fail(QStringLiteral("cannot move the compaction file %1 into place").arg(m_compactionPath));
        }
    }
    openForAppend();
}

BoxFile::~BoxFile() = default;

void BoxFile::openForAppend()
{
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        fail(QStringLiteral("cannot open the settings box %1: %2").arg(m_path, m_file.errorString()));
}

void BoxFile::fail(const QString &what) const
{
    // A full disk or a read-only folder is worth naming: the user can act on it.
    throw AppError(what, fileFault(QFileInfo(m_path).absolutePath()));
}

QByteArray BoxFile::readAll()
{
    if (!m_file.seek(0))
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, m_file.errorString()));
    const QByteArray bytes = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot read the settings box %1: %2").arg(m_path, m_file.errorString()));
    return bytes;
}

void BoxFile::truncate(qint64 size)
{
    if (!m_file.resize(size))
        fail(QStringLiteral("cannot cut the damaged end of %1: %2").arg(m_path, m_file.errorString()));
}

void BoxFile::append(const QByteArray &bytes)
{
    if (m_broken || !m_file.isOpen())
        fail(QStringLiteral("the settings box %1 cannot be written until it is reopened").arg(m_path));
    const qint64 before = m_file.size();
    if (m_file.write(bytes) == bytes.size() && m_file.flush())
        return;
    const QString cause = m_file.errorString();
    m_file.unsetError();
    // A partial frame would hide every later frame from the next open: take it back.
    if (!m_file.resize(before))
        m_broken = true;
    fail(QStringLiteral("cannot write the settings box %1: %2").arg(m_path, cause));
}

void BoxFile::replace(const QByteArray &content)
{
    {
        QFile copy(m_compactionPath);
        const bool written = copy.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             copy.write(content) == content.size() && syncToDisk(copy);
        const QString cause = copy.errorString();
        copy.close();
        if (!written) {
            QFile::remove(m_compactionPath);
            fail(QStringLiteral("cannot write the compaction file %1: %2").arg(m_compactionPath, cause));
        }
    }
    m_file.close(); // some platforms refuse to replace an open file
    std::error_code ec;
    std::filesystem::rename(QFileInfo(m_compactionPath).filesystemFilePath(), QFileInfo(m_path).filesystemFilePath(),
                            ec);
    if (ec)
        QFile::remove(m_compactionPath);
    try {
        openForAppend();
    } catch (...) {
        m_broken = true;
        throw;
    }
    if (ec)
        fail(QStringLiteral("cannot replace %1 by its compacted copy: %2")
                 .arg(m_path, QString::fromLocal8Bit(ec.message().c_str())));
}

/*
 * Mounts a size-limited tmpfs over a folder and uses up its space on demand with one hidden filler
 * file. Filling and releasing work on that same file, so they can alternate while the mount lasts.
 */
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {
QString fillerPath(const QString &dir) { return dir + QStringLiteral("/.filler"); }
} // namespace

SmallDisk::SmallDisk(const QString &dir, qint64 bytes) : m_dir(dir)
{
    QDir().mkpath(dir);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), dir});
    mount.waitForFinished(10000);
    m_mounted = mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    if (!m_mounted)
        m_error = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
}

SmallDisk::~SmallDisk()
{
    // The lazy option detaches the folder at once even if a file below it is still open.
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir});
}

void SmallDisk::fill()
{
    QFile filler(fillerPath(m_dir));
    // Unbuffered writes reach the file system directly, so a short count shows at once that space
    // has run out. Append lets a second fill() continue the existing filler.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // The last partial block too, so not a byte is left.
    while (filler.write(block.left(1)) == 1) {
    }
}

void SmallDisk::release() { QFile::remove(fillerPath(m_dir)); }

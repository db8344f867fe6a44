#include "dao/database/open_marker.h"

#include "utils/app_error.h"
#include "utils/storage_fault.h"

#include <QFile>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
QString walPath(const QString &dbPath) { return dbPath + QStringLiteral("-wal"); }

// The new name must reach the disk too, or a power cut could lose the marker but keep writes.
void syncFolder(const QString &dir)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dir);
#endif
}
} // namespace

namespace OpenMarker {

QString pathFor(const QString &dbPath) { return dbPath + QStringLiteral("-open"); }

bool leftOpen(const QString &dbPath) { return QFileInfo::exists(pathFor(dbPath)) || QFileInfo::exists(walPath(dbPath)); }

void set(const QString &dbPath)
{
    const QString path = pathFor(dbPath);
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(file.handle()) == 0;
#endif
    if (!ok) {
        Fault fault = fileFault(QFileInfo(path).absolutePath());
        throw AppError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()),
                       fault == Fault::None ? Fault::Io : fault);
    }
    file.close();
    syncFolder(QFileInfo(path).absolutePath());
}

void clear(const QString &dbPath)
{
    if (QFileInfo::exists(walPath(dbPath)))
        return;
    // Left in place when it cannot be removed: the next open checks the whole file, which is safe.
    QFile::remove(pathFor(dbPath));
}

} // namespace OpenMarker

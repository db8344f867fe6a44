#include "utils/storage_fault.h"

#include <QFileInfo>
#include <QSqlError>
#include <QStorageInfo>

namespace {
// Below this a write of a settings frame or a lock file can already fail.
constexpr qint64 kNearlyFullBytes = 64 * 1024;

// SQLite's primary result codes (sqlite3.h); the driver reports them as text.
enum SqliteCode { Busy = 5, Locked = 6, ReadOnly = 8, IoErr = 10, Corrupt = 11, Full = 13, CantOpen = 14, NotADb = 26 };
} // namespace

Fault fileFault(const QString &dir)
{
    QString existing = dir;
    // The folder itself may not exist yet; its nearest parent decides.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            break;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (storage.isValid() && storage.isReady()) {
        if (storage.isReadOnly())
            return Fault::ReadOnly;
        if (storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kNearlyFullBytes)
            return Fault::DiskFull;
    }
    const QFileInfo info(existing);
    if (info.isDir() && !info.isWritable())
        return Fault::ReadOnly;
    return Fault::None;
}

Fault sqlFault(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? sqliteFault(code) : Fault::None;
}

Fault sqliteFault(int code)
{
    switch (code & 0xff) {
    case Full:
        return Fault::DiskFull;
    case ReadOnly:
        return Fault::ReadOnly;
    case Busy:
    case Locked:
        return Fault::Locked;
    case Corrupt:
    case NotADb:
        return Fault::Damaged;
    case IoErr:
    case CantOpen:
        return Fault::Io;
    default:
        return Fault::None;
    }
}

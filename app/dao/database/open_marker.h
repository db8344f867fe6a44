#pragma once

#include <QString>
#include <memory>

class FileLock;

// Tells a diary that was closed cleanly from one left open by a process that died or a machine
// that lost power: a small file beside the database lives from the open to the clean close. Only a
// diary left open needs its whole file checked at the next open. Several processes (the app and
// command-line runs) may have the database open at once: each holds the marker with a shared
// kernel lock, so a marker somebody holds belongs to a live process, and only the last one to
// close removes it.
namespace OpenMarker {

QString pathFor(const QString &dbPath);

// True when a process that had the file open did not close it cleanly and none has it open now:
// its marker is still there, or its write-ahead log was not folded back into the file, and nobody
// holds the marker.
bool leftOpen(const QString &dbPath);

// The marker of one open connection, made durable before the first write, so a crash after any
// write leaves it behind. Held until clear() or the end of the process; dropped without clear()
// it stays, as after a crash.
class Held {
public:
    // Throws AppError when it cannot be written.
    explicit Held(const QString &dbPath);
    ~Held();
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // After the connection is closed: removes the marker unless another process still holds it or
    // a write-ahead log is left over.
    void clear() noexcept;

private:
    QString m_dbPath;
    std::unique_ptr<FileLock> m_lock;
};

} // namespace OpenMarker

#pragma once

#include <QDeadlineTimer>
#include <QString>

// A kernel lock on a file, shared or exclusive, tied to this object's own open file: two objects
// conflict even in one process, and the kernel drops the lock when the process ends however it
// ends, so no lock outlives its owner and nothing is ever stale. On Linux a held lock changes mode
// in one step (open file description locks): a refused change keeps the lock as it was. Elsewhere
// flock() lets go before it changes; a refused change takes the former mode back.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    const QString &path() const { return m_path; }

    // Takes the lock in `mode`, or changes the mode of the one held, without waiting. False when
    // another holder is in the way. The file is created (0600) when missing; a file that another
    // holder removed while this one waited is opened anew. Throws AppError when the file cannot be
    // made or the file system refuses locks, with the disk's fault.
    bool tryLock(Mode mode);
    // Tries again until `deadline`.
    bool lock(Mode mode, QDeadlineTimer deadline);
    // Lets go and closes the file.
    void unlock();
    // Removes the file while it is still locked exclusively, then lets go: a later holder makes a
    // new one, and one that waited on this file notices and opens the new one.
    void removeAndUnlock();

    bool isLocked() const { return m_locked; }
    Mode mode() const { return m_mode; }

    // Without taking anything: whether `path` exists and some holder has it locked in any mode.
    static bool heldByAnyone(const QString &path);

private:
    void openFile();
    bool setLock(Mode mode);
    bool stillAtPath() const;

    QString m_path;
    int m_fd = -1;
    bool m_locked = false;
    Mode m_mode = Mode::Shared;
};

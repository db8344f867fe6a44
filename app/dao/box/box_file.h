#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class FileLock;

// The files of one box: "<name>.box", its compaction file "<name>.boxc" and the lock
// "<name>.lock", all in one directory. Several processes (the app and command-line runs) may each
// have the box open. Every read of the file and every change happens under the lock, taken for that
// one operation only, so a reader never meets another process's half-written frame and a writer
// always appends to the file that is in place now.
class BoxFile {
public:
    static inline const QString kExtension = QStringLiteral(".box");
    static inline const QString kCompactionExtension = QStringLiteral(".boxc");
    static inline const QString kLockExtension = QStringLiteral(".lock");
    // How long an operation waits for another process's operation on the same box.
    static constexpr int kLockWaitMs = 5000;

    // Tells whether the file changed since it was read: a compaction puts another file in place,
    // an append or a cut changes the size, any write the modification time.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Identity &) const = default;
    };

    // The lock held for one operation; let go when this ends.
    class Locked {
    public:
        Locked(Locked &&other) noexcept : m_file(std::exchange(other.m_file, nullptr)) {}
        Locked(const Locked &) = delete;
        Locked &operator=(const Locked &) = delete;
        Locked &operator=(Locked &&) = delete;
        ~Locked();

    private:
        friend class BoxFile;
        explicit Locked(BoxFile *file) : m_file(file) {}
        BoxFile *m_file;
    };

    // Touches nothing on disk; lock() opens the files.
    BoxFile(const QString &dir, const QString &name);
    ~BoxFile();
    BoxFile(const BoxFile &) = delete;
    BoxFile &operator=(const BoxFile &) = delete;

    QString path() const { return m_path; }
    QString compactionPath() const { return m_compactionPath; }
    QString lockPath() const;

    // Takes the lock (waiting up to kLockWaitMs for another process's operation), settles a
    // compaction that a killed process left unfinished, and opens the file now at the path,
    // creating an empty one when there is none. Throws AppError: Fault::InUse when the lock stays
    // taken, otherwise the disk's fault; nothing is held then.
    [[nodiscard]] Locked lock();

    // Without the lock: the file at the path, nothing when there is none. Cheap enough for every read.
    std::optional<Identity> identityOnDisk() const;
    // Without the lock, for a run that only reads: the whole file and what it was when read.
    // Nothing when there is no file, an unfinished compaction lies beside it, or it changed while
    // it was read. Throws AppError when it cannot be read.
    std::optional<std::pair<QByteArray, Identity>> readWithoutLock() const;

    // The rest only under the lock.
    Identity identity() const;
    QByteArray readAll();
    // From `offset` to the end.
    QByteArray readFrom(qint64 offset);
    // Cuts the file at `size` (a damaged tail). Throws AppError.
    void truncate(qint64 size);
    // Appends and flushes. On failure the file is cut back to its former size and AppError is thrown.
    void append(const QByteArray &bytes);
    // Writes `content` to the compaction file and renames it over the box file. Throws AppError;
    // the box file then still holds its former content.
    void replace(const QByteArray &content);

private:
    void release();
    void settleCompaction();
    void openCurrent();
    void openForAppend();
    void checkLocked() const;
    [[noreturn]] void fail(const QString &what) const;

    QString m_path;
    QString m_compactionPath;
    std::unique_ptr<FileLock> m_lock;
    QFile m_file; // unbuffered: a failed write leaves nothing behind in Qt that could reach the file later
};

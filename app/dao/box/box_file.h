#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class QLockFile;

// The files of one open box: "<name>.box", its compaction file "<name>.boxc" and the lock
// "<name>.lock", all in one directory. Holds the lock for its whole life.
class BoxFile {
public:
    static inline const QString kExtension = QStringLiteral(".box");
    static inline const QString kCompactionExtension = QStringLiteral(".boxc");
    static inline const QString kLockExtension = QStringLiteral(".lock");

    // Takes the lock first (another holder: AppError, nothing touched), then settles a compaction
    // that was interrupted and creates an empty box file when there is none.
    BoxFile(const QString &dir, const QString &name);
    ~BoxFile();
    BoxFile(const BoxFile &) = delete;
    BoxFile &operator=(const BoxFile &) = delete;

    QString path() const { return m_path; }
    QString compactionPath() const { return m_compactionPath; }

    QByteArray readAll();
    // Cuts the file at `size` (a damaged tail). Throws AppError.
    void truncate(qint64 size);
    // Appends and flushes. On failure the file is cut back to its former size and AppError is thrown.
    void append(const QByteArray &bytes);
    // Writes `content` to the compaction file and renames it over the box file. Throws AppError;
    // the box file then still holds its former content.
    void replace(const QByteArray &content);

private:
    void openForAppend();
    [[noreturn]] void fail(const QString &what) const;

    QString m_path;
    QString m_compactionPath;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file; // unbuffered: a failed write leaves nothing behind in Qt that could reach the file later
    bool m_broken = false; // a failed write could not be undone; later writes would follow garbage
};

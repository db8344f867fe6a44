#pragma once

#include <QString>

// A real, tiny file system (tmpfs) mounted over a folder, so a test can run out of space the
// way a user's disk does. Needs the right to mount (root in CI); isMounted() says whether it did.
class SmallDisk {
public:
    SmallDisk(const QString &dir, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Takes every free byte with a filler file; release() gives them back.
    void fill();
    void release();

private:
    QString m_dir;
    QString m_error;
    bool m_mounted = false;
};

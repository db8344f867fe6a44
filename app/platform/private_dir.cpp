/*
 * Creates the folder if needed, then verifies its type, owner and mode, because mkpath() also
 * succeeds on a folder that already exists.
 */
#include "platform/private_dir.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

void ensurePrivateDir(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create folder " + path.toStdString());
#ifdef Q_OS_UNIX
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    // lstat() does not follow a link in the last component, so a link to a folder is refused here.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("not a folder: " + path.toStdString());
    if (st.st_uid != ::getuid())
        throw std::runtime_error("folder belongs to another user: " + path.toStdString());
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw std::runtime_error("cannot make folder private: " + path.toStdString());
#endif
}

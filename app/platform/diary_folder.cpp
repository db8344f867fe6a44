/*
 * Vets a folder before a diary is opened in it, then closes it to other users. The vetting goes by
 * contents: a missing, empty or already marked folder passes, and anything else raises AppError.
 * The tightening reads the top folder's mode first and from it picks either a walk of the whole
 * tree or a short pass over the files at the top and in `databases`. On systems other than Unix
 * the tightening does nothing.
 */
#include "platform/diary_folder.h"

#include "utils/app_error.h"
#include "utils/log.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Names only a diary (or a data folder prepared for one) holds.
const QStringList &diaryMarks()
{
    static const QStringList marks{QStringLiteral("databases"),         QStringLiteral("setting.box"),
                                   QStringLiteral("user.box"),          QStringLiteral("webdav.box"),
                                   QStringLiteral("tavelle.lock"),      QStringLiteral("app_config.json"),
                                   QStringLiteral("assets/image"),      QStringLiteral(".work")};
    return marks;
}

#ifdef Q_OS_UNIX
// Drops the group and other bits of one path we own; never follows a link.
void restrict(const QByteArray &path, bool folder)
{
    struct stat st {};
    // lstat() describes a link itself, so a link fails both type tests below and is skipped.
    if (::lstat(path.constData(), &st) != 0 || st.st_uid != ::getuid())
        return;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return;
    // Files keep the owner's execute bit and gain read and write: 0644 becomes 0600, 0755 becomes
    // 0700. Comparing under 07777 also clears setuid, setgid and sticky bits.
    const mode_t wanted = folder ? 0700 : (st.st_mode & 0700) | 0600;
    if ((st.st_mode & 07777) != wanted && ::chmod(path.constData(), wanted) != 0)
        qCWarning(lcFiles).noquote() << "cannot make private:" << QFile::decodeName(path);
}
#endif
} // namespace

void DiaryFolder::checkUsable(const QString &home)
{
    const QFileInfo info(home);
    if (!info.exists())
        return;
    if (!info.isDir())
        throw AppError(QStringLiteral("%1 is not a folder").arg(home));
    const QDir dir(home);
    // Hidden and system entries count as content, so a folder holding only dotfiles is not empty.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return;
    for (const QString &mark : diaryMarks())
        if (QFileInfo::exists(dir.filePath(mark)))
            return;
    throw AppError(QStringLiteral("the folder %1 holds other files and no Tavelle diary; "
                                  "choose an empty or new folder, or one that holds a diary")
                       .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
}

void DiaryFolder::makePrivate(const QString &home)
{
#ifdef Q_OS_UNIX
    ::umask(077);
    const QByteArray top = QFile::encodeName(home);
    struct stat st {};
    if (::lstat(top.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    const bool wasOpen = (st.st_mode & 077) != 0;
    // The top is closed before the walk, so other users can no longer enter while the entries
    // below are mended.
    restrict(top, true);
    if (wasOpen) {
        qCDebug(lcFiles).noquote() << QStringLiteral("diary folder was open to others; making it private");
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            // isDir() follows links, so links are left out before it is asked.
            if (!entry.isSymLink())
                restrict(QFile::encodeName(entry.filePath()), entry.isDir());
        }
        return;
    }
    const QDir dir(home);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        restrict(QFile::encodeName(entry.filePath()), false);
    const QDir databases(dir.filePath(QStringLiteral("databases")));
    for (const QFileInfo &entry : databases.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        restrict(QFile::encodeName(entry.filePath()), false);
#else
    Q_UNUSED(home)
#endif
}

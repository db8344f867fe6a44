/*
 * Packs a folder into a zip archive and unpacks one again through libzip, turning failures into
 * AppError. Packing walks the folder into a flat list with a byte total, attaches a source and
 * attributes for each entry, and leaves the reading and compressing to zip_close(), where progress
 * is reported. Unpacking has two passes over the same open archive: plan() judges the entries by
 * their declared metadata, then extract() streams the chosen ones and holds each to the size that
 * plan() accepted. Cancellation is polled in both directions and ends the work with an exception.
 */
#include "app_proxy/app_archive.h"

#include "app_proxy/watched_zip_target.h"

#include "utils/app_error.h"
#include "utils/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <memory>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// libzip draws its temporary file names from OpenSSL on pooled threads, which gives each such
// thread OpenSSL state that its thread-exit handler frees. Qt's threads are detached: a pool
// thread can still be running that handler after BackgroundWork::finish() has returned, while the
// exit handlers of the process free OpenSSL underneath it. The process is ending anyway, so
// OpenSSL is told when this library loads, before anything starts it, not to tear itself down.
void keepOpenSslUntilExit() { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); }
} // namespace
Q_CONSTRUCTOR_FUNCTION(keepOpenSslUntilExit)

namespace {

// Frees an archive without writing its pending changes, so an exception thrown before zip_close()
// succeeds drops the half-built archive. For the read-only archive of unzip() it serves as the
// plain close.
struct ZipDiscard {
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;

// The reader must be closed while its archive is still open; extract() ensures this by keeping it
// local while unzip() holds the archive.
struct FileClose {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// Needed where zip_open() failed and there is no archive to ask. The text is copied into a QString
// before zip_error_fini() frees what it points to.
QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The C string belongs to the archive, so the copy has to be made before `za` is discarded.
QString archiveError(zip_t *za) { return QString::fromUtf8(zip_strerror(za)); }

// `absolute` is where the content is read and `name` is where it lands. They differ under a graft:
// with "pics" read from /b/img, the file /b/img/x.png gets the name "pics/x.png".
struct Entry {
    QString absolute;
    QString name; // relative, "/" separated; folders end in "/"
    bool folder = false;
    qint64 size = 0;
};

// Sorted, so the same folder always gives the same archive. `prefix` is the entry name of `dir`
// ("" or ending in "/"); `grafts` maps a cleaned folder path to the folder its content is read from.
void walk(const QString &dir, const QString &prefix, const QHash<QString, QString> &grafts, QList<Entry> &out,
          qint64 &bytes)
{
    // System also lists sockets, pipes and broken links on Unix. The tests below drop them, since
    // they are links or neither folder nor regular file. A folder that does not exist gives an
    // empty list, not an error.
    const QFileInfoList infos = QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        // Must come before isDir() and isFile(), which follow links: a link to a parent folder
        // would otherwise make the recursion endless.
        if (info.isSymLink())
            continue;
        const QString relative = prefix + info.fileName();
        if (info.isDir()) {
            // The folder gets its own entry before its content, so an empty folder survives. Its
            // attributes come from the folder itself, even when its content is grafted.
            out.append({info.absoluteFilePath(), relative + QLatin1Char('/'), true, 0});
            // The key is cleaned the same way as the map's keys in zip(). Below a graft the paths
            // are those of the source, so a further graft in there is found only under its path in
            // the source.
            const QString source = grafts.value(QDir::cleanPath(info.absoluteFilePath()), info.absoluteFilePath());
            walk(source, relative + QLatin1Char('/'), grafts, out, bytes);
        } else if (info.isFile() && !info.fileName().endsWith(QLatin1String(".DS_Store"))) {
            out.append({info.absoluteFilePath(), relative, false, info.size()});
            bytes += info.size();
        }
    }
}

// Pictures and videos are compressed already: deflating them again costs most of a backup's time
// and saves next to nothing, so they are stored as they are.
bool alreadyCompressed(const QString &name)
{
    static const QStringList kinds = {QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("heic"),
                                      QStringLiteral("heif"), QStringLiteral("avif"), QStringLiteral("mp4"),
                                      QStringLiteral("mov"),  QStringLiteral("zip")};
    // suffix() is the part after the last dot, so "trip.old.JPG" counts as "jpg"; a name without a
    // dot has no suffix and is deflated.
    return kinds.contains(QFileInfo(name).suffix().toLower());
}

// Handed to libzip's C callbacks as a plain pointer. It only points at zip()'s arguments, so it is
// valid no longer than that call.
struct CallbackState {
    const AppArchive::Progress *progress;
    const AppArchive::Cancelled *cancelled;
    qint64 total;
};

void setAttributes(zip_t *za, zip_uint64_t index, const Entry &e)
{
    struct stat st {};
    const QByteArray path = QFile::encodeName(e.absolute);
    if (::stat(path.constData(), &st) != 0)
        throw AppError(QStringLiteral("cannot read %1").arg(e.absolute));
    // For Unix entries the upper 16 bits of the attributes hold the mode, and plan() reads them
    // back from there. A file with permissions 0644 has mode 0100644, or 0x81A4, and is stored as
    // 0x81A40000.
    const zip_uint32_t mode = (e.folder ? S_IFDIR : S_IFREG) | (st.st_mode & 07777);
    if (zip_file_set_external_attributes(za, index, 0, ZIP_OPSYS_UNIX, mode << 16) < 0 ||
        zip_file_set_mtime(za, index, st.st_mtime, 0) < 0)
        throw AppError(QStringLiteral("zip %1: %2").arg(e.name, archiveError(za)));
}

} // namespace

// The contents of the files are not read until zip_close(), so a file that vanishes after the
// entry loop makes the close fail, and the disk work happens there too.
void AppArchive::zip(const QString &folderPath, const QString &zipPath, const Progress &progress,
                     const Cancelled &cancelled, const QList<Graft> &grafts,
                     const std::function<void(qint64 bytes)> &settled)
{
    qCDebug(lcArchive).noquote() << "zip " + folderPath + " =>" + zipPath;
    const QDir root(folderPath);
    if (!root.exists())
        throw AppError(tr("要打包的文件夹不存在: %1").arg(folderPath));
    // Cleaned absolute paths make different spellings of one folder meet in the map. When two
    // grafts name the same folder, the later one wins.
    QHash<QString, QString> graftMap;
    for (const Graft &g : grafts)
        graftMap.insert(QDir::cleanPath(QFileInfo(g.inside).absoluteFilePath()), g.source);
    QList<Entry> entries;
    qint64 total = 0;
    // The list is complete before the archive is created, so a new archive placed inside the
    // folder does not pack itself.
    walk(root.absolutePath(), QString(), graftMap, entries, total);

    int code = 0;
    std::unique_ptr<WatchedZipTarget> watched; // outlives the archive that calls it
    ZipPtr za;
    if (settled) {
        watched = std::make_unique<WatchedZipTarget>(zipPath, settled);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *target = watched->makeSource(&error);
        // Only a successful open hands `target` to the archive. If makeSource() returned null, the
        // open is skipped and the message comes from `error`.
        if (target)
            za.reset(zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error));
        // After a failed open the source is still ours and would leak without this.
        if (target && !za)
            zip_source_free(target);
        const QString cause = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        if (!za)
            throw AppError(tr("无法创建压缩包 %1: %2").arg(zipPath, cause));
    } else {
        // libzip writes into a temporary file beside the target and renames it only on success.
        za.reset(zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    }
    // Only the zip_open() branch can get here without an archive; the other has thrown already
    // with its own cause.
    if (!za)
        throw AppError(tr("无法创建压缩包 %1: %2").arg(zipPath, openError(code)));

    for (const Entry &e : entries) {
        if (cancelled && cancelled())
            throw AppError(cancelledText());
        const QByteArray name = e.name.toUtf8();
        zip_int64_t index;
        if (e.folder) {
            index = zip_dir_add(za.get(), name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // Offset 0 and length -1 take the whole file.
            zip_source_t *source = zip_source_file(za.get(), QFile::encodeName(e.absolute).constData(), 0, -1);
            if (!source)
                throw AppError(QStringLiteral("cannot read %1: %2").arg(e.absolute, archiveError(za.get())));
            // From here a source that was added belongs to the archive and must not be freed. A
            // negative index means it was not taken, so it is freed here and the shared check
            // below throws for files and folders alike.
            index = zip_file_add(za.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
            else if (alreadyCompressed(e.name)
                         ? zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_STORE, 0) < 0
                         : zip_set_file_compression(za.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0)
                throw AppError(QStringLiteral("zip %1: %2").arg(e.name, archiveError(za.get())));
        }
        if (index < 0)
            throw AppError(QStringLiteral("zip %1: %2").arg(e.name, archiveError(za.get())));
        setAttributes(za.get(), zip_uint64_t(index), e);
    }

    // Declared at function level because the callbacks use it during zip_close(), after the blocks
    // that register them have ended.
    CallbackState state{&progress, &cancelled, total};
    // The byte count is an estimate scaled from libzip's fraction, with steps of at least 0.001:
    // for a total of 5,000,000 a fraction of 0.25 reports 1,250,000.
    if (progress)
        zip_register_progress_callback_with_state(
            za.get(), 0.001,
            [](zip_t *, double fraction, void *ud) {
                auto *s = static_cast<CallbackState *>(ud);
                (*s->progress)(qint64(fraction * double(s->total)), s->total);
            },
            nullptr, &state);
    // A non-zero answer makes libzip give up, so a cancel in this phase arrives as a failed
    // zip_close() below.
    if (cancelled)
        zip_register_cancel_callback_with_state(
            za.get(), [](zip_t *, void *ud) { return (*static_cast<CallbackState *>(ud)->cancelled)() ? 1 : 0; },
            nullptr, &state);

    // A failed close does not free the archive. `za` still owns it, so its error text can be read
    // before the exception discards it.
    if (zip_close(za.get()) < 0) {
        const QString cause = archiveError(za.get());
        throw AppError(tr("无法写入压缩包 %1: %2").arg(zipPath, cause));
    }
    za.release(); // zip_close freed it
}

// The result keeps a trailing "/", by which plan() recognises folders. Only a whole part equal to
// ".." is refused, so "a..b" passes; empty and "." parts pass too and are collapsed when unzip()
// cleans the joined path.
QString AppArchive::checkedEntryName(const QString &raw)
{
    QString name = raw;
    // Has to come first: "..\x" would otherwise be one harmless-looking part in the checks below.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        throw AppError(tr("压缩包中有没有名字的条目"));
    // The colon test covers drive forms such as "C:/x" and "C:x", and with them every name that
    // has a colon in second place.
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        throw AppError(tr("压缩包中有绝对路径的条目: %1").arg(raw));
    const QStringList parts = name.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts.at(i) == QLatin1String(".."))
            throw AppError(tr("压缩包中的条目越出解压目录: %1").arg(raw));
        if (parts.at(i).contains(QChar(0)))
            throw AppError(tr("压缩包中有非法名字的条目: %1").arg(raw));
    }
    return name;
}

namespace {

// Refers to the entry by index, so two entries of the same name stay distinct: both count towards
// the total, and the later one overwrites the earlier. `size` is the declared size and becomes the
// upper limit in extract().
struct Planned {
    zip_uint64_t index;
    QString name;
    qint64 size;
};

// With "image/" in `only`, "image/a.png" is wanted but "image2/a.png" is not. An item without the
// final "/" matches only that exact name.
bool wanted(const QString &name, const QStringList &only)
{
    if (only.isEmpty())
        return true;
    for (const QString &p : only)
        if (name == p || (p.endsWith(QLatin1Char('/')) && name.startsWith(p)))
            return true;
    return false;
}

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

// Every entry is judged before anything is written.
QList<Planned> plan(zip_t *za, const QString &zipPath, const AppArchive::Limits &limits, qint64 &total)
{
    // Checked before the loop, so a huge directory is refused without visiting its entries.
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > limits.maxEntries)
        throw AppError(AppArchive::tr("压缩包中的条目太多(%1 个, 最多 %2 个), 不是本应用的备份")
                           .arg(count)
                           .arg(limits.maxEntries));
    QList<Planned> files;
    qint64 packedTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME))
            throw AppError(AppArchive::tr("无法读取压缩包 %1: %2").arg(zipPath, archiveError(za)));
        const QString raw = QString::fromUtf8(st.name);
        const QString name = AppArchive::checkedEntryName(raw);

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // A link made on Unix with mode 0120777 has attributes 0xA1FF0000. Entries from other
        // systems, or without readable attributes, are not judged here.
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16))
            throw AppError(AppArchive::tr("压缩包中有符号链接: %1").arg(raw));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw AppError(AppArchive::tr("压缩包中有加密的条目: %1").arg(raw));
        // Placed after the checks on name, link and encryption, so an offending entry refuses the
        // archive even if it would be skipped. The sizes below count wanted files only.
        if (name.endsWith(QLatin1Char('/')) || !wanted(name, limits.only))
            continue;
        // An undeclared size counts as 0, which makes extract() refuse the entry at its first
        // byte.
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        // For 10,485,760 bytes, 40,000 packed bytes allow only 8,000,000 and are refused, while
        // 60,000 allow 12,000,000 and pass. Entries up to 1 MiB pass at any ratio.
        if (size > AppArchive::kBombMinSize && size > AppArchive::kBombRatio * packed)
            throw AppError(AppArchive::tr("压缩包中的条目压缩比异常(可能是压缩炸弹): %1").arg(raw));
        // Subtracting from the limit avoids the overflow that `total + size` could have with a
        // huge declared size.
        if (size > limits.maxTotalBytes - total)
            throw AppError(AppArchive::tr("压缩包解压后太大(超过 %1 MB), 已拒绝").arg(megabytes(limits.maxTotalBytes)));
        total += size;
        packedTotal += packed;
        files.append({zip_uint64_t(i), name, size});
    }
    // Many small entries that each pass the check above can still add up to a bomb. The packed
    // sizes are declared too: the file's own size bounds them.
    const qint64 packedBound = qMin(packedTotal, QFileInfo(zipPath).size());
    // A thousand entries of 1 MiB, each packed to 1,000 bytes, pass one by one, but together their
    // 1,048,576,000 bytes exceed 200 times 1,000,000.
    if (total > AppArchive::kBombMinSize && total > AppArchive::kBombRatio * packedBound)
        throw AppError(AppArchive::tr("压缩包整体压缩比异常(可能是压缩炸弹): 解压后 %1 MB").arg(megabytes(total)));
    return files;
}

// Memory use stays at one buffer whatever the entry's size. `done` runs on from entry to entry, so
// progress covers the whole archive.
void extract(zip_t *za, const Planned &p, const QString &target, qint64 &done, qint64 total,
             const AppArchive::Progress &progress, const AppArchive::Cancelled &cancelled)
{
    std::unique_ptr<zip_file_t, FileClose> in(zip_fopen_index(za, p.index, 0));
    if (!in)
        throw AppError(AppArchive::tr("无法读取条目 %1: %2").arg(p.name, archiveError(za)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(AppArchive::tr("无法写入 %1: %2").arg(target, out.errorString()));
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 written = 0;
    qint64 lastReport = -1;
    for (;;) {
        if (cancelled && cancelled())
            throw AppError(cancelledText());
        // libzip compares the checksum when it reaches the end of the entry, so damaged content
        // can show up as a negative count after all its bytes were read.
        const zip_int64_t n = zip_fread(in.get(), buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            throw AppError(
                AppArchive::tr("条目 %1 已损坏: %2").arg(p.name, QString::fromUtf8(zip_file_strerror(in.get()))));
        if (n == 0)
            break;
        written += n;
        // The size checked for bombs must be the size written.
        if (written > p.size)
            throw AppError(AppArchive::tr("条目 %1 比声明的更大").arg(p.name));
        if (out.write(buffer.constData(), n) != n)
            throw AppError(AppArchive::tr("无法写入 %1: %2").arg(target, out.errorString()));
        done += n;
        // Reports once at least a thousandth of the total has been added: for 1,000,000,000 bytes
        // that is 1,000,000, about four full buffers.
        if (progress && total > 0 && (done - lastReport) * 1000 >= total) {
            progress(done, total);
            lastReport = done;
        }
    }
    // QFile buffers its writes, so a full disk may show only here; the destructor's own flush
    // could not report it.
    if (!out.flush())
        throw AppError(AppArchive::tr("无法写入 %1: %2").arg(target, out.errorString()));
}

} // namespace

void AppArchive::unzip(const QString &zipPath, const QString &folderPath, const Progress &progress,
                       const Cancelled &cancelled, const Limits &limits)
{
    qCDebug(lcArchive).noquote() << "unzip " + zipPath + " => " + folderPath;
    // libzip reads an empty file as an empty archive; nothing a backup writes looks like that.
    if (QFileInfo(zipPath).isFile() && QFileInfo(zipPath).size() == 0)
        throw AppError(tr("不是有效的 zip 压缩包: %1 (空文件)").arg(QFileInfo(zipPath).fileName()));
    int code = 0;
    // ZIP_CHECKCONS also compares the directory with the entries' local headers and fails on a
    // mismatch, so plan() works from consistent metadata.
    ZipPtr za(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!za)
        throw AppError(tr("不是有效的 zip 压缩包: %1 (%2)").arg(QFileInfo(zipPath).fileName(), openError(code)));

    qint64 total = 0;
    const QList<Planned> files = plan(za.get(), zipPath, limits, total);

    if (!QDir().mkpath(folderPath))
        throw AppError(tr("无法创建文件夹 %1").arg(folderPath));
    // Resolved only after mkpath(), because canonicalPath() is empty for a missing folder. Links
    // in the path to the root are resolved here, so the comparison of parent folders below reacts
    // only to links inside it.
    const QString root = QDir(folderPath).canonicalPath();
    // When the volume cannot be queried the space check is skipped, and a full disk then surfaces
    // as a write error in extract().
    const QStorageInfo storage(root);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && total > storage.bytesAvailable())
        throw AppError(tr("磁盘空间不足: 解压需要 %1 字节, 只剩 %2 字节").arg(total).arg(storage.bytesAvailable()));

    qint64 done = 0;
    for (const Planned &p : files) {
        // With root "/d", the name "a/./b" becomes "/d/a/b".
        const QString target = QDir::cleanPath(root + QLatin1Char('/') + p.name);
        // Names were checked already; this guards against anything the check missed.
        if (!target.startsWith(root + QLatin1Char('/')))
            throw AppError(tr("压缩包中的条目越出解压目录: %1").arg(p.name));
        // plan() left out the folder entries, so parent folders are made here as files need them.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw AppError(tr("无法创建文件夹 %1").arg(QFileInfo(target).absolutePath()));
        // A folder created on the way must not be a link planted by an earlier entry.
        if (QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath() != QFileInfo(target).absolutePath())
            throw AppError(tr("压缩包中的条目越出解压目录: %1").arg(p.name));
        extract(za.get(), p, target, done, total, progress, cancelled);
    }
    // The sampling in extract() can stop short of the end. This last report closes the gap, and
    // gives 0 of 0 when nothing was wanted.
    if (progress)
        progress(total, total);
}

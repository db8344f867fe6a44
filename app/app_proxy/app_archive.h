#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What AppArchive::unzip() takes from an archive and how much of it.
struct UnzipLimits {
    // Entries in the whole archive (folders and skipped ones count: each costs a look).
    qint64 maxEntries = 16384;
    // Declared bytes of the wanted entries together.
    qint64 maxTotalBytes = 8LL << 30;
    // Entries to write: a name equal to one of these, or below one that ends in "/". Empty: all.
    QStringList only;
};

// Zip archives through libzip. Both calls stream file contents (no file is read whole into
// memory), finish their work before they return and throw AppError with the cause. They run on
// any thread and touch no widget.
class AppArchive {
    Q_DECLARE_TR_FUNCTIONS(AppArchive)

public:
    AppArchive() = delete;

    // Bytes done of total, sampled (at most about a thousand calls per archive).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Polled between chunks; true stops the work.
    using Cancelled = std::function<bool()>;

    // An entry over this size that expands more than kBombRatio times its compressed size is refused,
    // and so is an archive whose wanted entries together expand that much more than the file.
    static constexpr qint64 kBombMinSize = 1 << 20;
    static constexpr qint64 kBombRatio = 200;

    using Limits = UnzipLimits;

    // A folder inside the zipped folder whose content is read from `source` instead, under the
    // same entry names: big content is packed from where it lies, never copied first. A missing
    // source packs as an empty folder.
    struct Graft {
        QString inside;
        QString source;
    };

    // Writes the archive of `folderPath`: every sub-folder as "<relative path>/", every file
    // deflated with its mtime (whole seconds) and permission mode. ".DS_Store" files and symbolic
    // links are left out. An existing archive is replaced only when the new one is complete; a
    // failed or cancelled run leaves no partial file (libzip's temporary file beside `zipPath`
    // stays only when the process is killed).
    // With `settled`, the archive is written in place at `zipPath` (a failed run removes it) and
    // `settled(n)` tells, while it is written, that its first n bytes are final.
    static void zip(const QString &folderPath, const QString &zipPath, const Progress &progress = {},
                    const Cancelled &cancelled = {}, const QList<Graft> &grafts = {},
                    const std::function<void(qint64 bytes)> &settled = {});

    // Checks the whole archive first and refuses it (touching nothing) when it is not a zip, has
    // more entries than the limit, an entry name is absolute or climbs out of the folder, an entry
    // is a symbolic link or encrypted, an entry or the whole archive looks like a zip bomb, or the
    // declared size of the wanted entries passes the limit or the free space. Then writes every
    // wanted file entry below `folderPath` (created when missing); other entries are skipped and
    // folder entries create nothing by themselves.
    static void unzip(const QString &zipPath, const QString &folderPath, const Progress &progress = {},
                      const Cancelled &cancelled = {}, const Limits &limits = {});

    // The entry name made safe to join to a folder ("\\" read as "/"), or throws AppError.
    static QString checkedEntryName(const QString &name);
};

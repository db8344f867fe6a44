#pragma once

#include <QString>
#include <functional>

// Zip archives through libzip. Both calls stream file contents (no file is read whole into
// memory), finish their work before they return and throw AppError with the cause. They run on
// any thread and touch no widget.
class AppArchive {
public:
    AppArchive() = delete;

    // Bytes done of total, sampled (at most about a thousand calls per archive).
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Polled between chunks; true stops the work.
    using Cancelled = std::function<bool()>;

    // An entry over this size that expands more than kBombRatio times its compressed size is refused.
    static constexpr qint64 kBombMinSize = 1 << 20;
    static constexpr qint64 kBombRatio = 200;

    // Writes the archive of `folderPath`: every sub-folder as "<relative path>/", every file
    // deflated with its mtime (whole seconds) and permission mode. ".DS_Store" files and symbolic
    // links are left out. An existing archive is replaced only when the new one is complete; a
    // failed or cancelled run leaves no partial file.
    static void zip(const QString &folderPath, const QString &zipPath, const Progress &progress = {},
                    const Cancelled &cancelled = {});

    // Checks the whole archive first and refuses it (touching nothing) when it is not a zip, an
    // entry name is absolute or climbs out of the folder, an entry is a symbolic link or
    // encrypted, an entry looks like a zip bomb, or the expanded size does not fit the free
    // space. Then writes every file entry below `folderPath` (created when missing); folder
    // entries create nothing by themselves.
    static void unzip(const QString &zipPath, const QString &folderPath, const Progress &progress = {},
                      const Cancelled &cancelled = {});

    // The entry name made safe to join to a folder ("\\" read as "/"), or throws AppError.
    static QString checkedEntryName(const QString &name);
};

#pragma once

#include <QString>

// Every folder and working path of the diary. D is the documents directory, T the private
// temporary directory; folder paths end in "/" so callers append file names directly.
// The calls are synchronous: on the desktop they are cheap local file-system operations.
// A folder that cannot be created throws std::runtime_error with the cause.
class AppPath {
public:
    AppPath() = delete;

    // D, without trailing separator.
    static QString getDocumentDir();
    // T, without trailing separator; private to this user (0700): this process's own folder in the
    // working root.
    static QString getTempDir();
    // The working root of the diary (the platform's temporary folder), holding one T per process.
    static QString getWorkingRoot();
    // D/assets/ — not created here (the picture folder creates it).
    static QString getAssetsDir();
    // T/backup/ — where an archive is assembled and written.
    static QString getBackupDir();
    // T/backup/backup/ — the staging folder whose content goes into the archive.
    static QString getBackupStageDir();
    // T/backup/backup/files/ — copies of the pictures for the archive.
    static QString getBackupAssetDir();
    // T/backup/backup/data.json — created empty (with parents) when missing, kept when present.
    static QString getBackupJsonPath();
    // T/unzip/ — where an archive is unpacked.
    static QString getUnzipDir();
    // T/restore/ — where a downloaded archive waits before unpacking.
    static QString getRestoreDir();

    // Local time "yyyy-MM-dd-HH-mm" + "-backup.zip"; two backups in one minute share the name.
    static QString getBackupZipName();

    // Note text refers to stored pictures as "assets:///image/<name>".
    static constexpr QLatin1String kAssetsScheme{"assets:///"};
    // For the Markdown renderer: "assets:///" becomes "file:///" + the assets folder (forward slashes).
    static QString resolveAssetsForFileUrl(const QString &text);
    // For the note cards: "assets:///" becomes the assets folder path itself.
    static QString resolveAssetsForPath(const QString &text);
};

// The picture folder every note picture and category cover is copied into.
class AppAssetPath {
public:
    AppAssetPath() = delete;

    // D/assets/image/, created with parents.
    static QString getImage();
};

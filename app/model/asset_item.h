#pragma once

#include <QString>

// The paths a backup writes.
struct BackupInfo {
    QString backupZipPath;    // the archive the zip step writes
    QString backupPath;       // the backup folder; its whole content becomes the archive
    QString backupAssetsPath; // the picture copy inside the backup folder
    QString backupJsonPath;   // data.json inside the backup folder

    // "BackupInfo{backupZipPath: …, …}" for log lines.
    QString toString() const;
};

// The work item one chain's steps share.
struct AssetItem {
    QString name;          // file name of a backup found on the WebDAV server
    qint64 modifyTime = 0; // of that remote file, ms since 1970
    qint64 createTime = 0;
    QString localPath;     // the archive (or data.json) a restore reads
    QString cloudPath;     // the archive's path on the WebDAV server
    QString assetPath;     // the assets directory
    QString unzipPath;     // the unzip folder
    BackupInfo backupInfo;

    QString toString() const;
};

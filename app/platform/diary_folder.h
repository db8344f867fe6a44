#pragma once

#include <QString>

// The diary folder itself: which folders may become a diary, and keeping what is in it private.
namespace DiaryFolder {
// What a restore cut off half-way leaves in the folder (cloud/restore_recovery.*, cloud/asset_swap.*):
// its progress file, and the pictures folder's staged and set-aside copies beside `assets`.
inline const QString kRestoreMarkerName = QStringLiteral("restore-progress.json");
inline const QString kStagedAssetsSuffix = QStringLiteral(".restoring");
inline const QString kAsideAssetsSuffix = QStringLiteral(".previous");

// Throws AppError when `home` is a folder with other things in it and no diary: opening it would
// scatter the diary's files among someone else's (`--home /`, `--home ~`).
void checkUsable(const QString &home);

// Makes the folder 0700 and what is in it 0600 (folders 0700). A folder that was open to others
// (made by an older version or under a loose umask) is mended throughout; otherwise only the
// files at its top. Also makes every file this process creates from now on private (umask 077).
// Files of other users and symbolic links are left alone.
void makePrivate(const QString &home);
} // namespace DiaryFolder

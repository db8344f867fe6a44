/*
 * Puts the paths and times of a backup into one line of text, the work item's text enclosing that
 * of its backup paths.
 */
#include "model/asset_item.h"

QString BackupInfo::toString() const
{
    return QStringLiteral("BackupInfo{backupZipPath: %1, backupPath: %2, backupAssetsPath: %3, backupJsonPath: %4}")
        .arg(backupZipPath, backupPath, backupAssetsPath, backupJsonPath);
}

QString AssetItem::toString() const
{
    // The last five texts go in together, since a multi-argument arg() fills its places in one
    // pass and leaves a percent sign inside a path alone.
    return QStringLiteral("AssetItem{name: %1, modifyTime: %2, createTime: %3, localPath: %4, cloudPath: %5, "
                          "assetPath: %6, unzipPath: %7, backupInfo: %8}")
        .arg(name)
        .arg(modifyTime)
        .arg(createTime)
        .arg(localPath, cloudPath, assetPath, unzipPath, backupInfo.toString());
}

/*
 * Builds the work item for one listed server entry, reducing its name to a single file name before
 * that is appended to the local folder.
 */
#include "app_proxy/impl/cloud/webdav_convert.h"

QString WebDavConvert::safeFileName(const QString &name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    safe.remove(QChar(0));
    // Checked after the replacements: "../a" is already ".._a", while a bare ".." still needs the
    // fallback.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe = QStringLiteral("download.zip");
    return safe;
}

AssetItem WebDavConvert::convert(const WebDavEntry &entry) const
{
    AssetItem item;
    item.name = entry.name;
    item.unzipPath = m_path->getUnzipPath();
    item.assetPath = m_path->getAssetPath();
    item.cloudPath = entry.path;
    item.localPath = m_path->getLocalPath() + safeFileName(entry.name);
    item.createTime = entry.createTime.value_or(0);
    item.modifyTime = entry.modifyTime.value_or(0);
    return item;
}

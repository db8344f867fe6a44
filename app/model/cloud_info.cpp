/*
 * Supplies the backup cells of the cloud page. The list is built anew at each call, so its
 * translated texts follow the translator installed at that moment.
 */
#include "model/cloud_info.h"

#include <QCoreApplication>

QList<CloudInfo> CloudInfo::cards()
{
    return {
        {Local, QCoreApplication::translate("CloudInfo", "本地备份"), QStringLiteral("assets/images/ic_folder.svg"),
         QCoreApplication::translate("CloudInfo", "压缩包备份/还原")},
        {WebDav, QStringLiteral("Webdav"), QStringLiteral("assets/images/ic_webdav.svg"),
         QCoreApplication::translate("CloudInfo", "Webdav网盘协议支持")},
    };
}

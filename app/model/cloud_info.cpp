#include "model/cloud_info.h"

QList<CloudInfo> CloudInfo::cards()
{
    return {
        {Local, QStringLiteral("本地备份"), QStringLiteral("assets/images/ic_folder.svg"), QStringLiteral("压缩包备份/还原")},
        {WebDav, QStringLiteral("Webdav"), QStringLiteral("assets/images/ic_webdav.svg"),
         QStringLiteral("Webdav网盘协议支持")},
    };
}

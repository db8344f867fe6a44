/*
 * Clears and recreates the target folder on a pool thread.
 */
#include "cloud/interceptor/copy_interceptor.h"

#include "cloud/fault_point.h"

#include <QDir>

QFuture<InterceptorResp> CopyInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const QString target = item.backupInfo.backupAssetsPath;
    return runOffThread(control, [=] {
        FaultPoint::hit("copy");
        QDir dir(target);
        // A folder that does not exist yet needs no removal; mkpath creates missing parents as
        // well.
        if (dir.exists() && !dir.removeRecursively())
            throw AppError(tr("无法清空 %1").arg(target));
        if (!QDir().mkpath(target))
            throw AppError(tr("无法创建文件夹 %1").arg(target));
    });
}

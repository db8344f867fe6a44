#include "cloud/interceptor/unzip_interceptor.h"

#include "app_proxy/app_archive.h"
#include "cloud/fault_point.h"
#include "utils/log.h"

#include <QDir>

QFuture<InterceptorResp> UnzipInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const QString zipPath = item.localPath;
    const QString folder = item.unzipPath;
    return runOffThread(control, [=] {
        QDir dir(folder);
        if (dir.exists() && !dir.removeRecursively())
            throw AppError(QStringLiteral("无法清空 %1").arg(folder));
        qCDebug(lcBackup).noquote() << "unzip " + zipPath + " => " + folder;
        FaultPoint::hit("unzip");
        // A restore reads nothing else; other entries are never written.
        AppArchive::Limits limits;
        limits.only = {QStringLiteral("backup/data.json"), QStringLiteral("backup/files/")};
        AppArchive::unzip(
            zipPath, folder, [control](qint64 done, qint64 total) { control->setProgress(done, total); },
            [control] { return control->isCancelled(); }, limits);
        qCDebug(lcBackup) << "unzip success";
    });
}

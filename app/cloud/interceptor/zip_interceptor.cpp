#include "cloud/interceptor/zip_interceptor.h"

#include "app_proxy/app_archive.h"
#include "cloud/fault_point.h"
#include "utils/log.h"

QFuture<InterceptorResp> ZipInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const QString folder = item.backupInfo.backupPath;
    const QString zipPath = item.backupInfo.backupZipPath;
    return runOffThread(control, [=] {
        qCDebug(lcBackup).noquote() << "ZipInterceptor Path = " + folder + "  zipPath = " + zipPath;
        FaultPoint::hit("zip");
        AppArchive::zip(
            folder, zipPath, [control](qint64 done, qint64 total) { control->setProgress(done, total); },
            [control] { return control->isCancelled(); });
        qCDebug(lcBackup) << "ZipInterceptor success";
    });
}

/*
 * Hands the api's upload call to runTransfer and logs how it ended.
 */
#include "cloud/interceptor/webdav_upload_interceptor.h"

#include "cloud/interceptor/transfer_step.h"
#include "utils/log.h"

QFuture<InterceptorResp> WebdavUploadInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const auto api = m_api;
    return runTransfer(
        api, control, [api, item](TransferProgress progress) { return api->upload(item, progress); },
        [](bool ok) {
            // Only the outcome is logged here; the error itself travels in the future and is
            // logged by BaseCloudManager::finish.
            qCDebug(lcBackup).noquote() << QStringLiteral("WebdavUploadInterceptor upload ")
                                               + (ok ? QStringLiteral("true") : QStringLiteral("false"));
        });
}

/*
 * Hands the api's download call to runTransfer, which takes care of progress, cancel and errors
 * for this step.
 */
#include "cloud/interceptor/webdav_download_interceptor.h"

#include "cloud/interceptor/transfer_step.h"

QFuture<InterceptorResp> WebdavDownloadInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const auto api = m_api;
    return runTransfer(api, control, [api, item](TransferProgress progress) { return api->download(item, progress); });
}

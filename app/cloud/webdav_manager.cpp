/*
 * Builds the WebDAV card's chains and lists the server's backups through the current CloudApi.
 * Backup is the local sequence plus an upload; restore downloads first, then unpacks and restores
 * like a local archive.
 */
#include "cloud/webdav_manager.h"

#include "cloud/interceptor/backup_interceptor.h"
#include "cloud/interceptor/copy_interceptor.h"
#include "cloud/interceptor/restore_interceptor.h"
#include "cloud/interceptor/unzip_interceptor.h"
#include "cloud/interceptor/webdav_download_interceptor.h"
#include "cloud/interceptor/webdav_upload_interceptor.h"
#include "cloud/interceptor/zip_interceptor.h"
#include "cloud/restore_lock.h"

WebdavManager::WebdavManager(std::shared_ptr<CloudApi> api, QObject *parent)
    : BaseCloudManager(parent), m_api(std::move(api))
{
}

QFuture<InterceptorResp> WebdavManager::backup(const AssetItem &item)
{
    Chain chain;
    chain.push_back(std::make_unique<BackupInterceptor>());
    chain.push_back(std::make_unique<CopyInterceptor>());
    chain.push_back(std::make_unique<ZipInterceptor>());
    // The step gets its own shared pointer, so setCloudApi during the upload does not pull the
    // client away.
    chain.push_back(std::make_unique<WebdavUploadInterceptor>(m_api));
    return runChain(item, std::move(chain), true);
}

QFuture<InterceptorResp> WebdavManager::restore(const AssetItem &item)
{
    Chain chain;
    chain.push_back(std::make_unique<WebdavDownloadInterceptor>(m_api));
    chain.push_back(std::make_unique<UnzipInterceptor>());
    chain.push_back(std::make_unique<RestoreInterceptor>());
    // The hold on the diary is taken before the chain starts, so a diary open elsewhere is refused
    // before anything is downloaded.
    return restoreAlone(this, [&] { return runChain(item, std::move(chain), false, true); });
}

QFuture<QList<AssetItem>> WebdavManager::fetch() { return m_api->list(kFolder); }

/*
 * Builds the step lists for the local card and hands each to runChain. A backup runs its chain
 * directly; a restore goes through restoreAlone, which starts the chain only after the diary is
 * held exclusively.
 */
#include "cloud/local_manager.h"

#include "cloud/interceptor/backup_interceptor.h"
#include "cloud/interceptor/copy_interceptor.h"
#include "cloud/interceptor/restore_interceptor.h"
#include "cloud/interceptor/unzip_interceptor.h"
#include "cloud/interceptor/zip_interceptor.h"
#include "cloud/restore_lock.h"

QFuture<InterceptorResp> LocalManager::backup(const AssetItem &item)
{
    Chain chain;
    chain.push_back(std::make_unique<BackupInterceptor>());
    chain.push_back(std::make_unique<CopyInterceptor>());
    chain.push_back(std::make_unique<ZipInterceptor>());
    return runChain(item, std::move(chain), true);
}

QFuture<InterceptorResp> LocalManager::restore(const AssetItem &item)
{
    Chain chain;
    if (item.localPath.endsWith(QLatin1String(".json"))) {
        chain.push_back(std::make_unique<RestoreInterceptor>(RestoreInterceptor::Source::JsonFile));
    } else {
        chain.push_back(std::make_unique<UnzipInterceptor>());
        chain.push_back(std::make_unique<RestoreInterceptor>());
    }
    // The lambda may capture the local chain and item by reference because restoreAlone calls it
    // before returning, and at most once; the chain is moved out by that call.
    return restoreAlone(this, [&] { return runChain(item, std::move(chain), false); });
}

bool LocalManager::isSupportedRestoreFile(const QString &path)
{
    return path.endsWith(QLatin1String(".zip")) || path.endsWith(QLatin1String(".json"));
}

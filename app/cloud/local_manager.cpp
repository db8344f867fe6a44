#include "cloud/local_manager.h"

#include "app_proxy/app_path.h"
#include "cloud/backup_folders.h"
#include "cloud/interceptor/backup_interceptor.h"
#include "cloud/interceptor/copy_interceptor.h"
#include "cloud/interceptor/restore_interceptor.h"
#include "cloud/interceptor/unzip_interceptor.h"
#include "cloud/interceptor/zip_interceptor.h"
#include "cloud/restore_lock.h"
#include "cloud/ui_handler.h"
#include "platform/platform.h"
#include "utils/future_util.h"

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
    return restoreAlone(this, [&] { return runChain(item, std::move(chain), false); });
}

bool LocalManager::isSupportedRestoreFile(const QString &path)
{
    return path.endsWith(QLatin1String(".zip")) || path.endsWith(QLatin1String(".json"));
}

void LocalManager::pickFile()
{
    UIHandler *ui = handler();
    const QStringList chosen = Platform::instance().chooseFilesIn(ui->context(), QString(), BackupFolders::restoreFilter(),
                                                                  BackupFolders::startFolder());
    const QString path = chosen.isEmpty() ? QString() : chosen.first();
    if (!path.isEmpty())
        BackupFolders::remember(path);
    if (path.isEmpty()) {
        ui->onFailed(QStringLiteral("选中的路径为空"));
        return;
    }
    if (!isSupportedRestoreFile(path)) {
        ui->onFailed(QStringLiteral("不支持的导入格式,目前仅支持json和zip"));
        return;
    }
    // A restore deletes every note the archive does not hold, so it is confirmed first.
    whenReady(this, ui->confirmRestore(), [this, path](bool confirmed) {
        UIHandler *ui = handler();
        if (!confirmed) {
            ui->onFailed(QStringLiteral("取消恢复"));
            return;
        }
        AssetItem item;
        try {
            item.localPath = path;
            item.unzipPath = AppPath::getUnzipDir();
            item.assetPath = AppPath::getAssetsDir();
        } catch (const std::exception &e) {
            ui->onFailed(QStringLiteral("恢复失败: ") + QString::fromUtf8(e.what()));
            return;
        }
        whenReady(
            this, restore(item), [this](const InterceptorResp &) { handler()->onSuccess(); },
            [this](const QString &cause) {
                handler()->onFailed(lastRunCancelled() ? QStringLiteral("已取消恢复")
                                                       : QStringLiteral("恢复失败: ") + cause);
            });
    });
}

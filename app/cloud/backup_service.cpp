/*
 * Prepares each backup or restore as an AssetItem and hands it to the local or the WebDAV manager.
 * Requests are checked first, and a refusal comes back as a failed future instead of an exception.
 * Accepted jobs wait for the diary key to be loaded, run their manager's chain, and then store a
 * key not yet saved before their future completes. Both managers' signals are passed on as this
 * object's own, and a flag remembers which manager got the last job.
 */
#include "cloud/backup_service.h"

#include "app_proxy/app_path.h"
#include "cloud/local_manager.h"
#include "cloud/webdav_manager.h"
#include "crypto/diary_encryption.h"
#include "utils/future_util.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A job refused before it starts: the caller hears why through the same future.
template<typename T>
QFuture<T> failed(const QString &cause)
{
    // The promise is already failed when its future is returned, so callers need just one error
    // path for refusals and for jobs that break later.
    const auto promise = startedPromise<T>();
    failPromise(promise, cause);
    return promise->future();
}

// What every backup chain writes before the archive: data.json and the picture copy.
AssetItem backupItem(const QString &zipPath)
{
    // The local and the WebDAV backup share these working folders; only the place of the zip
    // differs between them.
    AssetItem item;
    item.assetPath = AppPath::getAssetsDir();
    item.backupInfo.backupJsonPath = AppPath::getBackupJsonPath();
    item.backupInfo.backupPath = AppPath::getBackupDir();
    item.backupInfo.backupAssetsPath = AppPath::getBackupAssetDir();
    item.backupInfo.backupZipPath = zipPath;
    return item;
}

// Starts a job once the diary's key is read from the keyring, so the job never asks for a
// passphrase the keyring knows.
template<typename T, typename Start>
QFuture<T> afterKeyring(QObject *context, Start start)
{
    // The start function returns a future itself, so unwrap() flattens the nested result. The
    // context makes the job start on that object's thread, and if loading the key fails, the job
    // is not started and the error reaches the caller.
    return DiaryEncryption::ensureLoaded().then(context, [start] { return start(); }).unwrap();
}

} // namespace

BackupService::BackupService(std::shared_ptr<CloudApi> webDav, QObject *parent)
    : QObject(parent), m_local(std::make_unique<LocalManager>()),
      m_webDav(std::make_unique<WebdavManager>(std::move(webDav)))
{
    // The casts give both pointers one common type, which the braced list needs for its elements.
    for (BaseCloudManager *manager : {static_cast<BaseCloudManager *>(m_local.get()),
                                      static_cast<BaseCloudManager *>(m_webDav.get())}) {
        connect(manager, &BaseCloudManager::runningChanged, this, &BackupService::runningChanged);
        connect(manager, &BaseCloudManager::progressChanged, this, &BackupService::progressChanged);
    }
}

BackupService::~BackupService() = default;

QFuture<QString> BackupService::backupTo(const QString &dir)
{
    const QFileInfo folder(dir);
    if (dir.isEmpty() || !folder.isDir())
        return failed<QString>(tr("没有这个文件夹: %1").arg(dir));
    AssetItem item;
    try {
        // The path is made absolute here, so a later change of the working directory cannot
        // redirect the archive.
        item = backupItem(QDir(folder.absoluteFilePath()).filePath(AppPath::getBackupZipName()));
    } catch (const std::exception &e) {
        // Path errors are caught here because the caller watches only the future; letting them
        // escape would bypass it.
        return failed<QString>(QString::fromUtf8(e.what()));
    }
    // Set only after the checks, so a refused request leaves lastRunCancelled() answering for the
    // job before it.
    m_lastWasWebDav = false;
    const QString zip = item.backupInfo.backupZipPath;
    return afterKeyring<QString>(this, [this, item, zip] {
        return m_local->backup(item)
            .then(this, [zip](const InterceptorResp &) {
                // Runs only if the backup succeeded. The zip path is delivered after the key has
                // been stored, so a failure to store it fails the whole future.
                return DiaryEncryption::storeUnsavedKey().then([zip] { return zip; });
            })
            .unwrap();
    });
}

QFuture<QString> BackupService::backupToWebDav()
{
    if (!m_webDav->cloudApi())
        return failed<QString>(tr("没有登录 WebDAV"));
    AssetItem item;
    try {
        const QString name = AppPath::getBackupZipName();
        // The archive is built in the temp folder and sent under the same file name, so a name N
        // gives "<temp>/N" here and "dayLume/N" on the server.
        item = backupItem(AppPath::getTempDir() + QLatin1Char('/') + name);
        item.cloudPath = WebdavManager::kFolder + name;
    } catch (const std::exception &e) {
        return failed<QString>(QString::fromUtf8(e.what()));
    }
    m_lastWasWebDav = true;
    // Copied out because the result is the path on the server, not that of the temporary archive.
    const QString sent = item.cloudPath;
    return afterKeyring<QString>(this, [this, item, sent] {
        return m_webDav->backup(item)
            .then(this, [sent](const InterceptorResp &) {
                return DiaryEncryption::storeUnsavedKey().then([sent] { return sent; });
            })
            .unwrap();
    });
}

QFuture<void> BackupService::restore(const QString &file)
{
    // The name is checked before the disk, so a wrong ending is reported as an unsupported format
    // even if the file does not exist.
    if (!isSupportedRestoreFile(file))
        return failed<void>(tr("不支持的导入格式,目前仅支持json和zip"));
    const QFileInfo info(file);
    if (!info.isFile())
        return failed<void>(tr("没有这个文件: %1").arg(file));
    AssetItem item;
    try {
        // The local chain reads the user's own file in place; only the unzip and assets folders
        // belong to the application.
        item.localPath = info.absoluteFilePath();
        item.unzipPath = AppPath::getUnzipDir();
        item.assetPath = AppPath::getAssetsDir();
    } catch (const std::exception &e) {
        return failed<void>(QString::fromUtf8(e.what()));
    }
    m_lastWasWebDav = false;
    return afterKeyring<void>(this, [this, item] {
        // As with backups, a failed or cancelled restore skips the key storing, since the
        // continuation needs a result.
        return m_local->restore(item).then(this, [](const InterceptorResp &) { return DiaryEncryption::storeUnsavedKey(); }).unwrap();
    });
}

QFuture<void> BackupService::restoreFromWebDav(const AssetItem &backup)
{
    if (!m_webDav->cloudApi())
        return failed<void>(tr("没有登录 WebDAV"));
    m_lastWasWebDav = true;
    // The item is captured by value because the caller's reference may be gone by the time the key
    // is loaded.
    return afterKeyring<void>(this, [this, backup] {
        return m_webDav->restore(backup).then(this, [](const InterceptorResp &) { return DiaryEncryption::storeUnsavedKey(); }).unwrap();
    });
}

QFuture<QList<AssetItem>> BackupService::webDavBackups()
{
    if (!m_webDav->cloudApi())
        return failed<QList<AssetItem>>(tr("没有登录 WebDAV"));
    // Listing needs no diary key and leaves the last-job flag alone, so lastRunCancelled() still
    // speaks of the last backup or restore.
    return m_webDav->fetch();
}

std::shared_ptr<CloudApi> BackupService::cloudApi() const { return m_webDav->cloudApi(); }

void BackupService::setCloudApi(std::shared_ptr<CloudApi> api) { m_webDav->setCloudApi(std::move(api)); }

// Stays false while an accepted job is still waiting for the key, unless a manager is already
// running.
bool BackupService::isRunning() const { return m_local->isRunning() || m_webDav->isRunning(); }

void BackupService::cancel()
{
    // Both managers are told, so the caller need not know which one is working.
    m_local->cancel();
    m_webDav->cancel();
}

bool BackupService::lastRunCancelled() const
{
    return m_lastWasWebDav ? m_webDav->lastRunCancelled() : m_local->lastRunCancelled();
}

bool BackupService::isSupportedRestoreFile(const QString &path) { return LocalManager::isSupportedRestoreFile(path); }

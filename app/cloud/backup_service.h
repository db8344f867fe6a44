#pragma once

#include "app_proxy/api/cloud_api.h"
#include "model/asset_item.h"

#include <QFuture>
#include <QObject>
#include <memory>

class LocalManager;
class WebdavManager;

// The diary's backups and restores, for the cloud cards and the command line alike: it lays out
// each job's folders, runs its chain (one at a time in the process), reports progress and takes
// a cancel. It asks the user nothing: choosing files and confirming a restore are the caller's.
class BackupService : public QObject {
    Q_OBJECT
public:
    // `webDav`: the account the WebDAV jobs use (may be set later, or never for local work).
    explicit BackupService(std::shared_ptr<CloudApi> webDav = nullptr, QObject *parent = nullptr);
    ~BackupService() override;

    // Writes "<dir>/<yyyy-MM-dd-HH-mm>-backup.zip"; the archive's path.
    QFuture<QString> backupTo(const QString &dir);
    // Sends a new archive into the server's backup folder; its path there ("dayLume/…zip").
    QFuture<QString> backupToWebDav();
    // Replaces the diary with a ".zip" archive, or the notes and categories with a ".json" data file.
    QFuture<void> restore(const QString &file);
    // Replaces the diary with one of webDavBackups().
    QFuture<void> restoreFromWebDav(const AssetItem &backup);
    // The archives in the server's backup folder.
    QFuture<QList<AssetItem>> webDavBackups();

    std::shared_ptr<CloudApi> cloudApi() const;
    // A running job keeps the account it started with.
    void setCloudApi(std::shared_ptr<CloudApi> api);

    bool isRunning() const;
    // Stops the running job at its next check (a restore only until its commit).
    void cancel();
    // True when the last job ended because of cancel().
    bool lastRunCancelled() const;

    // The restore formats: exact ".zip" or ".json" endings.
    static bool isSupportedRestoreFile(const QString &path);

signals:
    void runningChanged(bool running);
    // Sampled a few times a second while a job runs; total <= 0 means no measure (busy).
    void progressChanged(const QString &step, qint64 done, qint64 total);

private:
    std::unique_ptr<LocalManager> m_local;
    std::unique_ptr<WebdavManager> m_webDav;
    bool m_lastWasWebDav = false;
};

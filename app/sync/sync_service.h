#pragma once

#include "model/web_dav_info.h"
#include "sync/sync_result.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <atomic>
#include <memory>

// Two-way sync of the open diary through the WebDAV account: the card, the automatic timer and
// the command line use only this. One sync at a time per diary, across processes; a second one
// started meanwhile fails at once with a clear cause.
class SyncService : public QObject {
    Q_OBJECT
public:
    // The state one sync shares with its thread.
    struct Run;

    explicit SyncService(QObject *parent = nullptr);
    ~SyncService() override;

    // Syncs with `account` (its password given). The answer arrives on this object's thread.
    QFuture<SyncResult> sync(const WebDavInfo &account);
    // Syncs with the stored account, its password read from the keyring first.
    QFuture<SyncResult> syncStored();

    bool isRunning() const { return m_running; }
    // Stops the running sync at its next step; what was applied stays, the rest waits for the next.
    void cancel();

    // When the last sync of this diary ended well (invalid when none has yet).
    static QFuture<QDateTime> lastSyncTime();

signals:
    void runningChanged(bool running);
    // A few times a second while a sync runs; total <= 0 means no measure (busy).
    void progressChanged(const QString &step, qint64 done, qint64 total);

private:
    std::shared_ptr<Run> m_run;
    bool m_running = false;
};

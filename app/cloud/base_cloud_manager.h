#pragma once

#include "cloud/chain_control.h"
#include "cloud/interceptor/base_interceptor.h"
#include "cloud/interceptor_resp.h"
#include "model/asset_item.h"

#include <QFuture>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

using Chain = std::vector<std::unique_ptr<BaseInterceptor>>;

// Runs a chain of steps one after the other over one work item, on the GUI thread's loop with
// the file work off it. One chain at a time in the whole process: the chains share the working
// folders, so a second start fails at once instead of running over the first.
class BaseCloudManager : public QObject {
    Q_OBJECT
public:
    explicit BaseCloudManager(QObject *parent = nullptr);
    ~BaseCloudManager() override;

    bool isRunning() const { return m_run != nullptr; }
    // Stops the running chain at its next check (a restore only until its commit).
    void cancel();
    // True when the last chain ended because of cancel().
    bool lastRunCancelled() const { return m_lastCancelled; }

    // Any manager of the process running a chain.
    static bool anyRunning();

signals:
    void runningChanged(bool running);
    // Sampled a few times a second while a chain runs; total <= 0 means no measure (busy).
    void progressChanged(const QString &step, qint64 done, qint64 total);

protected:
    // Backup chains first empty and recreate backupInfo.backupPath.
    QFuture<InterceptorResp> runChain(const AssetItem &item, Chain steps, bool prepareBackupFolder,
                                      bool logStepNames = false);

private:
    struct Run;
    void runNext();
    void finish(std::exception_ptr error);
    void sample();

    std::unique_ptr<Run> m_run;
    QTimer m_sampler;
    bool m_lastCancelled = false;
};

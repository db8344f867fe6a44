/*
 * Runs the steps of a chain in turn without blocking the GUI thread. runChain claims the
 * process-wide slot and builds a Run, runNext starts one step and attaches a watcher to its
 * future, and that watcher calls runNext again until finish settles the future the caller holds. A
 * Run exists exactly as long as this manager has a chain, so m_run doubles as the busy flag.
 * Manager and steps talk through the shared ChainControl: cancel requests go in, and a timer reads
 * the progress out.
 */
#include "cloud/base_cloud_manager.h"

#include "cloud/working_folders.h"
#include "utils/log.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPromise>
#include <atomic>

namespace {

// Chains running in the process, 0 or 1. Each successful claim in runChain is paired with one
// decrement, in finish or in the destructor; a missed one would block further chains until the
// process ends.
std::atomic<int> running{0};

// Empties the backup folder before a backup chain.
class PrepareBackupFolder : public BaseInterceptor {
public:
    QString name() const override { return QStringLiteral("PrepareBackupFolder"); }
    QString label() const override { return BaseCloudManager::tr("正在准备"); }
    QFuture<InterceptorResp> process(const AssetItem &item, std::shared_ptr<ChainControl> control) override
    {
        const QString folder = item.backupInfo.backupPath;
        return runOffThread(control, [folder] {
            QDir dir(folder);
            if (dir.exists() && !dir.removeRecursively())
                throw AppError(BaseCloudManager::tr("无法清空 %1").arg(folder));
            if (!QDir().mkpath(folder))
                throw AppError(BaseCloudManager::tr("无法创建文件夹 %1").arg(folder));
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
    }
};

} // namespace

struct BaseCloudManager::Run {
    AssetItem item;
    Chain steps;
    size_t next = 0;
    bool logStepNames = false;
    // Shared, because work on a pool thread may still use it after the Run is gone.
    std::shared_ptr<ChainControl> control = std::make_shared<ChainControl>();
    QPromise<InterceptorResp> promise;
};

BaseCloudManager::BaseCloudManager(QObject *parent) : QObject(parent)
{
    m_sampler.setInterval(100);
    connect(&m_sampler, &QTimer::timeout, this, &BaseCloudManager::sample);
}

BaseCloudManager::~BaseCloudManager()
{
    if (m_run) {
        // A page that goes away stops its chain; the pool thread finishes on its own.
        m_run->control->cancel();
        // The watcher callbacks go with this object, so finish will not run for this chain.
        // Settling the promise here gives the caller a ChainCancelled rather than a future that is
        // merely cancelled.
        m_run->promise.setException(ChainCancelled());
        m_run->promise.finish();
        running.fetch_sub(1);
    }
}

bool BaseCloudManager::anyRunning() { return running.load() > 0; }

void BaseCloudManager::cancel()
{
    if (m_run)
        m_run->control->cancel();
}

QFuture<InterceptorResp> BaseCloudManager::runChain(const AssetItem &item, Chain steps, bool prepareBackupFolder,
                                                    bool logStepNames)
{
    int expected = 0;
    // Covers a chain of this manager and one of another. A refused start changes no state and
    // emits nothing; its error arrives in a future that is already finished.
    if (m_run || !running.compare_exchange_strong(expected, 1)) {
        QPromise<InterceptorResp> busy;
        busy.start();
        busy.setException(AppError(tr("另一个备份或恢复正在进行")));
        busy.finish();
        return busy.future();
    }
    m_run = std::make_unique<Run>();
    m_run->item = item;
    if (prepareBackupFolder)
        m_run->steps.push_back(std::make_unique<PrepareBackupFolder>());
    for (auto &s : steps)
        m_run->steps.push_back(std::move(s));
    m_run->logStepNames = logStepNames;
    m_run->promise.start();
    // Taken before runNext, which may call finish and destroy the Run at once, for example when
    // steps is empty or the first process call throws.
    QFuture<InterceptorResp> future = m_run->promise.future();
    m_lastCancelled = false;
    m_sampler.start();
    emit runningChanged(true);
    runNext();
    return future;
}

// Starts the step at next, or ends the chain. After a call to finish the Run is gone, so each such
// branch returns without touching it.
void BaseCloudManager::runNext()
{
    Run &run = *m_run;
    if (run.next >= run.steps.size()) {
        finish(nullptr);
        return;
    }
    if (run.control->isCancelled()) {
        finish(std::make_exception_ptr(ChainCancelled()));
        return;
    }
    BaseInterceptor &step = *run.steps[run.next];
    if (run.logStepNames)
        qCDebug(lcBackup).noquote() << "element = " + step.name();
    run.control->setStep(step.label());
    // Shows the new label now instead of at the next 100 ms tick.
    sample();
    QFuture<InterceptorResp> future;
    // A step can also throw on this thread before it has a future; that ends the chain like a
    // failed future.
    try {
        future = step.process(run.item, run.control);
    } catch (...) {
        finish(std::current_exception());
        return;
    }
    auto *watcher = new QFutureWatcher<InterceptorResp>(this);
    connect(watcher, &QFutureWatcher<InterceptorResp>::finished, this, [this, watcher] {
        watcher->deleteLater();
        try {
            watcher->waitForFinished(); // rethrows the step's error
            // A future cancelled without an exception does not throw above. Without this check the
            // chain would count that step as done and go on.
            if (watcher->future().resultCount() == 0 && watcher->future().isCanceled())
                throw AppError(tr("步骤未完成"));
        } catch (...) {
            finish(std::current_exception());
            return;
        }
        // With two steps, next goes 0, 1, 2; at 2 it equals steps.size() and runNext calls finish
        // without an error.
        ++m_run->next;
        runNext();
    });
    watcher->setFuture(future);
}

void BaseCloudManager::finish(std::exception_ptr error)
{
    // Empties m_run first, so isRunning() is already false for whoever reacts to the settled
    // future or to runningChanged(false), and a new chain can be started from there.
    std::unique_ptr<Run> run = std::move(m_run);
    m_sampler.stop();
    // Every step has ended; what the chain wrote in the working folder is not needed any more.
    WorkingFolders::clear();
    // Given back only after the clear, so that another chain cannot start in the working folders
    // while they are being emptied.
    running.fetch_sub(1);
    if (error) {
        // Rethrown to sort by type. ChainCancelled is a QException too, so its handler must come
        // first, or a cancel would be logged as a failure and m_lastCancelled would stay false.
        // Anything else is wrapped in an AppError with its text.
        try {
            std::rethrow_exception(error);
        } catch (const ChainCancelled &e) {
            m_lastCancelled = true;
            qCDebug(lcBackup) << "chain cancelled";
            run->promise.setException(e);
        } catch (const QException &e) {
            qCWarning(lcBackup).noquote() << "chain failed:" << errorText(error);
            run->promise.setException(e);
        } catch (...) {
            qCWarning(lcBackup).noquote() << "chain failed:" << errorText(error);
            run->promise.setException(AppError(errorText(error)));
        }
    } else {
        run->promise.addResult(InterceptorResp{});
    }
    run->promise.finish();
    emit runningChanged(false);
}

void BaseCloudManager::sample()
{
    if (m_run)
        emit progressChanged(m_run->control->step(), m_run->control->done(), m_run->control->total());
}

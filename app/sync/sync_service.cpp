/*
 * Runs a sync on a thread of its own and hands the result back as a future on the service's
 * thread. sync() waits for the diary key and starts the thread, which takes the diary's file lock,
 * builds the WebDAV client and lets the engine work. A shared Run carries the cancel flag and the
 * client pointer between the two threads. The outcome returns through a queued call that clears
 * the running state before it finishes the promise. syncStored() looks up the account and its
 * password, then goes the same way.
 */
#include "sync/sync_service.h"

#include "app_proxy/app_path.h"
#include "app_proxy/impl/cloud/webdav_client.h"
#include "crypto/diary_encryption.h"
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/deva_diru.h"
#include "platform/credential_store.h"
#include "platform/file_lock.h"
#include "platform/platform.h"
#include "sync/sync_engine.h"
#include "sync/sync_store.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <variant>

// Shared by the service and the thread's closure, so it lasts as long as either needs it. The
// mutex guards `client`; `cancelled` is atomic and needs no lock.
struct SyncService::Run {
    std::atomic_bool cancelled{false};
    QMutex mutex;
    QPointer<WebDavClient> client; // lives on the sync's thread
    QPointer<QThread> thread;
};

namespace {

QString lockPath() { return AppPath::getDocumentDir() + QStringLiteral("/sync.lock"); }

SyncResult runSync(const WebDavInfo &account, const std::shared_ptr<SyncService::Run> &run, SyncEngine::Progress progress);

} // namespace

SyncService::SyncService(QObject *parent) : QObject(parent) {}

SyncService::~SyncService()
{
    // The thread is a child of this object, and a QThread must not be destroyed while it runs, so
    // the destructor blocks until the cancelled sync has ended.
    if (m_run) {
        cancel();
        if (m_run->thread)
            m_run->thread->wait();
    }
}

void SyncService::cancel()
{
    if (!m_run)
        return;
    // Set before the client is looked up, so a sync cancelled before it has a client still finds
    // the flag.
    m_run->cancelled = true;
    // runSync() clears the pointer under the same mutex before the client is destroyed, so the
    // client stays alive while the call is posted. The call is queued because the client belongs
    // to the sync's thread.
    QMutexLocker locker(&m_run->mutex);
    if (m_run->client)
        QMetaObject::invokeMethod(m_run->client, &WebDavClient::cancel, Qt::QueuedConnection);
}

QFuture<SyncResult> SyncService::sync(const WebDavInfo &account)
{
    auto promise = startedPromise<SyncResult>();
    // m_running has no lock: it is read and written on this object's thread, so sync() must be
    // called there. A refused call leaves m_run alone, and cancel() still reaches the sync under
    // way.
    if (m_running) {
        failPromise(promise, tr("同步正在进行"));
        return promise->future();
    }
    // A new Run for each sync, so an earlier cancellation does not carry over.
    auto run = std::make_shared<Run>();
    m_run = run;
    m_running = true;
    emit runningChanged(true);
    QPointer<SyncService> self(this);
    // The engine reports from the sync's thread; the queued call moves the signal to the service's
    // thread.
    const auto progress = [self](const QString &step, qint64 done, qint64 total) {
        QMetaObject::invokeMethod(self, [self, step, done, total] {
            if (self)
                emit self->progressChanged(step, done, total);
        }, Qt::QueuedConnection);
    };
    // The diary's key comes from the keyring first, so the sync asks for a passphrase only when
    // the keyring has none; a key unlocked meanwhile goes into the keyring before the answer.
    whenReady(this, DiaryEncryption::ensureLoaded(), [this, account, run, promise, progress, self] {
        // An exception must not leave the thread's function, so it is caught and carried across as
        // the other half of the variant, then handed to the promise.
        QThread *thread = QThread::create([account, run, promise, progress, self] {
            auto outcome = std::make_shared<std::variant<SyncResult, std::exception_ptr>>();
            try {
                *outcome = runSync(account, run, progress);
            } catch (...) {
                *outcome = std::current_exception();
            }
            QMetaObject::invokeMethod(self, [self, outcome, promise] {
                const auto answer = [self, outcome, promise] {
                    // Told before the answer, so whoever takes the answer sees the service idle.
                    if (self) {
                        self->m_running = false;
                        emit self->runningChanged(false);
                    }
                    if (auto *r = std::get_if<SyncResult>(outcome.get()))
                        promise->addResult(*r);
                    else
                        promise->setException(std::get<std::exception_ptr>(*outcome));
                    promise->finish();
                };
                if (!self)
                    return answer();
                // Both endings lead to `answer`, so failing to store the key does not turn a
                // finished sync into a failed one.
                whenReady(self, DiaryEncryption::storeUnsavedKey(), answer, [answer](std::exception_ptr) { answer(); });
            }, Qt::QueuedConnection);
        });
        thread->setParent(this);
        thread->setObjectName(QStringLiteral("sync"));
        // A QPointer, so it turns null once deleteLater has removed the thread and the destructor
        // does not wait on a dead one.
        run->thread = thread;
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    });
    return promise->future();
}

QFuture<SyncResult> SyncService::syncStored()
{
    auto promise = startedPromise<SyncResult>();
    std::optional<WebDavInfo> record;
    try {
        record = DevaDiru::instance().getWebDav();
    } catch (const std::exception &e) {
        failPromise(promise, QString::fromUtf8(e.what()));
        return promise->future();
    }
    if (!record || record->url.isEmpty() || record->account.isEmpty()) {
        failPromise(promise, tr("没有登录WebDav账号"));
        return promise->future();
    }
    // The keyring answers later, so the record is copied into the closure; `mutable` lets the
    // password be filled in on that copy.
    whenReady(this, Platform::instance().credentials().read(record->url, record->account),
              [this, promise, account = *record](const QString &password) mutable {
                  if (password.isEmpty())
                      return failPromise(promise, tr("钥匙环里没有WebDav密码，请重新登录"));
                  account.password = password;
                  whenReady(this, sync(account), [promise](const SyncResult &r) {
                      promise->addResult(r);
                      promise->finish();
                  }, [promise](const QString &error) { failPromise(promise, error); });
              },
              [promise](const QString &error) { failPromise(promise, tr("无法读取WebDav密码: %1").arg(error)); });
    return promise->future();
}

QFuture<QDateTime> SyncService::lastSyncTime()
{
    return AppDB::instance().worker().run([](QSqlDatabase &db) {
        const qint64 ms = sync_store::lastSyncMs(db);
        // A stored time of 0 stands for a diary that has not finished a sync, and gives an invalid
        // QDateTime.
        return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms) : QDateTime();
    });
}

namespace {

SyncResult runSync(const WebDavInfo &account, const std::shared_ptr<SyncService::Run> &run, SyncEngine::Progress progress)
{
    // One sync at a time per diary, whichever process runs it.
    FileLock lock(lockPath());
    // Does not wait for the other sync. The lock is the first local here, so it is let go last,
    // after the engine and the client are gone.
    if (!lock.tryLock(FileLock::Mode::Exclusive))
        throw AppError(SyncService::tr("另一个同步正在进行"));
    QString why;
    const QUrl base = WebDavClient::parseBaseUrl(account.url, &why);
    if (base.isEmpty())
        throw AppError(why);
    WebDavClient client(base, account.account, account.password);
    {
        QMutexLocker locker(&run->mutex);
        run->client = &client;
    }
    // Declared after the client, so it runs before the client is destroyed, also when run()
    // throws.
    const auto forget = qScopeGuard([&] {
        QMutexLocker locker(&run->mutex);
        run->client = nullptr;
    });
    qCDebug(lcSync) << "sync started";
    SyncEngine engine(client, AppDB::instance().worker(), AppDB::instance().noteRepository(),
                      AppPath::getTempDir() + QStringLiteral("/sync"), run->cancelled, std::move(progress));
    SyncResult result = engine.run();
    qCDebug(lcSync).noquote() << QStringLiteral("sync ended: %1 sent, %2 received, %3 conflicts")
                                     .arg(result.sent).arg(result.received).arg(result.conflicts);
    return result;
}

} // namespace

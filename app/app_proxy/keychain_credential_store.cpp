/*
 * Turns the callback-style jobs of QtKeychain into futures. Reading, writing and removing each
 * build a job for one service and account and hand it to a shared runner, which starts it and
 * settles a promise from its finished signal. A handler reports trouble by throwing, and the
 * runner passes that on through the future. Loading the library also registers this store as the
 * keyring for headless platforms.
 */
#include "app_proxy/keychain_credential_store.h"

#include "platform/headless_platform.h"

#include <QPromise>
#include <qt6keychain/keychain.h>
#include <memory>
#include <stdexcept>

namespace {

// Runs a keychain job and settles the promise when it finishes; the job deletes itself.
template<typename T, typename Job, typename OnDone>
QFuture<T> runJob(Job *job, OnDone onDone)
{
    // Shared because the handler runs after this function has returned, and a QPromise cannot be
    // copied into it.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    // The job goes away by itself after finishing, so handlers must copy what they need from it
    // while they run.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [promise, onDone](QKeychain::Job *j) {
        try {
            onDone(static_cast<Job *>(j), *promise);
        } catch (...) {
            // An exception must not leave a slot and enter Qt's event loop, so it travels to
            // whoever reads the future.
            promise->setException(std::current_exception());
        }
        // Reached after a result and after an exception alike; without it a waiting caller would
        // not see the job end.
        promise->finish();
    });
    job->start();
    return future;
}

[[noreturn]] void fail(QKeychain::Job *job)
{
    throw std::runtime_error("credential store: " + job->errorString().toStdString());
}

} // namespace

QFuture<QString> KeychainCredentialStore::read(const QString &service, const QString &account)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return runJob<QString>(job, [](QKeychain::ReadPasswordJob *j, QPromise<QString> &p) {
        // A missing entry is an answer, not a failure: the caller gets a null string, and only
        // other errors throw.
        if (j->error() == QKeychain::EntryNotFound) {
            p.addResult(QString());
            return;
        }
        if (j->error() != QKeychain::NoError)
            fail(j);
        p.addResult(j->textData());
    });
}

QFuture<void> KeychainCredentialStore::write(const QString &service, const QString &account, const QString &secret)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(secret);
    return runJob<void>(job, [](QKeychain::WritePasswordJob *j, QPromise<void> &) {
        if (j->error() != QKeychain::NoError)
            fail(j);
    });
}

QFuture<void> KeychainCredentialStore::remove(const QString &service, const QString &account)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    return runJob<void>(job, [](QKeychain::DeletePasswordJob *j, QPromise<void> &) {
        // Removing an entry that does not exist counts as success, so a repeated removal does no
        // harm.
        if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
            fail(j);
    });
}

namespace {
// Every headless platform of a program that loads this library uses the system keyring.
void registerKeyring()
{
    // Runs while the library is being loaded, so it only registers the factory; a store is built
    // when the factory is called.
    HeadlessPlatform::setKeyringFactory([]() -> std::unique_ptr<CredentialStore> {
        return std::make_unique<KeychainCredentialStore>();
    });
}
} // namespace
Q_CONSTRUCTOR_FUNCTION(registerKeyring)

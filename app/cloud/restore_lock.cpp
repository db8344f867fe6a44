/*
 * Takes the exclusive hold on the diary, starts the chain, and ties the hold to the chain's future
 * through a watcher. When the hold is refused, startChain is not called and the caller gets an
 * already failed future instead of an exception.
 */
#include "cloud/restore_lock.h"

#include "platform/diary_lock.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <memory>

QFuture<InterceptorResp> restoreAlone(QObject *owner, const std::function<QFuture<InterceptorResp>()> &startChain)
{
    std::shared_ptr<DiaryLock::Restore> alone;
    try {
        alone = std::make_shared<DiaryLock::Restore>(DiaryLock::exclusiveForRestore());
    } catch (const AppError &e) {
        qCDebug(lcBackup).noquote() << "restore refused = " + e.message();
        // Only InUse is reworded for the user; other faults keep their own message.
        if (e.fault() != Fault::InUse)
            return QtFuture::makeExceptionalFuture<InterceptorResp>(e);
        return QtFuture::makeExceptionalFuture<InterceptorResp>(
            AppError(QCoreApplication::translate(
                         "RestoreLock", "日记正在另一个 Tavelle 进程中打开（如命令行 tavelle），请先关闭它再恢复"),
                Fault::InUse));
    }
    QFuture<InterceptorResp> chain = startChain();
    auto *watcher = new QFutureWatcher<InterceptorResp>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, alone]() mutable {
        alone.reset(); // back in shared use
        watcher->deleteLater();
    });
    // Set after connecting, so the finished signal of a chain that has already ended is not
    // missed.
    watcher->setFuture(chain);
    return chain;
}

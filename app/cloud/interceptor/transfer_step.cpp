/*
 * Turns a CloudApi transfer into the future of a chain step. A watcher waits for the transfer and
 * settles the promise, while a timer beside it carries a cancel from the ChainControl to the api.
 * Progress takes the direct way, from the transfer's callback into the control.
 */
#include "cloud/interceptor/transfer_step.h"

#include "utils/app_error.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QTimer>

QFuture<InterceptorResp> runTransfer(const std::shared_ptr<CloudApi> &api, const std::shared_ptr<ChainControl> &control,
                                     const std::function<QFuture<void>(TransferProgress)> &start,
                                     const std::function<void(bool ok)> &onOutcome)
{
    auto promise = std::make_shared<QPromise<InterceptorResp>>();
    promise->start();
    if (control->isCancelled()) {
        promise->setException(ChainCancelled());
        promise->finish();
        return promise->future();
    }
    // The watcher owns the cancel poll; both go when the transfer ends.
    auto *watcher = new QFutureWatcher<void>(QCoreApplication::instance());
    auto *poll = new QTimer(watcher);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, watcher, [api, control] {
        // ChainControl sends no signal, so the request is polled. It reaches the api within about
        // 100 ms and is repeated until the transfer ends.
        if (control->isCancelled())
            api->cancel();
    });
    QObject::connect(watcher, &QFutureWatcher<void>::finished, [watcher, promise, control, onOutcome, api] {
        watcher->deleteLater();
        bool ok = false;
        try {
            watcher->waitForFinished();
            // waitForFinished rethrows a stored error but stays silent for a future cancelled
            // without one, hence the separate test.
            ok = !watcher->future().isCanceled();
        } catch (...) {
            if (onOutcome)
                onOutcome(false);
            // Once a cancel was asked for, an error from the transfer counts as its result,
            // whatever its text says.
            if (control->isCancelled())
                promise->setException(ChainCancelled());
            else
                promise->setException(AppError(errorText(std::current_exception())));
            promise->finish();
            return;
        }
        if (onOutcome)
            onOutcome(ok);
        if (ok)
            promise->addResult(InterceptorResp{});
        else
            promise->setException(AppError(QCoreApplication::translate("TransferStep", "传输未完成")));
        promise->finish();
    });
    QFuture<void> transfer;
    try {
        transfer = start([control](qint64 done, qint64 total) { control->setProgress(done, total); });
    } catch (...) {
        // No future was set, so finished will not fire and the watcher has to be deleted here; its
        // timer goes with it.
        delete watcher;
        promise->setException(AppError(errorText(std::current_exception())));
        promise->finish();
        return promise->future();
    }
    poll->start();
    watcher->setFuture(transfer);
    return promise->future();
}

/*
 * Turns the end of a sync into one line for the user. whenSynced() waits for the future and sorts
 * its end into done, failed or cancelled; the resulting SyncOutcome words itself in message(),
 * with syncSummary() for a run that ended well. whenLastSync() fetches the time of the last sync
 * and only logs when that cannot be read.
 */
#include "widget/cloud/sync_outcome.h"

#include "utils/app_error.h"

#include "sync/sync_service.h"
#include "utils/future_util.h"
#include "utils/log.h"

#include <QCoreApplication>

namespace {
constexpr int kTitlesNamed = 3;
} // namespace

QString syncSummary(const SyncResult &result)
{
    if (result.conflicts <= 0)
        return QCoreApplication::translate("SyncOutcome", "已同步: 发送 %1 篇，接收 %2 篇").arg(result.sent).arg(result.received);
    // The separator of the titles' list is the language's own.
    QString titles = result.conflictTitles.mid(0, kTitlesNamed).join(QCoreApplication::translate("SyncOutcome", "、"));
    // Five conflicts A to E read "A、B、C…", while the count in the message still says 5; exactly
    // three titles get no "…".
    if (result.conflictTitles.size() > kTitlesNamed)
        titles += QStringLiteral("…");
    // The titles go in last: put in before a number, a title holding "%1" would have that number
    // written into it.
    return QCoreApplication::translate("SyncOutcome", "已同步: 发送 %1 篇，接收 %2 篇，冲突副本 %3 篇: %4")
        .arg(result.sent)
        .arg(result.received)
        .arg(result.conflicts)
        .arg(titles);
}

QString SyncOutcome::message() const
{
    switch (kind) {
    case Kind::Done:
        return syncSummary(result);
    case Kind::Failed:
        return QCoreApplication::translate("SyncOutcome", "同步失败: %1").arg(cause);
    case Kind::Cancelled:
        break;
    }
    return QCoreApplication::translate("SyncOutcome", "同步已取消");
}

void whenSynced(QObject *context, const QFuture<SyncResult> &sync, std::function<bool()> cancelAsked,
                std::function<void(const SyncOutcome &)> then)
{
    // Watched as a plain future: a cancelled one has no result to read.
    whenReady(context, QFuture<void>(sync), [sync, cancelAsked, then] {
        // A run that still delivered a result counts as done, even if a stop was asked for;
        // cancelAsked matters only after an error.
        SyncOutcome outcome;
        if (sync.isCanceled() || sync.resultCount() == 0)
            outcome.kind = SyncOutcome::Kind::Cancelled;
        else
            outcome.result = sync.result();
        then(outcome);
    }, [cancelAsked, then](std::exception_ptr error) {
        SyncOutcome outcome;
        outcome.cause = errorText(error);
        // The engine and its client end a cancelled run with this error.
        const bool cancelled = outcome.cause == cancelledText() || (cancelAsked && cancelAsked());
        // With no cancelAsked given, the error text alone decides.
        outcome.kind = cancelled ? SyncOutcome::Kind::Cancelled : SyncOutcome::Kind::Failed;
        then(outcome);
    });
}

void whenLastSync(QObject *context, std::function<void(const QDateTime &)> then)
{
    QFuture<QDateTime> last;
    // The call itself can throw before there is a future to watch, so this failure is caught here
    // and a later one goes to the callback below; in both cases `then` is not called.
    try {
        last = SyncService::lastSyncTime();
    } catch (const std::exception &e) { // asked of a database that is not open
        qCWarning(lcWebDav) << "last sync time not readable:" << e.what();
        return;
    }
    whenReady(context, last, then,
              [](const QString &cause) { qCWarning(lcWebDav).noquote() << "last sync time not readable:" << cause; });
}

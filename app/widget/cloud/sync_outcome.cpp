#include "widget/cloud/sync_outcome.h"

#include "sync/sync_service.h"
#include "utils/future_util.h"
#include "utils/log.h"

namespace {
constexpr int kTitlesNamed = 3;
} // namespace

QString syncSummary(const SyncResult &result)
{
    QString text = QStringLiteral("已同步: 发送 %1 篇，接收 %2 篇").arg(result.sent).arg(result.received);
    if (result.conflicts > 0) {
        QString titles = result.conflictTitles.mid(0, kTitlesNamed).join(QStringLiteral("、"));
        if (result.conflictTitles.size() > kTitlesNamed)
            titles += QStringLiteral("…");
        text += QStringLiteral("，冲突副本 %1 篇: %2").arg(result.conflicts).arg(titles);
    }
    return text;
}

QString SyncOutcome::message() const
{
    switch (kind) {
    case Kind::Done:
        return syncSummary(result);
    case Kind::Failed:
        return QStringLiteral("同步失败: ") + cause;
    case Kind::Cancelled:
        break;
    }
    return QStringLiteral("同步已取消");
}

void whenSynced(QObject *context, const QFuture<SyncResult> &sync, std::function<bool()> cancelAsked,
                std::function<void(const SyncOutcome &)> then)
{
    // Watched as a plain future: a cancelled one has no result to read.
    whenReady(context, QFuture<void>(sync), [sync, cancelAsked, then] {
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
        const bool cancelled = outcome.cause == QStringLiteral("已取消") || (cancelAsked && cancelAsked());
        outcome.kind = cancelled ? SyncOutcome::Kind::Cancelled : SyncOutcome::Kind::Failed;
        then(outcome);
    });
}

void whenLastSync(QObject *context, std::function<void(const QDateTime &)> then)
{
    QFuture<QDateTime> last;
    try {
        last = SyncService::lastSyncTime();
    } catch (const std::exception &e) { // asked of a database that is not open
        qCWarning(lcWebDav) << "last sync time not readable:" << e.what();
        return;
    }
    whenReady(context, last, then,
              [](const QString &cause) { qCWarning(lcWebDav).noquote() << "last sync time not readable:" << cause; });
}

#pragma once

#include "sync/sync_result.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <exception>
#include <functional>

class QObject;

// How one sync ended, as the WebDAV card and automatic sync tell the user.
struct SyncOutcome {
    enum class Kind { Done, Failed, Cancelled };
    Kind kind = Kind::Done;
    SyncResult result; // Done
    QString cause;     // Failed

    // "已同步: 发送 N 篇，接收 M 篇" (and the conflict copies), "同步失败: <cause>" or "同步已取消".
    QString message() const;
};

// What a sync that ended well did, in one line: at most three conflict titles are named.
QString syncSummary(const SyncResult &result);

// Calls `then` with how `sync` ended, on the GUI thread while `context` lives. `cancelAsked` is
// read then: a run the user asked to stop counts as cancelled also when it ended in an error.
void whenSynced(QObject *context, const QFuture<SyncResult> &sync, std::function<bool()> cancelAsked,
                std::function<void(const SyncOutcome &)> then);

// Calls `then` with when the last sync of the open diary ended well (invalid when none has), on
// the GUI thread while `context` lives; nothing when it cannot be read (no diary open).
void whenLastSync(QObject *context, std::function<void(const QDateTime &)> then);

#pragma once

#include "sync/sync_result.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <functional>

class DbWorker;
class NoteRepositoryImpl;
class WebDavClient;

// One sync, start to end, on the calling thread (which must not be the GUI thread: it waits for
// each request and each database job in turn). The server holds, under kRoot:
//   log/<device>/<seq>  each machine's batches of versions, numbered from 1, written once each
//   assets/<sha256>     every picture once, named by its bytes' hash
// Every object goes up under a name of its own, is moved into place without replacing anything,
// and its size is checked there before it counts as sent.
class SyncEngine {
    Q_DECLARE_TR_FUNCTIONS(SyncEngine)

public:
    static constexpr QLatin1String kRoot{"dayLume-sync/"};
    // Most versions per batch.
    static constexpr int kBatchVersions = 2000;

    using Progress = std::function<void(const QString &step, qint64 done, qint64 total)>;

    SyncEngine(WebDavClient &client, DbWorker &worker, NoteRepositoryImpl &notes, QString workDir,
               const std::atomic_bool &cancelled, Progress progress = {});

    // Throws AppError with the cause; what was taken in or sent before the failure stays done.
    SyncResult run();

private:
    struct Impl;
    WebDavClient &m_client;
    DbWorker &m_worker;
    NoteRepositoryImpl &m_notes;
    QString m_workDir;
    const std::atomic_bool &m_cancelled;
    Progress m_progress;
};

#pragma once

#include "dao/database/open_marker.h"
#include "utils/app_error.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QThread>
#include <memory>
#include <string>
#include <unordered_map>
#include <functional>
#include <vector>
#include <type_traits>

// Owns the one SQLite connection on one dedicated thread. Jobs are queued events to one object
// of that thread, so they run strictly in the order they were queued: a read sees every write
// queued before it, and the GUI thread never waits on disk.
class DbWorker {
public:
    DbWorker();
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    // Opens (creating) the file, checks it and applies the schema; completes when the connection
    // is ready. A file that is not a sound database fails with Fault::Damaged. The whole file is
    // checked only when it was not closed cleanly and no other process has it open (see
    // OpenMarker); shutdown() marks a clean close.
    QFuture<void> open(const QString &filePath, const QStringList &schema, int userVersion);
    // For a run that only reads an existing file: no check, no marker, no schema, nothing written.
    // `alone`: no other process can open the file meanwhile (the caller holds the diary alone), so
    // it is read as it is, without SQLite's lock and log files.
    QFuture<void> openToRead(const QString &filePath, bool alone);

    // Runs every queued job, closes the connection (a WAL checkpoint with a full sync when no other
    // process has the file open) and stops the thread. False when that did not happen before `deadline`; the worker must then be leaked,
    // never destroyed, since its thread still runs.
    bool shutdown(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    static constexpr int kIdleSyncMs = 800;
    // Another process with the diary open (the app beside a command-line run) may be in the middle
    // of a short write: wait this long for it rather than fail.
    static constexpr int kBusyTimeoutMs = 5000;

    template<typename F>
    auto run(F job) -> QFuture<std::invoke_result_t<F, QSqlDatabase &>>
    {
        using R = std::invoke_result_t<F, QSqlDatabase &>;
        auto promise = std::make_shared<QPromise<R>>();
        // Started now, so a waiter blocks until the job has really run.
        promise->start();
        QFuture<R> future = promise->future();
        post([this, promise, job = std::move(job)]() mutable {
            try {
                QSqlDatabase db = QSqlDatabase::database(m_connection, false);
                if constexpr (std::is_void_v<R>)
                    job(db);
                else
                    promise->addResult(job(db));
            } catch (const AppError &e) {
                promise->setException(refined(e));
            } catch (const QException &e) {
                promise->setException(e);
            } catch (const std::exception &e) {
                promise->setException(AppError(QString::fromUtf8(e.what())));
            } catch (...) {
                promise->setException(AppError(QStringLiteral("unknown database error")));
            }
            promise->finish();
            syncWhenIdle();
        });
        return future;
    }

    // Throws AppError with the driver's message and its fault when `ok` is false.
    static void check(bool ok, const class QSqlQuery &query, const char *what);

    // The connection's SQLite handle, for reads that stream rows with the C API (text straight as
    // UTF-8). Only inside a job; throws when the connection is not open.
    static struct sqlite3 *sqliteHandle(QSqlDatabase &db);

    // A statement prepared once and reused (the per-keystroke save runs the same UPDATE again and
    // again). Only for use inside a job, on the database thread.
    QSqlQuery &prepared(QSqlDatabase &db, const QString &sql);
    // The same through SQLite's C API, for the write that runs on every keystroke: QtSql binds each
    // value through a QVariant and hands SQLite UTF-16 to convert. The caller resets it after use
    // (RawStatementUse).
    struct sqlite3_stmt *rawPrepared(QSqlDatabase &db, const char *sql);
    // Throws AppError with SQLite's message and the fault of `code` (not SQLITE_OK/ROW/DONE).
    [[noreturn]] static void failRaw(struct sqlite3 *db, int code, const char *what);

    // Calls `onChange` on the database thread, every `intervalMs` while the connection is open, when
    // another connection (another process) has committed a change since the last look
    // (PRAGMA data_version, which this connection's own writes leave alone). Set up before open().
    void watchOutside(int intervalMs, std::function<void(QSqlDatabase &)> onChange)
    {
        m_outsideMs = intervalMs;
        m_onOutside = std::move(onChange);
    }

    // Copies of a table held in memory register here; a write that replaces tables wholesale (a
    // restore) calls tablesReplaced() on the database thread so they read the table again.
    void onTablesReplaced(std::function<void()> listener) { m_replacedListeners.push_back(std::move(listener)); }
    void tablesReplaced()
    {
        for (const auto &listener : m_replacedListeners)
            listener();
    }

private:
    void post(std::function<void()> task);
    // A disk error names its cause when the file system shows it (read-only, full).
    AppError refined(const AppError &error) const;
    // After every job: once the database has been idle for a moment, the commits so far are
    // synced to disk. Bursts of keystroke saves stay cheap; a pause makes them durable.
    void syncWhenIdle();
    void startWatching();
    void lookOutside();

    QThread m_thread;
    bool m_stopped = false;
    class QTimer *m_syncTimer = nullptr; // database thread only
    bool m_closed = false;               // database thread only
    QObject *m_context; // lives on m_thread; deleted there when the thread finishes
    QString m_connection;
    QString m_dir; // the database's folder, set before the first job
    std::unique_ptr<OpenMarker::Held> m_marker; // database thread only: the open file's marker
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements; // database thread only
    struct Finalize {
        void operator()(struct sqlite3_stmt *s) const;
    };
    std::unordered_map<std::string, std::unique_ptr<struct sqlite3_stmt, Finalize>> m_rawStatements; // database thread only
    std::vector<std::function<void()>> m_replacedListeners; // set up before the first job
    int m_outsideMs = 0;
    std::function<void(QSqlDatabase &)> m_onOutside; // set up before open()
    class QTimer *m_outsideTimer = nullptr;          // database thread only
    qint64 m_dataVersion = -1;                       // database thread only
};

#include "dao/database/db_worker.h"

#include "dao/database/open_marker.h"
#include "utils/log.h"
#include "utils/storage_fault.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <sqlite3.h>

DbWorker::DbWorker() : m_context(new QObject)
{
    static QAtomicInt counter;
    m_connection = QStringLiteral("tavelle-%1").arg(counter.fetchAndAddRelaxed(1));
    m_thread.setObjectName(QStringLiteral("database"));
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

DbWorker::~DbWorker()
{
    if (!m_stopped)
        shutdown();
}

bool DbWorker::shutdown(QDeadlineTimer deadline)
{
    if (m_stopped)
        return true;
    // Close the connection on its own thread after every queued job, then stop the thread from
    // inside, so no job queued earlier is skipped.
    run([this, name = m_connection](QSqlDatabase &db) {
        delete m_syncTimer;
        m_syncTimer = nullptr;
        delete m_outsideTimer;
        m_outsideTimer = nullptr;
        m_closed = true;
        m_statements.clear(); // statements go before their connection
        m_rawStatements.clear();
        if (db.isValid())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        // SQLite folds the log back and removes it only when no other process has the file open.
        if (m_marker)
            m_marker->clear();
        m_marker.reset();
        QThread::currentThread()->quit();
    });
    m_stopped = m_thread.wait(deadline);
    return m_stopped;
}

void DbWorker::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

AppError DbWorker::refined(const AppError &error) const
{
    if (error.fault() != Fault::Io || m_dir.isEmpty())
        return error;
    const Fault onDisk = fileFault(m_dir);
    return onDisk == Fault::None ? error : AppError(error.message(), onDisk);
}

void DbWorker::syncWhenIdle()
{
    if (m_closed)
        return;
    if (!m_syncTimer) {
        m_syncTimer = new QTimer(m_context);
        m_syncTimer->setSingleShot(true);
        QObject::connect(m_syncTimer, &QTimer::timeout, m_context, [name = m_connection] {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (!db.isOpen())
                return;
            // A checkpoint syncs the log first, so every commit so far survives a power cut.
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        });
    }
    m_syncTimer->start(kIdleSyncMs);
}

void DbWorker::startWatching()
{
    if (!m_onOutside || m_outsideMs <= 0 || m_outsideTimer)
        return;
    m_outsideTimer = new QTimer(m_context);
    QObject::connect(m_outsideTimer, &QTimer::timeout, m_context, [this] { lookOutside(); });
    m_outsideTimer->start(m_outsideMs);
    lookOutside(); // the starting point
}

void DbWorker::lookOutside()
{
    if (m_closed)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return;
    try {
        QSqlQuery &q = prepared(db, QStringLiteral("PRAGMA data_version"));
        check(q.exec() && q.next(), q, "data version");
        const qint64 version = q.value(0).toLongLong();
        q.finish();
        const bool changed = m_dataVersion >= 0 && version != m_dataVersion;
        m_dataVersion = version;
        if (changed) {
            qCDebug(lcDb) << "outside change = data version" << version;
            m_onOutside(db);
        }
    } catch (const std::exception &e) {
        // Looked at again on the next tick; the open pages keep what they show meanwhile.
        qCDebug(lcDb).noquote() << QStringLiteral("outside change not read: %1").arg(QString::fromUtf8(e.what()));
    }
}

QSqlQuery &DbWorker::prepared(QSqlDatabase &db, const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto query = std::make_unique<QSqlQuery>(db);
        check(query->prepare(sql), *query, "prepare");
        it = m_statements.emplace(sql, std::move(query)).first;
    }
    return *it->second;
}

void DbWorker::Finalize::operator()(sqlite3_stmt *s) const { sqlite3_finalize(s); }

sqlite3_stmt *DbWorker::rawPrepared(QSqlDatabase &db, const char *sql)
{
    auto it = m_rawStatements.find(sql);
    if (it == m_rawStatements.end()) {
        sqlite3 *handle = sqliteHandle(db);
        sqlite3_stmt *stmt = nullptr;
        if (const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
            rc != SQLITE_OK)
            failRaw(handle, rc, "prepare");
        it = m_rawStatements.emplace(sql, std::unique_ptr<sqlite3_stmt, Finalize>(stmt)).first;
    }
    return it->second.get();
}

void DbWorker::failRaw(sqlite3 *db, int code, const char *what)
{
    throw AppError(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))),
                   sqliteFault(code));
}

sqlite3 *DbWorker::sqliteHandle(QSqlDatabase &db)
{
    const QVariant v = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("the note database is not open"));
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.constData());
    if (!handle)
        throw AppError(QStringLiteral("the note database is not open"));
    return handle;
}

void DbWorker::check(bool ok, const QSqlQuery &query, const char *what)
{
    if (!ok) {
        const QSqlError error = query.lastError();
        throw AppError(QStringLiteral("%1: %2").arg(QLatin1String(what), error.text()), sqlFault(error));
    }
}

QFuture<void> DbWorker::openToRead(const QString &filePath, bool alone)
{
    m_dir = QFileInfo(filePath).absolutePath();
    return run([=, this](QSqlDatabase &) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
        if (alone) {
            const QString absolute = QFileInfo(filePath).absoluteFilePath();
            db.setDatabaseName(QStringLiteral("file:%1?immutable=1")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"))));
            options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        } else {
            // Beside another process the log is shared as with any connection; this one writes nothing.
            db.setDatabaseName(filePath);
        }
        db.setConnectOptions(options);
        if (!db.open()) {
            const QSqlError error = db.lastError();
            throw AppError(QStringLiteral("cannot open %1: %2").arg(filePath, error.text()), sqlFault(error));
        }
        qCDebug(lcDb) << "integrity check = none, read only";
    });
}

QFuture<void> DbWorker::open(const QString &filePath, const QStringList &schema, int userVersion)
{
    m_dir = QFileInfo(filePath).absolutePath();
    return run([=, this](QSqlDatabase &) {
        const QFileInfo info(filePath);
        if (info.exists() && !info.isFile())
            throw AppError(QStringLiteral("%1 is not a database file").arg(filePath), Fault::Damaged);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        const auto fail = [&](const QSqlError &error, const QString &what) {
            Fault fault = sqlFault(error);
            if (fault == Fault::None || fault == Fault::Io) {
                if (const Fault onDisk = fileFault(info.absolutePath()); onDisk != Fault::None)
                    fault = onDisk;
            }
            throw AppError(QStringLiteral("%1 %2: %3").arg(what, filePath, error.text()), fault);
        };
        if (!db.open())
            fail(db.lastError(), QStringLiteral("cannot open"));
        QSqlQuery q(db);
        // Nothing is written before the file is known to be a database. A diary closed cleanly was
        // sound when it was closed: reading the header and the schema tells a foreign, damaged or
        // cut file, and costs the same at any size. After a crash the whole file is checked, but
        // not while another process has it open: that one is no crash.
        if (info.exists() && OpenMarker::leftOpen(filePath)) {
            qCDebug(lcDb) << "integrity check = whole file, it was not closed cleanly";
            if (!q.exec(QStringLiteral("PRAGMA quick_check")))
                fail(q.lastError(), QStringLiteral("cannot check"));
            if (q.next() && q.value(0).toString() != QLatin1String("ok"))
                throw AppError(QStringLiteral("%1 failed its integrity check: %2").arg(filePath, q.value(0).toString()),
                               Fault::Damaged);
        } else {
            qCDebug(lcDb) << "integrity check = header and schema";
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                fail(q.lastError(), QStringLiteral("cannot check"));
        }
        q.finish();
        m_marker = std::make_unique<OpenMarker::Held>(filePath);
        // WAL keeps each per-keystroke commit cheap; a crash of the app still loses no commit.
        const QStringList setup = {QStringLiteral("PRAGMA journal_mode=WAL"),
                                   QStringLiteral("PRAGMA synchronous=NORMAL")};
        for (const QString &sql : setup + schema)
            if (!q.exec(sql))
                fail(q.lastError(), QStringLiteral("cannot set up"));
        // Written only when it changes: an open that only reads leaves the file as it was.
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            fail(q.lastError(), QStringLiteral("cannot set up"));
        const int current = q.value(0).toInt();
        q.finish();
        if (current != userVersion && !q.exec(QStringLiteral("PRAGMA user_version = %1").arg(userVersion)))
            fail(q.lastError(), QStringLiteral("cannot set up"));
        startWatching();
    });
}

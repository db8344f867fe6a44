#include "dao/database/db_worker.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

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
    // Close the connection on its own thread after every queued job, then stop the thread.
    run([this, name = m_connection](QSqlDatabase &db) {
        m_statements.clear(); // statements go before their connection
        if (db.isValid())
            db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }).waitForFinished();
    m_thread.quit();
    m_thread.wait();
}

void DbWorker::post(std::function<void()> task)
{
    QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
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

void DbWorker::check(bool ok, const QSqlQuery &query, const char *what)
{
    if (!ok)
        throw AppError(QStringLiteral("%1: %2").arg(QLatin1String(what), query.lastError().text()));
}

QFuture<void> DbWorker::open(const QString &filePath, const QStringList &schema, int userVersion)
{
    return run([=, this](QSqlDatabase &) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath);
        if (!db.open())
            throw AppError(QStringLiteral("cannot open %1: %2").arg(filePath, db.lastError().text()));
        QSqlQuery q(db);
        // WAL keeps each per-keystroke commit cheap; a crash of the app still loses no commit.
        const QStringList setup = {QStringLiteral("PRAGMA journal_mode=WAL"),
                                   QStringLiteral("PRAGMA synchronous=NORMAL")};
        for (const QString &sql : setup + schema)
            check(q.exec(sql), q, "schema");
        check(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(userVersion)), q, "user_version");
    });
}

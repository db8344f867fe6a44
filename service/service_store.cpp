#include "service_store.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qWarning("store: %s", qPrintable(q.lastError().text()));
    return q;
}
} // namespace

QString ServiceStore::open(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return QStringLiteral("cannot create %1").arg(dir);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("service"));
    m_db.setDatabaseName(QDir(dir).filePath(QStringLiteral("service.db")));
    if (!m_db.open())
        return m_db.lastError().text();
    const char *schema[] = {
        "CREATE TABLE IF NOT EXISTS launch (deviceId TEXT NOT NULL, platform TEXT NOT NULL, count INTEGER NOT NULL,"
        " firstAt INTEGER NOT NULL, lastAt INTEGER NOT NULL, PRIMARY KEY (deviceId, platform))",
        "CREATE TABLE IF NOT EXISTS user (userId INTEGER PRIMARY KEY AUTOINCREMENT, unionId TEXT NOT NULL UNIQUE,"
        " wxOpenId TEXT NOT NULL, nickname TEXT NOT NULL, avatarUrl TEXT NOT NULL, registerTime INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS login (signInId TEXT PRIMARY KEY, userId INTEGER NOT NULL, finishedAt INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL,"
        " description TEXT NOT NULL, sender TEXT NOT NULL, userId INTEGER NOT NULL, receivedAt INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS user_webdav (userId INTEGER PRIMARY KEY, accountIndex INTEGER NOT NULL)",
    };
    for (const char *sql : schema) {
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromLatin1(sql)))
            return q.lastError().text();
    }
    return {};
}

qint64 ServiceStore::countLaunch(const QString &deviceId, const QString &platform)
{
    run(m_db,
        QStringLiteral("INSERT INTO launch (deviceId, platform, count, firstAt, lastAt) VALUES (?, ?, 1, ?, ?)"
                       " ON CONFLICT (deviceId, platform) DO UPDATE SET count = count + 1, lastAt = excluded.lastAt"),
        {deviceId, platform, now(), now()});
    return launchCount(deviceId, platform);
}

qint64 ServiceStore::launchCount(const QString &deviceId, const QString &platform)
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT count FROM launch WHERE deviceId = ? AND platform = ?"), {deviceId, platform});
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ServiceStore::upsertUser(const QString &unionId, const QString &openId, const QString &nickname, const QString &avatarUrl)
{
    run(m_db,
        QStringLiteral("INSERT INTO user (unionId, wxOpenId, nickname, avatarUrl, registerTime) VALUES (?, ?, ?, ?, ?)"
                       " ON CONFLICT (unionId) DO UPDATE SET wxOpenId = excluded.wxOpenId, nickname = excluded.nickname,"
                       " avatarUrl = excluded.avatarUrl"),
        {unionId, openId, nickname, avatarUrl, now()});
    QSqlQuery q = run(m_db, QStringLiteral("SELECT userId FROM user WHERE unionId = ?"), {unionId});
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<QJsonObject> ServiceStore::user(qint64 userId)
{
    QSqlQuery q = run(m_db,
                      QStringLiteral("SELECT avatarUrl, userId, unionId, registerTime, nickname, wxOpenId FROM user WHERE userId = ?"),
                      {userId});
    if (!q.next())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("avatarUrl"), q.value(0).toString()},
                       {QStringLiteral("userId"), q.value(1).toLongLong()},
                       {QStringLiteral("unionId"), q.value(2).toString()},
                       {QStringLiteral("registerTime"), q.value(3).toLongLong()},
                       {QStringLiteral("nickname"), q.value(4).toString()},
                       {QStringLiteral("wxOpenId"), q.value(5).toString()}};
}

void ServiceStore::finishLogin(const QString &signInId, qint64 userId)
{
    run(m_db, QStringLiteral("INSERT OR REPLACE INTO login (signInId, userId, finishedAt) VALUES (?, ?, ?)"),
        {signInId, userId, now()});
}

std::optional<qint64> ServiceStore::loginUser(const QString &signInId)
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT userId FROM login WHERE signInId = ?"), {signInId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

qint64 ServiceStore::addFeedback(const QString &title, const QString &description, const QString &sender, qint64 userId)
{
    QSqlQuery q = run(m_db,
                      QStringLiteral("INSERT INTO feedback (title, description, sender, userId, receivedAt) VALUES (?, ?, ?, ?, ?)"),
                      {title, description, sender, userId, now()});
    return q.lastInsertId().toLongLong();
}

int ServiceStore::feedbackCount()
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT COUNT(*) FROM feedback"));
    return q.next() ? q.value(0).toInt() : 0;
}

int ServiceStore::webdavIndex(qint64 userId, int accounts)
{
    QSqlQuery q = run(m_db, QStringLiteral("SELECT accountIndex FROM user_webdav WHERE userId = ?"), {userId});
    if (q.next())
        return q.value(0).toInt() % accounts;
    QSqlQuery n = run(m_db, QStringLiteral("SELECT COUNT(*) FROM user_webdav"));
    const int index = n.next() ? n.value(0).toInt() % accounts : 0;
    run(m_db, QStringLiteral("INSERT INTO user_webdav (userId, accountIndex) VALUES (?, ?)"), {userId, index});
    return index;
}

/*
 * Keeps the service's records in one SQLite database. open() has to succeed before any other call,
 * since they all work on the connection it sets up. A sign-in moves through upsertUser(),
 * finishLogin() and loginUser() to startSession(), which replaces the sign-in row with a session
 * row in one transaction; holdsSession() later checks a token against such rows. Outside open(),
 * statements go through run(), which logs a failure and returns nothing, and the methods pass that
 * on to their callers.
 */
#include "service_store.h"

#include "session_token.h"

#include <QDateTime>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

namespace {
// Milliseconds since 1970 in UTC, the unit of every time column below.
qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

void logFailure(const QString &what)
{
    QTextStream(stderr) << "store failed: " << what << Qt::endl;
}

// The executed query, or nothing when SQLite refused it (logged).
std::optional<QSqlQuery> run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    // Values are bound by position, so their order must match the question marks in the statement.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        logFailure(q.lastError().text());
        return std::nullopt;
    }
    // The query is moved out with its result still open, placed before the first row: callers must
    // call next() before value().
    return std::optional<QSqlQuery>(std::move(q));
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    // Begins the transaction at once. When that fails m_open stays false, the destructor does
    // nothing, and the caller has to check isOpen(). Keeps a reference, so the database must
    // outlive it.
    explicit Transaction(QSqlDatabase &db) : m_db(db), m_open(db.transaction())
    {
        if (!m_open)
            logFailure(db.lastError().text());
    }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        // Cleared before the attempt, so the destructor does not roll back a second time whichever
        // way the commit ends.
        m_open = false;
        if (m_db.commit())
            return true;
        logFailure(m_db.lastError().text());
        // A commit that fails can leave SQLite's transaction open, which would block the next one.
        // The error is read first, before the rollback can replace it.
        m_db.rollback();
        return false;
    }

private:
    QSqlDatabase &m_db;
    bool m_open;
};
} // namespace

QString ServiceStore::open(const QString &dir)
{
    if (!QDir().mkpath(dir))
        return QStringLiteral("cannot create %1").arg(dir);
    // A named connection, so the default one stays free for other code.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("service"));
    m_db.setDatabaseName(QDir(dir).filePath(QStringLiteral("service.db")));
    if (!m_db.open())
        return m_db.lastError().text();
    // Runs at every start. IF NOT EXISTS leaves existing tables as they are, so a column changed
    // here does not reach a database that already has the table.
    const char *schema[] = {
        "CREATE TABLE IF NOT EXISTS launch (deviceId TEXT NOT NULL, platform TEXT NOT NULL, count INTEGER NOT NULL,"
        " firstAt INTEGER NOT NULL, lastAt INTEGER NOT NULL, PRIMARY KEY (deviceId, platform))",
        "CREATE TABLE IF NOT EXISTS user (userId INTEGER PRIMARY KEY AUTOINCREMENT, unionId TEXT NOT NULL UNIQUE,"
        " wxOpenId TEXT NOT NULL, nickname TEXT NOT NULL, avatarUrl TEXT NOT NULL, registerTime INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS login (signInId TEXT PRIMARY KEY, userId INTEGER NOT NULL, finishedAt INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS session (tokenHash TEXT PRIMARY KEY, userId INTEGER NOT NULL,"
        " createdAt INTEGER NOT NULL)",
        "CREATE INDEX IF NOT EXISTS session_user ON session (userId)",
        "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL,"
        " description TEXT NOT NULL, sender TEXT NOT NULL, userId INTEGER NOT NULL, receivedAt INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS user_webdav (userId INTEGER PRIMARY KEY, accountIndex INTEGER NOT NULL)",
    };
    for (const char *sql : schema) {
        // Uses its own query and not run(), because the error text goes back to the caller.
        QSqlQuery q(m_db);
        if (!q.exec(QString::fromLatin1(sql)))
            return q.lastError().text();
    }
    return {};
}

// The first launch inserts a row with count 1; each later one hits the primary key and adds 1,
// moving lastAt and leaving firstAt alone. The same device on two platforms has two separate
// counts.
std::optional<qint64> ServiceStore::countLaunch(const QString &deviceId, const QString &platform)
{
    if (!run(m_db,
             QStringLiteral("INSERT INTO launch (deviceId, platform, count, firstAt, lastAt) VALUES (?, ?, 1, ?, ?)"
                            " ON CONFLICT (deviceId, platform) DO UPDATE SET count = count + 1, lastAt = excluded.lastAt"),
             {deviceId, platform, now(), now()}))
        return std::nullopt;
    auto q = run(m_db, QStringLiteral("SELECT count FROM launch WHERE deviceId = ? AND platform = ?"), {deviceId, platform});
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toLongLong();
}

// The union id decides who the user is. A known one keeps its userId and registerTime while the
// open id, nickname and picture are overwritten.
std::optional<qint64> ServiceStore::upsertUser(const QString &unionId, const QString &openId, const QString &nickname,
                                               const QString &avatarUrl)
{
    if (!run(m_db,
             // WeChat leaves out the nickname or picture of some accounts: those are empty, not missing.
             QStringLiteral("INSERT INTO user (unionId, wxOpenId, nickname, avatarUrl, registerTime)"
                            " VALUES (?, ?, COALESCE(?, ''), COALESCE(?, ''), ?)"
                            " ON CONFLICT (unionId) DO UPDATE SET wxOpenId = excluded.wxOpenId, nickname = excluded.nickname,"
                            " avatarUrl = excluded.avatarUrl"),
             {unionId, openId, nickname, avatarUrl, now()}))
        return std::nullopt;
    // Read back by union id because the update path inserts no row, so a last insert id would not
    // name this user.
    auto q = run(m_db, QStringLiteral("SELECT userId FROM user WHERE unionId = ?"), {unionId});
    if (!q || !q->next()) {
        logFailure(QStringLiteral("the user just written is not there"));
        return std::nullopt;
    }
    return q->value(0).toLongLong();
}

std::optional<QJsonObject> ServiceStore::user(qint64 userId)
{
    auto q = run(m_db,
                 QStringLiteral("SELECT avatarUrl, userId, unionId, registerTime, nickname, wxOpenId FROM user WHERE userId = ?"),
                 {userId});
    if (!q)
        return std::nullopt;
    if (!q->next())
        return QJsonObject();
    // The numbers follow the column order of the SELECT above; change the two together.
    return QJsonObject{{QStringLiteral("avatarUrl"), q->value(0).toString()},
                       {QStringLiteral("userId"), q->value(1).toLongLong()},
                       {QStringLiteral("unionId"), q->value(2).toString()},
                       {QStringLiteral("registerTime"), q->value(3).toLongLong()},
                       {QStringLiteral("nickname"), q->value(4).toString()},
                       {QStringLiteral("wxOpenId"), q->value(5).toString()}};
}

// Finishing the same sign-in id again replaces the earlier row, so the latest user counts.
bool ServiceStore::finishLogin(const QString &signInId, qint64 userId)
{
    return run(m_db, QStringLiteral("INSERT OR REPLACE INTO login (signInId, userId, finishedAt) VALUES (?, ?, ?)"),
               {signInId, userId, now()})
        .has_value();
}

std::optional<qint64> ServiceStore::loginUser(const QString &signInId)
{
    auto q = run(m_db, QStringLiteral("SELECT userId FROM login WHERE signInId = ?"), {signInId});
    if (!q)
        return std::nullopt;
    return q->next() ? q->value(0).toLongLong() : 0;
}

std::optional<QString> ServiceStore::startSession(const QString &signInId, qint64 userId)
{
    Transaction t(m_db);
    if (!t.isOpen())
        return std::nullopt;
    const QString token = session_token::create();
    // The three steps run in order and stop at the first failure. If the delete fails, for
    // example, leaving the function rolls the new session back, and the sign-in can still be
    // collected later.
    if (!run(m_db, QStringLiteral("INSERT INTO session (tokenHash, userId, createdAt) VALUES (?, ?, ?)"),
             {QString::fromLatin1(session_token::hash(token)), userId, now()}) ||
        !run(m_db, QStringLiteral("DELETE FROM login WHERE signInId = ?"), {signInId}) || !t.commit())
        return std::nullopt;
    return token;
}

std::optional<bool> ServiceStore::holdsSession(qint64 userId, const QString &token)
{
    // Read this user's hashes and compare each in constant time rather than looking the hash up.
    const QByteArray presented = session_token::hash(token);
    auto q = run(m_db, QStringLiteral("SELECT tokenHash FROM session WHERE userId = ?"), {userId});
    if (!q)
        return std::nullopt;
    bool held = false;
    // Goes through all rows without stopping at a match, so the time does not tell which session
    // matched.
    while (q->next())
        held |= session_token::sameHash(q->value(0).toString().toLatin1(), presented);
    // An empty token has a hash like any other text, so it is ruled out here explicitly.
    return held && !token.isEmpty();
}

std::optional<qint64> ServiceStore::addFeedback(const QString &title, const QString &description, const QString &sender,
                                                qint64 userId)
{
    auto q = run(m_db,
                 QStringLiteral("INSERT INTO feedback (title, description, sender, userId, receivedAt) VALUES (?, ?, ?, ?, ?)"),
                 {title, description, sender, userId, now()});
    if (!q)
        return std::nullopt;
    return q->lastInsertId().toLongLong();
}

// Hands accounts out in turn: with three accounts, the first four users get 0, 1, 2 and 0. The
// count must be above zero.
std::optional<int> ServiceStore::webdavIndex(qint64 userId, int accounts)
{
    auto q = run(m_db, QStringLiteral("SELECT accountIndex FROM user_webdav WHERE userId = ?"), {userId});
    if (!q)
        return std::nullopt;
    // The list may have shrunk since the index was stored: a stored 4 with three accounts gives 1.
    // The row itself is not changed, so 4 applies again once the list is long enough.
    if (q->next())
        return q->value(0).toInt() % accounts;
    auto n = run(m_db, QStringLiteral("SELECT COUNT(*) FROM user_webdav"));
    if (!n || !n->next())
        return std::nullopt;
    const int index = n->value(0).toInt() % accounts;
    if (!run(m_db, QStringLiteral("INSERT INTO user_webdav (userId, accountIndex) VALUES (?, ?)"), {userId, index}))
        return std::nullopt;
    return index;
}

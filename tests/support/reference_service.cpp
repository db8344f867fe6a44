#include "support/reference_service.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

// Standard error has to stay a channel of its own: log() reads nothing else, and start() finds the
// port there.
ReferenceService::ReferenceService() { m_process.setProcessChannelMode(QProcess::SeparateChannels); }

ReferenceService::~ReferenceService() { stop(); }

QString ReferenceService::binary()
{
    // With the variable unset the path becomes "/service/tavelle-service", and start() then
    // reports that it cannot start that path.
    return qEnvironmentVariable("TAVELLE_BINARY_DIR") + QStringLiteral("/service/tavelle-service");
}

QString ReferenceService::start(const QJsonObject &config)
{
    const QString configPath = m_dir.path() + QStringLiteral("/service.json");
    QFile f(configPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(config).toJson()) < 0)
        return QStringLiteral("cannot write the service config");
    // Closing flushes the buffered text, so the child finds the whole config when it opens the
    // file.
    f.close();
    // Port 0 asks the system for a free port, which lets several services run side by side. The
    // number is known only once the service prints it.
    m_process.start(binary(), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"),
                               dataDir(), QStringLiteral("--config"), configPath});
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("cannot start %1: %2").arg(binary(), m_process.errorString());
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // At most 100 rounds of up to 100 ms each, so about ten seconds in total before giving up.
    for (int i = 0; i < 100; ++i) {
        const QRegularExpressionMatch m = listening.match(log());
        if (m.hasMatch()) {
            m_baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(m.captured(1));
            return {};
        }
        if (m_process.state() == QProcess::NotRunning)
            return QStringLiteral("the service ended: %1").arg(log());
        // Besides pausing, this call lets QProcess take in the child's output without a running
        // event loop; log() picks it up in the next round.
        m_process.waitForReadyRead(100);
    }
    return QStringLiteral("the service did not start listening: %1").arg(log());
}

void ReferenceService::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString ReferenceService::log()
{
    // Reading empties QProcess's buffer, so the text is added to m_log. Each call therefore
    // returns the log from its beginning, including what start() already read.
    m_log += QString::fromUtf8(m_process.readAllStandardError());
    return m_log;
}

QList<QVariantMap> ReferenceService::rows(const QString &sql) const
{
    QList<QVariantMap> out;
    // A fresh name keeps this connection apart from the default one and any other that is open;
    // addDatabase() would replace a connection of the same name.
    const QString name = QUuid::createUuid().toString();
    {
        // The handle and the query live in this inner block because both must be gone before
        // removeDatabase(), which otherwise warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataDir() + QStringLiteral("/service.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // A failed open or query gives an empty list, the same as a query without rows. Use exec()
        // where the error text matters.
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql)) {
                while (q.next()) {
                    QVariantMap row;
                    for (int i = 0; i < q.record().count(); ++i)
                        row.insert(q.record().fieldName(i), q.value(i));
                    out.append(row);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QString ReferenceService::exec(const QString &sql) const
{
    QString error;
    const QString name = QUuid::createUuid().toString();
    {
        // Same scoping as in rows(), but without the read-only option, since these statements may
        // write.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dataDir() + QStringLiteral("/service.db"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(sql))
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

WechatStandIn::WechatStandIn()
{
    const auto json = [](int status, const QJsonObject &o) {
        LocalHttpServer::Response r;
        r.status = status;
        r.headers.append(qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
        r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
        return r;
    };
    // Both routes look in the maps when a request arrives, so codes can be registered after
    // construction. The json helper is captured by copy because it is a local of the constructor.
    m_server.route("GET", QStringLiteral("/sns/oauth2/access_token"), [this, json](const LocalHttpServer::Request &req) {
        const QUrlQuery q(req.query);
        const QString code = q.queryItemValue(QStringLiteral("code"));
        // Errors go out with status 200 and an "errcode" in the body, so a client has to inspect
        // the body to notice them.
        if (!m_codes.contains(code) || q.queryItemValue(QStringLiteral("grant_type")) != QLatin1String("authorization_code"))
            return json(200, {{QStringLiteral("errcode"), 40029}, {QStringLiteral("errmsg"), QStringLiteral("invalid code")}});
        const QJsonObject profile = m_codes.take(code); // codes work once
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Unlike the code, the token is not used up: the profile route only reads this map, so it
        // can be asked repeatedly.
        m_tokens.insert(token, profile);
        return json(200, {{QStringLiteral("access_token"), token},
                          {QStringLiteral("expires_in"), 7200},
                          {QStringLiteral("openid"), profile.value(QLatin1String("openid"))},
                          {QStringLiteral("scope"), QStringLiteral("snsapi_login")},
                          {QStringLiteral("unionid"), profile.value(QLatin1String("unionid"))}});
    });
    m_server.route("GET", QStringLiteral("/sns/userinfo"), [this, json](const LocalHttpServer::Request &req) {
        const QString token = QUrlQuery(req.query).queryItemValue(QStringLiteral("access_token"));
        if (!m_tokens.contains(token))
            return json(200, {{QStringLiteral("errcode"), 40001}, {QStringLiteral("errmsg"), QStringLiteral("invalid token")}});
        return json(200, m_tokens.value(token));
    });
}

void WechatStandIn::addCode(const QString &code, const QString &openId, const QString &unionId,
                            const QString &nickname, const QString &avatarUrl)
{
    m_codes.insert(code, {{QStringLiteral("openid"), openId},
                          {QStringLiteral("unionid"), unionId},
                          {QStringLiteral("nickname"), nickname},
                          {QStringLiteral("headimgurl"), avatarUrl}});
}

int followWechatRedirect(const QString &redirectUri, const QString &code)
{
    QNetworkAccessManager network;
    QUrl url(redirectUri);
    // Replaces any query the redirect address already had. The state is the fixed text "STATE",
    // whatever the authorisation address carried.
    url.setQuery(QStringLiteral("code=%1&state=STATE").arg(code));
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 20 seconds if no reply came; the status attribute is then unset and the
    // function returns 0. With the loop as context, the timer cannot fire after the loop is gone.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

QString redirectUriOf(const QUrl &authorisationUrl)
{
    return QUrlQuery(authorisationUrl).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
}

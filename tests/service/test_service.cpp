#include "support/reference_service.h"
#include "utils/encrypt_util.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTest>
#include <QTimer>

// The reference service as a user runs it, spoken to over HTTP.
class TestService : public QObject {
    Q_OBJECT
    ReferenceService service;
    WechatStandIn wechat;
    QNetworkAccessManager network;
    const QByteArray sign = "0123456789abcdef0123456789abcdef";

    struct Reply {
        int status = 0;
        QJsonObject body;
        QByteArray raw;
    };
    Reply call(const QByteArray &verb, const QString &path, const QByteArray &signHeader, const QByteArray &body = {})
    {
        QNetworkRequest req(QUrl(service.baseUrl() + path));
        if (!signHeader.isNull())
            req.setRawHeader("sign", signHeader);
        req.setRawHeader("version", "962");
        if (verb == "POST")
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = verb == "POST" ? network.post(req, body) : network.get(req);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.raw = reply->readAll();
        r.body = QJsonDocument::fromJson(r.raw).object();
        delete reply;
        return r;
    }

private slots:
    void initTestCase()
    {
        const QString error = service.start(
            {{"sign", QString::fromLatin1(sign)},
             {"wechat", QJsonObject{{"appId", "wx0123456789abcdef"}, {"secret", "s"}, {"apiBase", wechat.apiBase()}}},
             {"webdavAccounts", QJsonArray{QJsonObject{{"url", "https://dav.example/dav/"}, {"account", "ann@example"}, {"password", " pa55 wörd"}}}}});
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void helpListsTheSettings()
    {
        QProcess p;
        p.start(ReferenceService::binary(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(10000));
        const QString help = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *word : {"--listen", "--data", "--config", "\"sign\"", "\"appId\"", "\"secret\"", "\"apiBase\"", "\"webdavAccounts\""})
            QVERIFY2(help.contains(QLatin1String(word)), word);
    }

    void badCommandLinesFailWithAReason_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no data folder") << QStringList{"--listen", "127.0.0.1:0"};
        QTest::newRow("listen without port") << QStringList{"--listen", "127.0.0.1", "--data", "x"};
        QTest::newRow("missing config file") << QStringList{"--data", "x", "--config", "/nonexistent/c.json"};
    }
    void badCommandLinesFailWithAReason()
    {
        QFETCH(QStringList, args);
        QProcess p;
        p.setWorkingDirectory(QDir::tempPath());
        p.start(ReferenceService::binary(), args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().startsWith("tavelle-service: "));
    }

    void requestsWithoutTheRightSignAreRefused_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("signHeader");
        QTest::newRow("launch, no sign") << QByteArray("GET") << "statistics/launch?deviceId=d&platform=Linux" << QByteArray();
        QTest::newRow("launch, wrong sign") << QByteArray("GET") << "statistics/launch?deviceId=d&platform=Linux" << QByteArray("x");
        QTest::newRow("config") << QByteArray("GET") << "cloudControllerV2/getCloudConfig?userId=1" << QByteArray("x");
        QTest::newRow("feedback") << QByteArray("POST") << "feedback/feedbackv1" << QByteArray();
        QTest::newRow("check") << QByteArray("GET") << "wechat/check/0e2d8d1e-8a43-4d0b-9d59-0c44e1a1d7a1" << QByteArray("x");
    }
    void requestsWithoutTheRightSignAreRefused()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, signHeader);
        const Reply r = call(verb, path, signHeader, R"({"title":"t","description":"d","sender":"s","userId":1})");
        QCOMPARE(r.status, 401);
        QCOMPARE(r.body.value("status").toInt(), 401);
        QVERIFY(r.body.contains("data") && r.body.value("data").isNull());
        QCOMPARE(service.rows("SELECT * FROM feedback").size(), 0);
    }

    void launchesAreCountedPerDeviceAndPlatform()
    {
        for (int i = 0; i < 2; ++i)
            QCOMPARE(call("GET", "statistics/launch?deviceId=dev-1&platform=Linux", sign).body.value("status").toInt(), 200);
        call("GET", "statistics/launch?deviceId=dev-1&platform=MacOS", sign);
        call("GET", "statistics/launch?deviceId=dev-2&platform=Linux", sign);
        const auto rows = service.rows("SELECT deviceId, platform, count FROM launch ORDER BY deviceId, platform");
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].value("count").toInt(), 2);
        QCOMPARE(rows[1].value("platform").toString(), QStringLiteral("MacOS"));
        QCOMPARE(rows[1].value("count").toInt(), 1);
        QCOMPARE(call("GET", "statistics/launch?platform=Linux", sign).body.value("status").toInt(), 400);
    }

    void signInFinishesThroughWechatAndHandsOutTheScrambledAccount()
    {
        const QString id = QStringLiteral("5b1c6a38-0f0e-4a3e-a5d4-2f1d1b6c9e01");
        QCOMPARE(call("GET", "wechat/check/" + id, sign).body.value("status").toInt(), 202);

        wechat.addCode("code-1", "open-1", "union-1", "小明", "http://127.0.0.1:1/a.png");
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/" + id, "code-1"), 200);
        const Reply done = call("GET", "wechat/check/" + id, sign);
        QCOMPARE(done.body.value("status").toInt(), 200);
        const QJsonObject user = done.body.value("data").toObject();
        QCOMPARE(user.value("nickname").toString(), QStringLiteral("小明"));
        QCOMPARE(user.value("unionId").toString(), QStringLiteral("union-1"));
        QCOMPARE(user.value("wxOpenId").toString(), QStringLiteral("open-1"));
        QVERIFY(user.value("registerTime").toInteger() > 1600000000000);
        const qint64 userId = user.value("userId").toInteger();

        const Reply config = call("GET", QStringLiteral("cloudControllerV2/getCloudConfig?userId=%1").arg(userId), sign);
        QCOMPARE(config.body.value("status").toInt(), 200);
        const QJsonObject dav = config.body.value("data").toObject();
        QCOMPARE(dav.value("account").toString(), QStringLiteral("ann@example"));
        QVERIFY(!config.raw.contains("pa55"));
        QCOMPARE(EncryptUtil::xorBase64Decode(dav.value("password").toString(), "ann@example"), QStringLiteral(" pa55 wörd"));
        QCOMPARE(call("GET", "cloudControllerV2/getCloudConfig?userId=999", sign).body.value("status").toInt(), 404);

        // A used code, a code WeChat does not know, and an id that is no sign-in id.
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/" + id, "code-1"), 502);
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/'%20OR%201=1", "code-2"), 400);
        // The log names method, path and status, never the code.
        QTRY_VERIFY(service.log().contains("GET /wechat/login/" + id + " 200"));
        QVERIFY(!service.log().contains("code-1"));
    }

    void feedbackIsStored()
    {
        const Reply r = call("POST", "feedback/feedbackv1", sign,
                             R"({"title":"云同步","description":"很好","sender":"me@example","userId":7})");
        QCOMPARE(r.body.value("status").toInt(), 200);
        const auto rows = service.rows("SELECT title, description, sender, userId FROM feedback");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("title").toString(), QStringLiteral("云同步"));
        QCOMPARE(rows[0].value("userId").toInt(), 7);
        QCOMPARE(call("POST", "feedback/feedbackv1", sign, "not json").body.value("status").toInt(), 400);
        QCOMPARE(call("GET", "no/such/thing", sign).status, 404);
    }
};

QTEST_GUILESS_MAIN(TestService)
#include "test_service.moc"

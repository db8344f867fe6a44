/*
 * Checks the HTTP client and what is built on it: launch reports, feedback and the password
 * scrambling. Simple answers come from a local HTTP server, the launch report runs against the
 * reference service, and its rows are read back from the database. AppConfig is shared by the
 * tests and takes its values from a file and environment variables, so a test that changes either
 * must reload it and put it back. Failures travel as exceptions inside futures, which a helper
 * turns into text for comparison.
 */
#include "app_proxy/app_network.h"
#include "config/app_config.h"
#include "dao/deva_diru.h"
#include "network/feedback/feedback_api.h"
#include "network/report_util.h"
#include "network/statistics/statistics_api.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/local_http_server.h"
#include "support/reference_service.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/encrypt_util.h"
#include "utils/platform_util.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The service client: headers, the code rules, failures, time-outs and the launch report.
class TestAppNetwork : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // One server serves the whole class, so its list of requests grows from row to row.
    LocalHttpServer http;

    // The reload has to follow the environment change, because the configuration object is already
    // loaded and shared.
    static void useService(const QString &url)
    {
        qputenv("TAVELLE_SERVICE_URL", url.toUtf8());
        AppConfig::reload();
    }
    // Waits for the future and returns the text of its exception; an empty result means the
    // request succeeded.
    static QString failureOf(QFuture<NetWorkResp> f)
    {
        try {
            awaitFuture(f);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        FakePlatform::install();
        // A one-second time-out keeps the silent-server case short.
        writeFile(dir.filePath("config.json"), R"({"requestTimeoutSeconds": 1})");
        qputenv("TAVELLE_CONFIG", dir.filePath("config.json").toUtf8());
        // The home folder is set before the store opens, so its data lands in the temporary
        // folder.
        DevaDiru::instance().setHome(dir.filePath("home"));
        awaitFuture(DevaDiru::instance().open());
    }
    // The temporary folder is deleted with the test object, later than this, so the store is
    // closed while its files still exist.
    void cleanupTestCase() { DevaDiru::instance().close(); }

    void platformNameIsLinux() { QCOMPARE(PlatformUtil::getPlatform(), QStringLiteral("Linux")); }

    void answersFollowTheCodeRules_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // code is what the body says and stateCode is the HTTP status. Without a JSON object to
        // read a status from, code depends on the method: 0 for GET, 200 for POST.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("stateCode");
        QTest::newRow("GET plain text") << false << QByteArray("text/plain") << QByteArray("ok") << 0 << 200;
        QTest::newRow("POST plain text") << true << QByteArray("text/plain") << QByteArray("ok") << 200 << 200;
        // A status of 500 in the body is still a successful call: it is returned in code and does
        // not fail the future.
        QTest::newRow("GET status 500 in body") << false << QByteArray("application/json") << QByteArray(R"({"status":500,"data":null})") << 500 << 200;
        QTest::newRow("POST status 200 in body") << true << QByteArray("application/json") << QByteArray(R"({"status":200,"data":{}})") << 200 << 200;
        QTest::newRow("GET JSON array") << false << QByteArray("application/json") << QByteArray("[1]") << 0 << 200;
    }
    void answersFollowTheCodeRules()
    {
        QFETCH(bool, post);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(int, stateCode);
        // Rows reuse the path /x, so each sets its own answer before sending its request.
        http.route(post ? "POST" : "GET", "/x", LocalHttpServer::Response{200, {{"Content-Type", contentType}}, body});
        const QString url = http.baseUrl() + "/x";
        const NetWorkResp r = awaitFuture(post ? AppNetwork::post(url, {{"a", 1}}) : AppNetwork::get(url));
        QCOMPARE(r.code, code);
        QCOMPARE(r.stateCode, stateCode);
        QCOMPARE(r.msg, QStringLiteral("OK"));
        // Takes the newest request, since earlier rows have left theirs in the list.
        const auto sent = http.requests().last();
        QCOMPARE(sent.header("sign"), AppConfig::instance().sign.toUtf8());
        QCOMPARE(sent.header("version"), QByteArray("962"));
        if (post) {
            QCOMPARE(sent.body, QByteArray(R"({"a":1})"));
            QVERIFY(sent.header("Content-Type").startsWith("application/json"));
        }
    }

    void badAnswersFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // This body would be acceptable on its own, so the failure has to come from the HTTP
        // status. The rows after it arrive with 200 and have to fail on their content.
        QTest::newRow("HTTP 404") << 404 << QByteArray(R"({"status":404})");
        QTest::newRow("JSON that does not parse") << 200 << QByteArray("{oops");
        QTest::newRow("status missing") << 200 << QByteArray(R"({"data":1})");
        QTest::newRow("status not an integer") << 200 << QByteArray(R"({"status":"200"})");
    }
    void badAnswersFail()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        http.route("GET", "/bad", LocalHttpServer::Response{status, {{"Content-Type", "application/json"}}, body});
        QVERIFY(!failureOf(AppNetwork::get(http.baseUrl() + "/bad")).isEmpty());
    }

    void aSilentServiceTimesOut()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QElapsedTimer t;
        t.start();
        // The connection itself succeeds, so only the client's own time-out can end the wait: one
        // second from the configuration, with the 5000 ms check below leaving room for a slow
        // machine.
        const QString error = failureOf(AppNetwork::get(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort())));
        QCOMPARE(error, QStringLiteral("请求超时"));
        QVERIFY(t.elapsed() < 5000);
        // Nothing is expected to listen on port 1, so this covers a refused connection, which must
        // also arrive as a failed future.
        QCOMPARE(failureOf(AppNetwork::get(QStringLiteral("http://127.0.0.1:1/x"))).isEmpty(), false);
    }

    void launchReportReachesTheServiceOncePerCallWithHeaders()
    {
        ReferenceService service;
        // start() returns an error text, empty on success. The service is given the client's own
        // sign, so the requests are accepted at first.
        QVERIFY2(service.start({{"sign", AppConfig::instance().sign}}).isEmpty(), qPrintable(service.log()));
        useService(service.baseUrl());
        const QString id = DevaDiru::instance().getDeviceId();
        QCOMPARE(awaitFuture(ReportUtil::reportLaunch(id)), true);
        QCOMPARE(awaitFuture(ReportUtil::reportLaunch(id)), true);
        auto rows = service.rows("SELECT deviceId, platform, count FROM launch");
        // Two reports from one device leave one row with a count of 2, not two rows.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("deviceId").toString(), id);
        QCOMPARE(rows[0].value("platform").toString(), QStringLiteral("Linux"));
        QCOMPARE(rows[0].value("count").toInt(), 2);

        // Turned off on the settings page: nothing leaves the machine.
        ReportUtil::setLaunchReportEnabled(false);
        QCOMPARE(awaitFuture(ReportUtil::reportLaunch(id)), false);
        // The switch is shared by the process, so it is turned on again before later reports; the
        // count must still be 2.
        ReportUtil::setLaunchReportEnabled(true);
        QCOMPARE(service.rows("SELECT count FROM launch")[0].value("count").toInt(), 2);

        // A wrong sign is refused with 401; the client turns that into a failure.
        writeFile(dir.filePath("config.json"), R"({"requestTimeoutSeconds": 1, "sign": "ffffffffffffffffffffffffffffffff"})");
        // Only the file changed, so the service address in the environment stays in force and the
        // next request reaches the same service with the wrong sign.
        AppConfig::reload();
        // The API call itself fails with the status, whereas ReportUtil swallows the failure and
        // answers false, so a refused report cannot disturb its caller.
        QVERIFY(failureOf(StatisticsApi::reportLaunch(id)).contains("401"));
        QCOMPARE(awaitFuture(ReportUtil::reportLaunch(id)), false);
        // The file is rewritten first because useService() reloads it; later tests then get the
        // original sign back.
        writeFile(dir.filePath("config.json"), R"({"requestTimeoutSeconds": 1})");
        useService(QString());
    }

    void offlineByDefaultSendsNothing()
    {
        qunsetenv("TAVELLE_SERVICE_URL");
        AppConfig::reload();
        QVERIFY(!AppConfig::instance().hasService());
        QCOMPARE(awaitFuture(ReportUtil::reportLaunch(DevaDiru::instance().getDeviceId())), false);
        // sendFeedback() throws from the call itself and not through a future, so nothing is
        // awaited here.
        QVERIFY_THROWS_EXCEPTION(AppError, FeedbackApi::sendFeedback({}));
    }

    void passwordScrambling_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("key");
        QTest::newRow("ascii") << "secret-123" << "alice";
        // The position of a character enters the XOR, and this row carries positions past 255,
        // where encoding and decoding must still agree.
        QTest::newRow("longer than 256 units") << QString(300, QLatin1Char('p')) << "k";
        QTest::newRow("non-ascii") << QStringLiteral("密码ü") << "bob@example";
    }
    void passwordScrambling()
    {
        QFETCH(QString, password);
        QFETCH(QString, key);
        const QString sent = EncryptUtil::xorBase64Encode(password, key);
        QCOMPARE(EncryptUtil::xorBase64Decode(sent, key), password);
        // XOR with the same key and position undoes itself, so applying xorCode twice gives the
        // password back.
        QCOMPARE(EncryptUtil::xorCode(EncryptUtil::xorCode(password, key), key), password);
    }
    void scramblingByHand()
    {
        // "ab" ^ "k": 'a'^'k'^0 = 0x0a, 'b'^'k'^1 = 0x08
        QCOMPARE(EncryptUtil::xorCode("ab", "k"), QString(QChar(0x0a)) + QChar(0x08));
        QCOMPARE(EncryptUtil::decodeBase64("5a+G"), QStringLiteral("密"));
        // An empty key offers nothing to XOR with and is refused, as is text with characters
        // outside the Base64 alphabet.
        QVERIFY_THROWS_EXCEPTION(AppError, EncryptUtil::xorCode("x", ""));
        QVERIFY_THROWS_EXCEPTION(AppError, EncryptUtil::decodeBase64("@@@"));
        QVERIFY_THROWS_EXCEPTION(AppError, EncryptUtil::decodeBase64("/w==")); // 0xFF is no UTF-8
    }
};

QTEST_MAIN(TestAppNetwork)
#include "test_app_network.moc"

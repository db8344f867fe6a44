/*
 * Sends HTTP requests to a running reference service and checks its answers, its database rows and
 * its log. The service is configured to use a WeChat API under the test's control, which knows the
 * codes and profiles that the tests add. Most requests go through call(); the ones about size
 * limits write raw bytes to a socket, because they must stop after the head. All tests share one
 * service and its database, and Qt Test runs them in the order they are declared, so several row
 * counts depend on what earlier tests stored.
 */
#include "support/fixture_files.h"
#include "support/reference_service.h"
#include "utils/encrypt_util.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUuid>

// The reference service as a user runs it, spoken to over HTTP.
class TestService : public QObject {
    Q_OBJECT
    ReferenceService service;
    WechatStandIn wechat;
    QNetworkAccessManager network;
    // Goes both into the service's configuration and into the requests' sign header; the two must
    // match for a request to be let in.
    const QByteArray sign = "0123456789abcdef0123456789abcdef";

    // `status` is the HTTP status, while the JSON body carries a status of its own. Tests compare
    // one or the other, or both, so the two must not be mixed up.
    struct Reply {
        int status = 0;
        QJsonObject body;
        QByteArray raw;
    };
    // Null and empty differ here: a null `signHeader` or `token` leaves the header out, an empty
    // one that is not null would send it without a value. `body` is used by POST alone, so a GET
    // may be given one without effect.
    Reply call(const QByteArray &verb, const QString &path, const QByteArray &signHeader, const QByteArray &body = {},
               const QByteArray &token = {})
    {
        QNetworkRequest req(QUrl(service.baseUrl() + path));
        if (!signHeader.isNull())
            req.setRawHeader("sign", signHeader);
        if (!token.isNull())
            req.setRawHeader("X-Tavelle-Token", token);
        req.setRawHeader("version", "962");
        if (verb == "POST")
            req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = verb == "POST" ? network.post(req, body) : network.get(req);
        // The nested loop makes the call synchronous. After ten seconds without an answer the
        // timer ends it as well; the status attribute is then not set, so `status` is 0 and the
        // caller's comparison fails instead of the test hanging. The timer is bound to `loop`, so
        // it does nothing once that is gone.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Reply r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.raw = reply->readAll();
        // Text that is not a JSON object gives an empty object here, whose "status" reads as 0;
        // `raw` keeps the bytes for comparisons that need the exact answer.
        r.body = QJsonDocument::fromJson(r.raw).object();
        delete reply;
        return r;
    }

    // A failed sign-in is returned as this default: user id 0 and an empty token.
    struct SignedIn {
        qint64 userId = 0;
        QByteArray token;
    };
    QList<SignedIn> users;
    // A WeChat user who signs in through the browser; the app's first check collects the session.
    SignedIn signIn(const QString &code, const QString &unionId)
    {
        // A new id for each sign-in keeps the check below from collecting someone else's session.
        // The order matters: the redirect has to finish before the check, and that one check is
        // the one that gets the token.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        wechat.addCode(code, "open-" + unionId, unionId, unionId, "http://127.0.0.1:1/a.png");
        if (followWechatRedirect(service.baseUrl() + "wechat/login/" + id, code) != 200)
            return {};
        const QJsonObject data = call("GET", "wechat/check/" + id, sign).body.value("data").toObject();
        return {data.value("userId").toInteger(), data.value("token").toString().toLatin1()};
    }
    QString cloudConfig(qint64 userId) { return QStringLiteral("cloudControllerV2/getCloudConfig?userId=%1").arg(userId); }

    // Writes `bytes` and reads one whole answer; its HTTP status, 0 when none came.
    static int rawAnswer(QTcpSocket &socket, const QByteArray &bytes)
    {
        // Assumes one request in flight at a time: whatever is read beyond the first answer is
        // dropped with the local buffer.
        socket.write(bytes);
        QByteArray got;
        QElapsedTimer waited;
        waited.start();
        qsizetype headEnd = -1;
        qint64 length = 0;
        while (waited.elapsed() < 10000) {
            // The head is parsed once, when its closing blank line has come in. The 15 skipped
            // characters are "content-length:"; an answer without that header counts as having no
            // body.
            if (headEnd < 0 && (headEnd = got.indexOf("\r\n\r\n")) >= 0) {
                for (const QByteArray &line : got.left(headEnd).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
            }
            // The 4 is the blank line's "\r\n\r\n". With `headEnd` at 100 and a length of 20, the
            // answer is whole at 124 bytes. Completeness is tested before waiting again, so an
            // answer followed at once by a close is still returned. The status digits start at
            // offset 9, after "HTTP/1.1 ".
            if (headEnd >= 0 && got.size() >= headEnd + 4 + length)
                return got.startsWith("HTTP/1.1 ") ? got.mid(9, 3).toInt() : 0;
            // A quiet 200 ms is no failure while the connection stands; the loop ends early only
            // when nothing came and the socket is no longer connected.
            if (socket.waitForReadyRead(200))
                got += socket.readAll();
            else if (socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        // The password starts with a space and holds a letter outside ASCII, so the sign-in test,
        // which decodes it again, would notice trimming or a wrong text encoding.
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
        // Two rows name the relative data folder "x"; with the temporary folder as working
        // directory, anything made there stays out of the folder the tests run in.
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
        // The id is a well-formed UUID, so the sign is the one thing wrong with this request.
        QTest::newRow("check") << QByteArray("GET") << "wechat/check/0e2d8d1e-8a43-4d0b-9d59-0c44e1a1d7a1" << QByteArray("x");
    }
    void requestsWithoutTheRightSignAreRefused()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, signHeader);
        // The body is complete feedback, so for the POST row the absent sign is the only ground
        // for refusal.
        const Reply r = call(verb, path, signHeader, R"({"title":"t","description":"d","sender":"s","userId":1})");
        QCOMPARE(r.status, 401);
        QCOMPARE(r.body.value("status").toInt(), 401);
        QVERIFY(r.body.contains("data") && r.body.value("data").isNull());
        // Counts the whole table, so this test has to come before the ones that store feedback.
        QCOMPARE(service.rows("SELECT * FROM feedback").size(), 0);
    }

    void launchesAreCountedPerDeviceAndPlatform()
    {
        for (int i = 0; i < 2; ++i)
            QCOMPARE(call("GET", "statistics/launch?deviceId=dev-1&platform=Linux", sign).body.value("status").toInt(), 200);
        call("GET", "statistics/launch?deviceId=dev-1&platform=MacOS", sign);
        call("GET", "statistics/launch?deviceId=dev-2&platform=Linux", sign);
        // The two equal launches must share a row, giving dev-1/Linux 2, dev-1/MacOS 1 and
        // dev-2/Linux 1. A total of three also shows that the launches refused in the previous
        // test, for device "d", left no row.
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
        // The bound is a moment in 2020 in milliseconds; a time given in seconds would be a
        // thousand times too small and fail.
        QVERIFY(user.value("registerTime").toInteger() > 1600000000000);
        const qint64 userId = user.value("userId").toInteger();
        const QByteArray token = user.value("token").toString().toLatin1();
        // Base64 carries 6 bits a character, so 256 bits need 43 characters without padding.
        QVERIFY(token.size() >= 43); // 256 random bits
        // The token goes out once: a later check of the same id learns nothing.
        const Reply again = call("GET", "wechat/check/" + id, sign);
        QCOMPARE(again.body.value("status").toInt(), 202);
        QVERIFY(!again.raw.contains(token));
        // The service keeps only the token's hash.
        const auto sessions = service.rows("SELECT * FROM session");
        // Exactly one row is expected, so no earlier test may have completed a sign-in.
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions[0].value("tokenHash").toByteArray(), QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex());
        QVERIFY(!readFile(service.dataDir() + "/service.db").contains(token));

        const Reply config = call("GET", cloudConfig(userId), sign, {}, token);
        QCOMPARE(config.body.value("status").toInt(), 200);
        const QJsonObject dav = config.body.value("data").toObject();
        QCOMPARE(dav.value("account").toString(), QStringLiteral("ann@example"));
        QVERIFY(!config.raw.contains("pa55"));
        QCOMPARE(EncryptUtil::xorBase64Decode(dav.value("password").toString(), "ann@example"), QStringLiteral(" pa55 wörd"));
        // The token is valid but user 999 does not exist, which must give 404 and not someone's
        // configuration.
        QCOMPARE(call("GET", cloudConfig(999), sign, {}, token).body.value("status").toInt(), 404);

        // A used code, a code WeChat does not know, and an id that is no sign-in id.
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/" + id, "code-1"), 502);
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/'%20OR%201=1", "code-2"), 400);
        // The log names method, path and status, never the code.
        QTRY_VERIFY(service.log().contains("GET /wechat/login/" + id + " 200"));
        // Looked at only after the wait above, when the log is known to contain the request that
        // carried the code; before that its absence would prove nothing.
        QVERIFY(!service.log().contains("code-1"));
    }

    void cloudConfigAnswersOnlyTheOwnerOfTheToken_data()
    {
        QTest::addColumn<int>("user");    // index into `users`
        QTest::addColumn<int>("tokenOf"); // index into `users`; -1 none, 2 made up
        QTest::addColumn<bool>("answered");
        QTest::newRow("first user, sign alone") << 0 << -1 << false;
        QTest::newRow("second user, sign alone") << 1 << -1 << false;
        QTest::newRow("first user, second user's token") << 0 << 1 << false;
        QTest::newRow("second user, first user's token") << 1 << 0 << false;
        QTest::newRow("first user, made-up token") << 0 << 2 << false;
        QTest::newRow("first user, own token") << 0 << 0 << true;
        QTest::newRow("second user, own token") << 1 << 1 << true;
    }
    void cloudConfigAnswersOnlyTheOwnerOfTheToken()
    {
        QFETCH(int, user);
        QFETCH(int, tokenOf);
        QFETCH(bool, answered);
        // The first row signs both users in and later rows reuse them, since a code works once:
        // "code-1" above was refused the second time.
        if (users.isEmpty())
            users = {signIn("code-a", "union-a"), signIn("code-b", "union-b")};
        QVERIFY(users[0].userId > 0 && users[1].userId > users[0].userId);
        QVERIFY(!users[0].token.isEmpty() && !users[1].token.isEmpty());
        // The made-up token has 43 characters, the least the sign-in test accepts for a real one,
        // so it is not refused merely for being too short.
        const QByteArray token = tokenOf < 0 ? QByteArray() : tokenOf < 2 ? users[tokenOf].token : QByteArray(43, 'A');

        const Reply r = call("GET", cloudConfig(users[user].userId), sign, {}, token);
        if (answered) {
            QCOMPARE(r.body.value("status").toInt(), 200);
            QCOMPARE(r.body.value("data").toObject().value("account").toString(), QStringLiteral("ann@example"));
            return;
        }
        // Not the caller's own user looks exactly like no user at all.
        const Reply unknown = call("GET", cloudConfig(users[1].userId + 1000), sign, {}, users[0].token);
        QCOMPARE(unknown.body.value("status").toInt(), 404);
        QCOMPARE(r.status, unknown.status);
        QCOMPARE(r.raw, unknown.raw);
    }

    void oversizedRequestsAreRefusedBeforeTheBodyIsRead_data()
    {
        // Both heads stop before the closing blank line, so that a row can add headers and end the
        // head itself. `launch` plus one "\r\n" is therefore a complete request, as used for the
        // answer that comes first on the connection.
        const QByteArray launch = "GET /statistics/launch?deviceId=gate&platform=Linux HTTP/1.1\r\nHost: 127.0.0.1\r\nsign: " + sign + "\r\n";
        const QByteArray feedback = "POST /feedback/feedbackv1 HTTP/1.1\r\nHost: 127.0.0.1\r\nsign: " + sign +
                                    "\r\nContent-Type: application/json\r\n";
        QTest::addColumn<QByteArray>("first"); // answered before, on the same connection
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::newRow("200 MB body on a GET") << QByteArray() << launch + "Content-Length: 209715200\r\n\r\n" << 413;
        QTest::newRow("same, after a request on the connection")
            << launch + "\r\n" << launch + "Content-Length: 209715200\r\n\r\n" << 413;
        // The cap is 128 KiB, or 131072 bytes, and this is one more; feedbackIsStored sends a body
        // of exactly that size and has it accepted.
        QTest::newRow("feedback one byte over its cap") << QByteArray() << feedback + "Content-Length: 131073\r\n\r\n" << 413;
        // A chunked body does not announce its size, so it cannot be held against the cap
        // beforehand; the answer is 411, length required.
        QTest::newRow("chunked feedback") << QByteArray() << feedback + "Transfer-Encoding: chunked\r\n\r\n" << 411;
        QTest::newRow("two lengths") << QByteArray() << feedback + "Content-Length: 2\r\nContent-Length: 9000000\r\n\r\n" << 400;
        QTest::newRow("head over 16 KiB") << QByteArray() << launch + "X-Pad: " + QByteArray(17000, 'a') + "\r\n\r\n" << 431;
    }
    void oversizedRequestsAreRefusedBeforeTheBodyIsRead()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, QUrl(service.baseUrl()).port());
        QVERIFY(socket.waitForConnected(10000));
        if (!first.isEmpty())
            QCOMPARE(rawAnswer(socket, first), 200);
        // Only the head is sent: the answer must not wait for a body.
        QCOMPARE(rawAnswer(socket, head), status);
        // The service must also close the connection: body bytes arriving after the refusal would
        // otherwise be taken for the next request. The call that follows uses a connection of its
        // own and shows that the service still answers.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 15000);
        QCOMPARE(call("GET", "statistics/launch?deviceId=gate&platform=Linux", sign).body.value("status").toInt(), 200);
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

        // The longest feedback the form allows, every character escaped, fits under the body cap.
        QByteArray longest = "{\"title\":\"" + QByteArray(200, 't') + "\",\"description\":\"" +
                             QByteArray("\\u4e2d").repeated(20000) + "\",\"sender\":\"" + QByteArray(200, 's') +
                             "\",\"userId\":1}";
        QVERIFY(longest.size() <= 128 * 1024);
        longest += QByteArray(128 * 1024 - longest.size(), ' ');
        QCOMPARE(call("POST", "feedback/feedbackv1", sign, longest).body.value("status").toInt(), 200);
        // Two rows: the first feedback and the longest one. The text that was not JSON stored
        // nothing.
        QCOMPARE(service.rows("SELECT * FROM feedback").size(), 2);
    }

    void incompleteFeedbackIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no title") << QByteArray(R"({"description":"d","sender":"s","userId":1})");
        QTest::newRow("no description") << QByteArray(R"({"title":"t","sender":"s","userId":1})");
        QTest::newRow("no sender") << QByteArray(R"({"title":"t","description":"d","userId":1})");
        // A number is not turned into text; it counts as a title that is not there.
        QTest::newRow("title not text") << QByteArray(R"({"title":5,"description":"d","sender":"s","userId":1})");
    }
    void incompleteFeedbackIsRefused()
    {
        QFETCH(QByteArray, body);
        // Counted anew for each row, so the check holds whatever earlier tests have stored.
        const qsizetype stored = service.rows("SELECT * FROM feedback").size();
        const Reply r = call("POST", "feedback/feedbackv1", sign, body);
        QCOMPARE(r.body.value("status").toInt(), 400);
        QCOMPARE(r.body.value("msg").toString(), QStringLiteral("反馈格式不对"));
        QCOMPARE(service.rows("SELECT * FROM feedback").size(), stored);
    }

    void aProfileWithoutPictureOrNicknameStillSignsIn()
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        wechat.addProfile("code-bare", {{"openid", "open-bare"}, {"unionid", "union-bare"}});
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/" + id, "code-bare"), 200);
        const QJsonObject user = call("GET", "wechat/check/" + id, sign).body.value("data").toObject();
        QVERIFY(user.value("userId").toInteger() > 0);
        // toString() gives an empty string for null and for an absent key as well, so isString()
        // is what shows that the field was sent as text.
        QVERIFY(user.value("avatarUrl").isString() && user.value("avatarUrl").toString().isEmpty());
        QVERIFY(user.value("nickname").isString() && user.value("nickname").toString().isEmpty());
    }

    void storeFailuresAreAnsweredAsErrors()
    {
        // A trigger fails every new row, as a full disk or a broken file would.
        const QStringList tables{"user", "feedback", "launch"};
        // Set up before the first trigger is made, because a failing QCOMPARE returns from the
        // test at once and triggers left behind would break every later insert. IF EXISTS covers
        // the ones not yet created by then.
        auto dropTriggers = qScopeGuard([&] {
            for (const QString &t : tables)
                service.exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(t));
        });
        // exec() answers with the error text, so an empty string means the trigger is in place.
        for (const QString &t : tables)
            QCOMPARE(service.exec(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(t)),
                     QString());

        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        wechat.addCode("code-lost", "open-lost", "union-lost", "丢", "http://127.0.0.1:1/a.png");
        QCOMPARE(followWechatRedirect(service.baseUrl() + "wechat/login/" + id, "code-lost"), 500);
        QCOMPARE(call("GET", "wechat/check/" + id, sign).body.value("status").toInt(), 202); // nobody signed in

        const Reply feedback = call("POST", "feedback/feedbackv1", sign, R"({"title":"t","description":"d","sender":"s","userId":1})");
        QCOMPARE(feedback.status, 500);
        QCOMPARE(feedback.body.value("status").toInt(), 500);
        QVERIFY(!feedback.body.value("msg").toString().isEmpty());
        // This device has not been counted before, so the launch needs a new row and runs into the
        // trigger.
        QCOMPARE(call("GET", "statistics/launch?deviceId=lost&platform=Linux", sign).status, 500);

        QTRY_VERIFY(service.log().contains("GET /wechat/login/" + id + " 500"));
        QVERIFY(service.log().contains("POST /feedback/feedbackv1 500"));
        // Three stores fail above, one each for the sign-in, the feedback and the launch, and each
        // has to leave its reason in the log.
        QVERIFY(service.log().count("store failed: ") >= 3);
    }
};

QTEST_GUILESS_MAIN(TestService)
#include "test_service.moc"

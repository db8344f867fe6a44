/*
 * Plays broken or slow server behaviour to the WebDAV client and checks that each case ends in the
 * right error, or in success where patience is due. A test sets up a scripted LocalHttpServer, a
 * bare QTcpServer or a Trickle, points a client with short waits at it, and mostly reads the
 * outcome as an error text that is empty on success. The recorded requests then show what was sent
 * and how often. The last tests need no server and check how addresses are parsed and joined. Time
 * limits and the servers' byte counts and gaps are chosen together, so changing one means checking
 * the other.
 */
#include "app_proxy/impl/cloud/web_dav_impl.h"
#include "app_proxy/impl/cloud/webdav_client.h"
#include "app_proxy/path/path_impl.h"
#include "support/fixture_files.h"
#include "support/local_http_server.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// A server that answers with one byte at a time, `gapMs` apart, `bytes` of them in all, after
// headers that promise that many.
struct Trickle {
    QTcpServer server;
    // Listening without a port number lets the system pick a free one, which url() reads back. The
    // lambda holds this, so the object has to stay in place while server lives.
    explicit Trickle(int bytes, int gapMs, const QByteArray &status = "200 OK")
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, bytes, gapMs, status] {
            QTcpSocket *s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, bytes, gapMs, status] {
                s->readAll();
                // A request may arrive in several pieces, each raising readyRead. The property on
                // the socket makes sure the headers go out once and one timer runs.
                if (s->property("answering").toBool())
                    return;
                s->setProperty("answering", true);
                s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(bytes) +
                         "\r\nContent-Type: application/xml\r\nConnection: close\r\n\r\n");
                auto *timer = new QTimer(s);
                // n lives inside the lambda, hence mutable, and counts the bytes sent. With 100
                // bytes and a 50 ms gap the last byte goes out after about 5 s and the connection
                // is closed.
                QObject::connect(timer, &QTimer::timeout, s, [s, timer, bytes, n = 0]() mutable {
                    s->write("x");
                    if (++n == bytes) {
                        timer->stop();
                        s->disconnectFromHost();
                    }
                });
                timer->start(gapMs);
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
};

} // namespace

// What misbehaving servers do to the WebDAV client: answers that are not listings, silence, bodies
// cut short, errors, "try later" and redirects. A scripted HTTP server plays each one.
class TestWebDavFaults : public QObject {
    Q_OBJECT
    QTemporaryDir local;

    // Retry waits start at 20 ms to keep the tests quick, while the 1500 ms ceiling leaves room
    // for the one second that retryAfterIsHonoured() expects.
    static std::unique_ptr<WebDavClient> client(const QString &base, int inactivityMs = 5000)
    {
        auto c = std::make_unique<WebDavClient>(WebDavClient::parseBaseUrl(base), QStringLiteral("u"),
                                                QStringLiteral("pw"));
        c->jobOptions().inactivityMs = inactivityMs;
        c->jobOptions().firstRetryWaitMs = 20;
        c->jobOptions().maxRetryWaitMs = 1500;
        return c;
    }

    template<typename T>
    static QString failure(QFuture<T> future)
    {
        try {
            awaitFuture(future);
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

private slots:
    void listingThatIsNotAMultiStatusFails_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("207 with an HTML page") << 207 << QByteArray("<html><body>Welcome</body></html>");
        QTest::newRow("200 with an HTML page (login portal)") << 200 << QByteArray("<html><body>Sign in</body></html>");
        QTest::newRow("207 with garbage") << 207 << QByteArray("\x01\x02 not xml at all");
        // The XML is well formed up to the point where it stops, so the end of the body has to
        // count as an error, not as the end of the list.
        QTest::newRow("207 cut short") << 207 << QByteArray(R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/)");
        QTest::newRow("207 empty body") << 207 << QByteArray();
        QTest::newRow("503 maintenance") << 503 << QByteArray("down for maintenance");
    }

    void listingThatIsNotAMultiStatusFails()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        LocalHttpServer server;
        server.route("PROPFIND", QStringLiteral("/dav/dayLume/"), LocalHttpServer::Response{status, {}, body});
        auto c = client(server.baseUrl() + QStringLiteral("/dav"));
        c->jobOptions().maxRetries = 1;
        QString error;
        try {
            const QList<DavResource> found = awaitFuture(c->list(QStringLiteral("dayLume/")));
            QFAIL(qPrintable(QStringLiteral("read as a listing of %1 entries").arg(found.size())));
        } catch (const AppError &e) {
            error = e.message();
        }
        QVERIFY(!error.isEmpty());
        // The first request is checked because the 503 row may send more than one. Depth 1 asks
        // for the folder and its direct children.
        const LocalHttpServer::Request sent = server.requests().first();
        QCOMPARE(sent.header("Depth"), QByteArray("1"));
        QVERIFY(sent.header("Content-Type").startsWith("application/xml"));
        QVERIFY(sent.body.contains("getlastmodified"));
    }

    void silentServerTimesOut()
    {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        auto c = client(QStringLiteral("http://127.0.0.1:%1/dav/").arg(silent.serverPort()), 400);
        const QString error = failure(c->list(QStringLiteral("dayLume/")));
        QVERIFY2(error.contains(QStringLiteral("没有回应")), qPrintable(error));
    }

    void slowButMovingDownloadIsNotCut()
    {
        // 6 chunks 150 ms apart: longer in total than the 400 ms quiet window, never quiet for it.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray chunk(1000, 'z');
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *s = server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s, chunk] {
                s->readAll();
                // The promised 6000 bytes equal six chunks of 1000, sent over about 900 ms; a
                // smaller total would look like a body cut short.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 6000\r\nConnection: close\r\n\r\n");
                auto *timer = new QTimer(s);
                connect(timer, &QTimer::timeout, s, [s, timer, chunk, n = 0]() mutable {
                    s->write(chunk);
                    if (++n == 6) {
                        timer->stop();
                        s->disconnectFromHost();
                    }
                });
                timer->start(150);
            });
        });
        auto c = client(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()), 400);
        const QString target = local.filePath(QStringLiteral("slow.zip"));
        awaitFuture(c->download(QStringLiteral("slow.zip"), target));
        QCOMPARE(readFile(target), chunk.repeated(6));
    }

    void tricklingServersAreGivenUp_data()
    {
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("listing past its deadline") << false << "秒内没有答完";
        QTest::newRow("download below the least rate") << true << "传输太慢";
    }
    void tricklingServersAreGivenUp()
    {
        QFETCH(bool, transfer);
        QFETCH(QString, expected);
        // A byte every 50 ms never lets the 1 s quiet window end; it would take 5 s in all.
        Trickle server(100, 50, transfer ? "200 OK" : "207 Multi-Status");
        auto c = client(server.url(), 1000);
        c->jobOptions().deadlineMs = 1500;
        // In 1500 ms the server sends about 30 bytes, where 1024 a second would need 1536, so the
        // download falls below the rate. The deadline of 1500 ms ends the listing well before its
        // 5 s are over.
        c->jobOptions().rateWindowMs = 1500;
        c->jobOptions().minBytesPerSecond = 1024;
        const QString error = transfer ? failure(c->download(QStringLiteral("t.zip"), local.filePath("t.zip")))
                                       : failure(c->list(QStringLiteral("dayLume/")));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(!QFileInfo::exists(local.filePath("t.zip")));
    }

    void uploadsAreCheckedOnTheServer_data()
    {
        QTest::addColumn<int>("propfindStatus");
        QTest::addColumn<QByteArray>("storedLength");
        QTest::addColumn<QString>("expected"); // empty: the upload succeeds
        // A 200 for the PUT is not enough: the 404 on the later PROPFIND means the file is not
        // there.
        QTest::newRow("PUT 200, nothing stored") << 404 << QByteArray() << "上传没有成功";
        QTest::newRow("stored shorter") << 207 << QByteArray("10") << "有 10 字节";
        QTest::newRow("stored whole") << 207 << QByteArray("5000") << "";
    }
    // Goes through WebDavImpl rather than the bare client: after a PUT that reports success, the
    // upload asks the server for the stored size and compares it with the local file.
    void uploadsAreCheckedOnTheServer()
    {
        QFETCH(int, propfindStatus);
        QFETCH(QByteArray, storedLength);
        QFETCH(QString, expected);
        LocalHttpServer server;
        const QString file = QStringLiteral("/dav/dayLume/x-backup.zip");
        server.route("OPTIONS", file, LocalHttpServer::Response{200, {}, {}});
        server.route("MKCOL", QStringLiteral("/dav/dayLume/"), LocalHttpServer::Response{405, {}, {}});
        server.route("PUT", file, LocalHttpServer::Response{200, {}, {}});
        const QByteArray listing = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>)" +
                                   file.toUtf8() + R"(</D:href><D:propstat><D:prop><D:getcontentlength>)" + storedLength +
                                   R"(</D:getcontentlength><D:resourcetype/></D:prop>)"
                                   R"(<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
        server.route("PROPFIND", file, LocalHttpServer::Response{propfindStatus, {}, propfindStatus == 207 ? listing : ""});
        writeFile(local.filePath("x-backup.zip"), QByteArray(5000, 'z'));
        WebDavImpl api(WebDavInfo{server.baseUrl() + "/dav/", "u", "pw"}, std::make_shared<PathImpl>());
        QVERIFY(api.login());
        AssetItem item;
        item.cloudPath = QStringLiteral("dayLume/x-backup.zip");
        item.backupInfo.backupZipPath = local.filePath("x-backup.zip");
        const QString error = failure(api.upload(item));
        // contains() is true for an empty string, so the row that expects success needs its own
        // test for an empty error.
        QVERIFY2(expected.isEmpty() ? error.isEmpty() : error.contains(expected), qPrintable(error));
        // The last request being a PROPFIND shows that the check follows the PUT; Depth 0 limits
        // it to the file itself.
        QCOMPARE(server.requests().last().method, QByteArray("PROPFIND"));
        QCOMPARE(server.requests().last().header("Depth"), QByteArray("0"));
    }

    void failedDownloadsLeaveTheTargetAlone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentLength");
        QTest::addColumn<QString>("expected");
        // The expected text is left empty because any string contains it; this row only asks for
        // some error.
        QTest::newRow("connection dropped mid-body") << 200 << QByteArray("100000") << QStringLiteral("");
        QTest::newRow("500 from the server") << 500 << QByteArray() << QStringLiteral("HTTP 500");
        QTest::newRow("502 from a proxy") << 502 << QByteArray() << QStringLiteral("HTTP 502");
    }

    void failedDownloadsLeaveTheTargetAlone()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentLength);
        QFETCH(QString, expected);
        LocalHttpServer server;
        LocalHttpServer::Response answer{status, {}, QByteArray(40000, 'p')};
        // The body has 40000 bytes. Promising 100000 makes the first row end early, with 60000
        // still owed.
        if (!contentLength.isEmpty())
            answer.headers.append({"Content-Length", contentLength});
        server.route("GET", QStringLiteral("/b.zip"), answer);
        // Each row gets a folder named after its tag, so the final directory listing sees no files
        // of another row.
        const QString folder = local.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        const QString target = folder + QStringLiteral("/b.zip");
        writeFile(target, "the previous download");
        auto c = client(server.baseUrl() + QStringLiteral("/"));
        const QString error = failure(c->download(QStringLiteral("b.zip"), target));
        QVERIFY(!error.isEmpty());
        QVERIFY2(error.contains(expected), qPrintable(error));
        QCOMPARE(readFile(target), QByteArray("the previous download"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("b.zip")});
    }

    void tryLaterIsRetriedWithinBounds_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("503 twice, then fine") << 503 << 2 << true;
        QTest::newRow("423 once, then fine") << 423 << 1 << true;
        QTest::newRow("429 for ever") << 429 << 100 << false;
        QTest::newRow("500 is not retried") << 500 << 1 << false;
    }

    void tryLaterIsRetriedWithinBounds()
    {
        QFETCH(int, status);
        QFETCH(int, failures);
        QFETCH(bool, succeeds);
        LocalHttpServer server;
        // The last two arguments make the server give status for the first failures requests, and
        // 201 after that.
        server.route("MKCOL", QStringLiteral("/dayLume/"), LocalHttpServer::Response{201, {}, {}}, failures, status);
        auto c = client(server.baseUrl());
        const QString error = failure(c->makeFolder(QStringLiteral("dayLume")));
        QCOMPARE(error.isEmpty(), succeeds);
        // One request per failure plus the one that succeeds, capped by the first try plus
        // maxRetries: two 503s give 3 requests, and 429 with 100 failures stops at the cap. 500 is
        // not retried, so it stays at 1.
        const int expectedRequests = status == 500 ? 1 : qMin(failures + 1, 1 + c->jobOptions().maxRetries);
        QCOMPARE(server.requestCount(QStringLiteral("/dayLume/")), expectedRequests);
        QCOMPARE(server.requests().first().header("Content-Length"), QByteArray("0"));
    }

    void retryAfterIsHonoured()
    {
        LocalHttpServer server;
        int calls = 0;
        // The handler runs per request: the first gets 503 with a wait of one second, the second
        // 200. calls is captured by reference so the test can read the count afterwards.
        server.route("OPTIONS", QStringLiteral("/x"), [&calls](const LocalHttpServer::Request &) {
            return ++calls == 1 ? LocalHttpServer::Response{503, {{"Retry-After", "1"}}, {}}
                                : LocalHttpServer::Response{200, {}, {}};
        });
        auto c = client(server.baseUrl());
        QElapsedTimer clock;
        clock.start();
        awaitFuture(c->options(QStringLiteral("x")));
        // The usual first wait is 20 ms, so reaching 900 shows that the header was followed; the
        // missing 100 ms allow for timer tolerance.
        QVERIFY(clock.elapsed() >= 900);
        QCOMPARE(calls, 2);
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<bool>("followed");
        QTest::newRow("to the folder with a slash") << QByteArray("/dav/dayLume/") << true;
        QTest::newRow("to another host") << QByteArray("http://evil.invalid/steal/") << false;
        QTest::newRow("to itself (loop)") << QByteArray("/dav/dayLume") << false;
    }

    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(bool, followed);
        LocalHttpServer server;
        server.route("PROPFIND", QStringLiteral("/dav/dayLume"), LocalHttpServer::Response{301, {{"Location", location}}, {}});
        server.route("PROPFIND", QStringLiteral("/dav/dayLume/"),
                     LocalHttpServer::Response{207, {}, R"(<D:multistatus xmlns:D="DAV:"/>)"});
        auto c = client(server.baseUrl() + QStringLiteral("/dav/"));
        // Ask for the folder without its slash so the server has something to redirect.
        auto job = std::make_unique<WebDavJob>(new QNetworkAccessManager(c.get()), "PROPFIND",
                                               c->urlFor(QStringLiteral("dayLume")), c->jobOptions());
        QEventLoop loop;
        // finished is connected before start(), and its signal has to arrive through the running
        // loop, since quit() has no effect on a loop not yet started.
        connect(job.get(), &WebDavJob::finished, &loop, &QEventLoop::quit);
        job->start();
        loop.exec();
        // A refused redirect has to show up as a transport error, not as a normal answer with
        // status 301.
        QCOMPARE(job->transportError().isEmpty(), followed);
        if (followed)
            QCOMPARE(job->status(), 207);
        // The job was given no user or password, so no request should carry credentials on either
        // address.
        for (const auto &r : server.requests())
            QVERIFY(r.header("Authorization").isEmpty());
    }

    void addressesJoinTheSameWithOrWithoutSlash_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("slash + folder") << "https://h/dav/" << "dayLume/" << "https://h/dav/dayLume/";
        QTest::newRow("no slash + folder") << "https://h/dav" << "dayLume/" << "https://h/dav/dayLume/";
        QTest::newRow("slash + leading slash") << "https://h/dav/" << "/dayLume/a.zip" << "https://h/dav/dayLume/a.zip";
        QTest::newRow("host only") << "https://h" << "dayLume/" << "https://h/dayLume/";
        // The base counts as already encoded, so %20 stays and does not turn into %2520, while the
        // path is plain text and gets UTF-8 percent encoding.
        QTest::newRow("plain names get encoded") << "https://h/my%20dav/" << "dayLume/日记 1.zip"
                                                 << "https://h/my%20dav/dayLume/%E6%97%A5%E8%AE%B0%201.zip";
        // Read as encoded, %41 would become A. As a plain name its percent sign turns into %25,
        // which gives %2541.
        QTest::newRow("a percent in a name") << "https://h/dav" << "dayLume/%41.zip" << "https://h/dav/dayLume/%2541.zip";
        // The part before the @ goes, while the port stays.
        QTest::newRow("user info dropped") << "https://bob:secret@h:8443/dav" << "x" << "https://h:8443/dav/x";
    }

    void addressesJoinTheSameWithOrWithoutSlash()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        WebDavClient c(WebDavClient::parseBaseUrl(base), QStringLiteral("u"), QStringLiteral("p"));
        QCOMPARE(QString::fromLatin1(c.urlFor(path).toEncoded()), expected);
    }

    void unusableAddressesAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("ftp") << "ftp://h/dav/";
        QTest::newRow("file") << "file:///etc/";
        QTest::newRow("no host") << "https:///dav/";
    }

    void unusableAddressesAreRefused()
    {
        QFETCH(QString, text);
        QString why;
        QVERIFY(WebDavClient::parseBaseUrl(text, &why).isEmpty());
        QVERIFY(!why.isEmpty());
    }
};

// The macro supplies main() with a QCoreApplication, and the moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestWebDavFaults)
#include "test_webdav_faults.moc"

/*
 * Runs the WebDAV client through uploads, listings, downloads and failures against servers started
 * for the test, then compares its results with the files on disk and the servers' access logs.
 * Most cases run once per row from DavServers::addRows(); the row's server name leads through
 * account() to the address, user, password and data folder that a case needs. The servers are
 * shared, so cases that store something use remote folders of their own, and log checks compare
 * counts from before and after.
 */
#include "app_proxy/impl/cloud/webdav_client.h"
#include "support/fixture_files.h"
#include "support/webdav_servers.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The WebDAV client against real servers: Apache mod_dav (Digest and Basic) and nginx's DAV modules.
class TestWebDavClient : public QObject {
    Q_OBJECT
    DavServers servers;
    // The references name parts of servers, so servers has to stay declared above them: members
    // are initialised in declaration order.
    ApacheDavServer &apache = servers.apache;
    NginxDavServer &nginx = servers.nginx;
    ApacheDavServer staleApache{1}; // nonces expire after a second
    QTemporaryDir local;

    DavAccount account(const QString &server) const { return servers.account(server); }

    // A null password, the default, picks the account's own; an empty but non-null string is
    // passed on as it is.
    std::unique_ptr<WebDavClient> client(const DavAccount &a, const QString &password = {})
    {
        auto c = std::make_unique<WebDavClient>(WebDavClient::parseBaseUrl(a.url), a.user,
                                                password.isNull() ? a.password : password);
        c->jobOptions().inactivityMs = 10000;
        return c;
    }

    // Blocks until the future ends and turns an AppError into its message. An empty result stands
    // for success, and an exception of another type goes through to the test.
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

    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator gen(42);
        for (char &c : bytes)
            c = char(gen.bounded(256));
        return bytes;
    }

    // Counts log lines where the status follows the closing quote of the request, so a 401 inside
    // a path or a byte count does not match.
    static int count401(const QStringList &lines)
    {
        int n = 0;
        for (const QString &l : lines)
            n += l.contains(QLatin1String("\" 401 "));
        return n;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a machine lacking the servers does
        // not report failures.
        if (const QString missing = DavServers::missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        for (const QString &error : {servers.start(), staleApache.start()})
            QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void uploadListDownloadRoundTrip_data() { DavServers::addRows(); }
    void uploadListDownloadRoundTrip()
    {
        QFETCH(QString, server);
        const DavAccount a = account(server);
        auto c = client(a);
        const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 17);
        const QString source = local.filePath(server + QStringLiteral("-src.zip"));
        writeFile(source, bytes);

        awaitFuture(c->options(QStringLiteral("dayLume/")));
        awaitFuture(c->makeFolder(QStringLiteral("dayLume/")));
        awaitFuture(c->makeFolder(QStringLiteral("dayLume/"))); // exists now: 405 (or 201) passes
        QSignalSpy progress(c.get(), &WebDavClient::transferProgress);
        // The name mixes non-ASCII letters, a space and '#', which would start a URL fragment if
        // it went out unencoded.
        const QString name = QStringLiteral("日记 #1.zip");
        awaitFuture(c->upload(source, QStringLiteral("dayLume/") + name));
        // With Digest the body is sent twice at most; the stored file must be whole, not 0 bytes.
        QCOMPARE(readFile(a.dataDir + QStringLiteral("/dayLume/") + name), bytes);
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(bytes.size()));

        const QList<DavResource> entries = awaitFuture(c->list(QStringLiteral("/dayLume")));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().path.section(QLatin1Char('/'), -1), name);
        QCOMPARE(entries.first().contentLength, qint64(bytes.size()));
        QVERIFY(!entries.first().isCollection);
        QVERIFY(qAbs(entries.first().lastModified.secsTo(QDateTime::currentDateTimeUtc())) < 120);

        const QString target = local.filePath(server + QStringLiteral("-restore/") + name);
        // Without clearing, last() could still return the upload's final signal, which has the
        // same size.
        progress.clear();
        awaitFuture(c->download(QStringLiteral("dayLume/") + name, target));
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(bytes.size()));
        // Hidden files are counted too, so a temporary file left beside the target would make this
        // 2.
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void listingMarksFoldersAndSkipsTheFolderItself_data() { DavServers::addRows(); }
    void listingMarksFoldersAndSkipsTheFolderItself()
    {
        QFETCH(QString, server);
        const DavAccount a = account(server);
        auto c = client(a);
        awaitFuture(c->makeFolder(QStringLiteral("quirks/a b/")));
        writeFile(local.filePath(QStringLiteral("tiny")), "x");
        // The percent sign and digits belong to the name itself: the listing must give back %25
        // 50.zip, not % 50.zip.
        awaitFuture(c->upload(local.filePath(QStringLiteral("tiny")), QStringLiteral("quirks/%25 50.zip")));
        const QList<DavResource> entries = awaitFuture(c->list(QStringLiteral("quirks/")));
        QCOMPARE(entries.size(), 2);
        QStringList names;
        // arg() fills the lowest marker first. Once the name is in, the text reads %25 50.zip:%2,
        // and %2 is replaced before the 25 that the name seems to hold.
        for (const DavResource &r : entries)
            names << QStringLiteral("%1:%2").arg(QDir(r.path).dirName()).arg(r.isCollection);
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("%25 50.zip:0"), QStringLiteral("a b:1")}));
    }

    void nestedFolderIsCreatedLevelByLevel_data() { DavServers::addRows(); }
    void nestedFolderIsCreatedLevelByLevel()
    {
        QFETCH(QString, server);
        const DavAccount a = account(server);
        auto c = client(a);
        awaitFuture(c->makeFolder(QStringLiteral("deep/er/est")));
        QVERIFY(QFileInfo(a.dataDir + QStringLiteral("/deep/er/est")).isDir());
    }

    void wrongPasswordFailsWithoutLooping_data() { DavServers::addRows(); }
    void wrongPasswordFailsWithoutLooping()
    {
        QFETCH(QString, server);
        DavTestServer &s = server == QLatin1String("nginx") ? static_cast<DavTestServer &>(nginx) : apache;
        auto c = client(account(server), QStringLiteral("wrong"));
        const int before = count401(s.accessLog());
        const QString error = failure(c->list(QStringLiteral("/")));
        QVERIFY2(error.contains(QStringLiteral("用户名或密码错误")), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("wrong")));
        QTest::qWait(200); // the access log is written after the answer
        const int refused = count401(s.accessLog()) - before;
        // One refusal is the challenge to a request without credentials, a second the answer to
        // the wrong ones; a third would mean the client keeps trying.
        QVERIFY2(refused >= 1 && refused <= 2, qPrintable(QString::number(refused)));
    }

    void missingFolderIsAnErrorNotAnEmptyList_data() { DavServers::addRows(); }
    void missingFolderIsAnErrorNotAnEmptyList()
    {
        QFETCH(QString, server);
        auto c = client(account(server));
        const QString error = failure(c->list(QStringLiteral("never-made/")));
        QVERIFY2(error.contains(QLatin1String("404")), qPrintable(error));
        const QString download = local.filePath(QStringLiteral("missing.zip"));
        QVERIFY(failure(c->download(QStringLiteral("never-made/x.zip"), download)).contains(QLatin1String("404")));
        QVERIFY(!QFile::exists(download));
    }

    void staleDigestNonceIsAnsweredAgain()
    {
        auto c = client(staleApache.digest());
        awaitFuture(c->list(QStringLiteral("/")));
        QTest::qWait(2500); // the nonce is now stale: the server answers 401 stale=true
        // Counted after the wait, so the 401 that opened the first listing is left out and a rise
        // comes from the later requests.
        const int before = count401(staleApache.accessLog());
        awaitFuture(c->makeFolder(QStringLiteral("after-stale/")));
        awaitFuture(c->list(QStringLiteral("/")));
        QVERIFY(QFileInfo(staleApache.digest().dataDir + QStringLiteral("/after-stale")).isDir());
        QTest::qWait(200);
        QVERIFY(count401(staleApache.accessLog()) > before); // the stale challenge was met and answered
    }

    void serverDownIsAClearError()
    {
        // A server of its own is started and stopped to get a port that was really in use;
        // stopping a shared one would break other cases.
        NginxDavServer gone;
        QVERIFY(gone.start().isEmpty());
        const DavAccount a = gone.account();
        gone.stop();
        auto c = client(a);
        const QString error = failure(c->list(QStringLiteral("dayLume/")));
        QVERIFY2(error.contains(QStringLiteral("无法连接服务器")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestWebDavClient)
#include "test_webdav_client.moc"

// `tavelle webdav …`, run as the real binary against Apache (Digest) with a real private keyring.
#include "support/cli_runner.h"
#include "support/private_keyring.h"
#include "support/webdav_servers.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CliRun;
} // namespace

// The keyring, server and diary folder are shared by all the tests, with no reset in between. Qt
// runs the slots in the order declared, and loginBackupListRestore() must come first: it expects a
// diary with no account and a server holding just one backup.
class TestWebDavCli : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    ApacheDavServer apache;
    QTemporaryDir dir;
    QString home() const { return dir.path() + QStringLiteral("/diary"); }

    // Runs one command on the shared diary with the private keyring's HOME and bus. A null bus
    // picks the keyring's own address; any other value replaces it, which is how a test cuts the
    // command off from the keyring.
    Run tavelle(const QStringList &args, const QByteArray &stdinText = {}, const QString &bus = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), keyring.home());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.isNull() ? keyring.busAddress() : bus);
        return runTavelle(home(), args, stdinText, env);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        // A missing binary fails the run, while missing system tools skip it. A skip here in
        // initTestCase() skips every test in the class.
        if (!PrivateKeyring::toolsAvailable() || !ApacheDavServer::available())
            QSKIP("gnome-keyring, dbus and apache2 are needed: scripts/install-deps.sh");
        // Both start() calls return an error text, and an empty one means success.
        QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = apache.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void loginBackupListRestore()
    {
        const DavAccount a = apache.digest();
        // A wrong password is refused by the server and nothing is stored.
        Run r = tavelle({"webdav", "login", a.url, a.user}, "wrong\n");
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(QStringLiteral("用户名或密码错误")), r.err.constData());
        // The typed password must not be echoed in the error. As the password is the word "wrong",
        // a message using that word for any other reason fails here too.
        QVERIFY(!r.err.contains("wrong"));
        // Listing is the witness that the refused login left no account behind.
        r = tavelle({"webdav", "list"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("no WebDAV account"), r.err.constData());

        r = tavelle({"webdav", "login", a.url, a.user}, a.password.toUtf8() + "\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // The password is in the keyring, never in the diary folder.
        QDirIterator files(home(), QDir::Files, QDirIterator::Subdirectories);
        // Files are searched as raw bytes whatever their format, so the plain password inside a
        // database would be found as well.
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(a.password.toUtf8()), qPrintable(f.fileName()));
        }

        QCOMPARE(tavelle({"add", "第一篇"}).exitCode, 0);
        // Taken before the backup and compared after the restore. The note added in between must
        // be gone by then.
        const QByteArray before = tavelle({"list"}).out;
        r = tavelle({"webdav", "backup"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QString remote = QString::fromUtf8(r.out).trimmed();
        QVERIFY2(remote.startsWith(QStringLiteral("dayLume/")) && remote.endsWith(QStringLiteral("-backup.zip")),
                 qPrintable(remote));
        // dataDir is the server's folder on disk, so the path printed by the backup can be checked
        // there without going through WebDAV.
        QVERIFY(QFileInfo(a.dataDir + QLatin1Char('/') + remote).size() > 0);

        r = tavelle({"webdav", "list"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QJsonObject entry = QJsonDocument::fromJson(lines.first()).object();
        // QJsonObject returns its keys sorted, so the expected names are in alphabetical order,
        // whatever order the command prints them in.
        QCOMPARE(entry.keys(), (QStringList{"modified", "name", "size"}));
        const QString name = entry.value("name").toString();
        // backup prints the path with its folder, while list prints the bare name, and the bare
        // name is what restore is given below.
        QCOMPARE(QStringLiteral("dayLume/") + name, remote);
        QVERIFY(entry.value("size").toInteger() > 0);

        QCOMPARE(tavelle({"add", "之后"}).exitCode, 0);
        r = tavelle({"webdav", "restore", name});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(tavelle({"list"}).out, before);

        r = tavelle({"webdav", "restore", "no-such.zip"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("no backup named"), r.err.constData());
    }

    // No session bus, a locked collection, no keyring daemon: each is a clear error and exit code 1,
    // never a prompt (standard input is closed and there is no display; a prompt would hang here).
    void keyringThatCannotBeUsedIsAClearError_data()
    {
        QTest::addColumn<QString>("keyringState");
        QTest::newRow("no session bus") << "no-bus";
        QTest::newRow("login collection locked") << "locked";
        QTest::newRow("keyring daemon gone") << "gone"; // last: the daemon does not come back
    }
    void keyringThatCannotBeUsedIsAClearError()
    {
        QFETCH(QString, keyringState);
        const DavAccount a = apache.digest();
        // An account to read (after the "locked" row its password cannot be written again; the
        // record stays all the same).
        Run r = tavelle({"webdav", "login", a.url, a.user}, a.password.toUtf8() + "\n");
        if (keyringState != QLatin1String("gone"))
            QVERIFY2(r.exitCode == 0, r.err.constData());
        // The login above used the working bus, and the keyring is broken only from here on. In
        // the locked and gone rows this stays null, so the commands still reach the private bus
        // and fail at the keyring itself.
        QString bus;
        // The address names a socket inside the temporary folder that nothing has created, so
        // connecting to it fails.
        if (keyringState == QLatin1String("no-bus"))
            bus = QStringLiteral("unix:path=") + dir.path() + QStringLiteral("/no-bus");
        else if (keyringState == QLatin1String("locked"))
            QVERIFY(keyring.lockLoginCollection());
        else
            keyring.stopKeyringDaemon();
        for (const QStringList &args : {QStringList{"webdav", "list"}, QStringList{"webdav", "backup"}}) {
            r = tavelle(args, {}, bus);
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("keyring"), r.err.constData());
            QVERIFY(!r.err.contains(a.password.toUtf8()));
            // Nothing may reach standard output on failure, so a caller reading it cannot take an
            // error for a listing or a backup name.
            QVERIFY(r.out.isEmpty());
        }
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no action") << QStringList{"webdav"};
        // sync is a command of its own, not an action of webdav, so it counts as unknown here.
        QTest::newRow("unknown action") << QStringList{"webdav", "sync"};
        QTest::newRow("login without user") << QStringList{"webdav", "login", "https://h/dav/"};
        QTest::newRow("restore without name") << QStringList{"webdav", "restore"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        // Exit code 2 marks wrong use, apart from the 1 that the tests above expect when a
        // well-formed command fails.
        QCOMPARE(tavelle(args).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestWebDavCli)
#include "test_webdav_cli.moc"

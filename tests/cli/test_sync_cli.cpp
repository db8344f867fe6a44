// `tavelle sync` between two and three diaries through real WebDAV servers (Apache with Digest,
// nginx with Basic), run as the real binary with a real private keyring. After each case every
// diary holds the same notes, and nothing written anywhere is lost.
#include "platform/file_lock.h"
#include "support/cli_runner.h"
#include "support/private_keyring.h"
#include "support/webdav_servers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// A diary's notes as a person sees them: everything but the local ids.
QStringList notesOf(const QByteArray &listing)
{
    QStringList out;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QJsonObject o = QJsonDocument::fromJson(line).object();
        o.remove(QStringLiteral("id"));
        o.remove(QStringLiteral("categoryId"));
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    out.sort();
    return out;
}

QString fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

} // namespace

class TestSyncCli : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    DavServers servers;
    QTemporaryDir dir;
    DavAccount account;
    int diaries = 0;

    CliRun tavelle(const QString &home, const QStringList &args, const QByteArray &input = {})
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), keyring.home());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
        return runTavelle(home, args, input, env);
    }

    // A new empty diary logged in to the case's server.
    QString newDiary()
    {
        const QString home = dir.path() + QStringLiteral("/diary%1").arg(++diaries);
        const CliRun r = tavelle(home, {"webdav", "login", account.url, account.user}, account.password.toUtf8() + "\n");
        if (r.exitCode != 0)
            qWarning("login failed: %s", r.err.constData());
        return home;
    }

    QJsonObject syncOk(const QString &home)
    {
        const CliRun r = tavelle(home, {"sync"});
        if (r.exitCode != 0)
            qWarning("sync of %s failed: %s", qPrintable(home), r.err.constData());
        return QJsonDocument::fromJson(r.out).object();
    }

    qint64 add(const QString &home, const QString &content, const QStringList &options = {})
    {
        const CliRun r = tavelle(home, QStringList{"add"} + options + QStringList{content});
        return QJsonDocument::fromJson(r.out).object().value("id").toInteger();
    }

    QStringList everything(const QString &home)
    {
        return notesOf(tavelle(home, {"list"}).out) + notesOf(tavelle(home, {"list", "--trash"}).out);
    }

    // Every diary syncs twice in turn; then all hold the same notes.
    void settle(const QStringList &homes)
    {
        for (int round = 0; round < 2; ++round)
            for (const QString &h : homes)
                QVERIFY(!syncOk(h).isEmpty());
        for (const QString &h : homes)
            QCOMPARE(everything(h), everything(homes.first()));
    }

    // Writes straight into a diary's note table (a field the command line does not set).
    void sql(const QString &home, const QString &statement)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
            db.setDatabaseName(home + QStringLiteral("/databases/note.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    }

    QProcessEnvironment env() const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("HOME"), keyring.home());
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), keyring.busAddress());
        e.remove(QStringLiteral("TAVELLE_HOME"));
        return e;
    }

    // Every file the server holds, by path, with its bytes' hash.
    QHash<QString, QString> serverFiles() const
    {
        QHash<QString, QString> files;
        QDirIterator it(account.dataDir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, fileHash(path));
        }
        return files;
    }

    void emptyServer()
    {
        QDir data(account.dataDir);
        for (const QFileInfo &entry : data.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        if (!PrivateKeyring::toolsAvailable() || !DavServers::missing().isEmpty())
            QSKIP("gnome-keyring, dbus, apache2 and nginx are needed: scripts/install-deps.sh");
        QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = servers.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void init()
    {
        const QString server = QTest::currentDataTag();
        account = servers.account(server.isEmpty() ? QStringLiteral("apache-digest") : server);
        emptyServer();
    }

    void everyKindOfChangeTravels_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("apache-digest") << "apache-digest";
        QTest::newRow("nginx-basic") << "nginx-basic";
    }
    void everyKindOfChangeTravels()
    {
        const QString a = newDiary(), b = newDiary();
        // A first sync to an empty server deletes nothing and sends everything.
        const qint64 first = add(a, "第一篇\n第二行", {"--title", "标题", "--mood", "MOOD_SAD", "--weather", "4"});
        const qint64 second = add(a, "要删除的");
        QDir().mkpath(a + "/assets/image");
        QFile picture(a + "/assets/image/photo.png");
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray(200000, 'p') + "end");
        picture.close();
        const qint64 withPicture = add(a, "看图 ![](assets:///image/photo.png)");
        QJsonObject r = syncOk(a);
        QCOMPARE(r.value("sent").toInt(), 3);
        QCOMPARE(r.value("received").toInt(), 0);
        r = syncOk(b);
        QCOMPARE(r.value("received").toInt(), 3);
        QCOMPARE(everything(b), everything(a));
        QCOMPARE(fileHash(b + "/assets/image/photo.png"), fileHash(a + "/assets/image/photo.png"));

        const QHash<QString, QString> written = serverFiles();
        QVERIFY(!written.isEmpty());

        // New notes on both sides, edits of every field, trash and back, purge.
        add(b, "从B来的");
        QCOMPARE(tavelle(a, {"trash", QString::number(second)}).exitCode, 0);
        sql(a, QStringLiteral("UPDATE note SET location = '北京', weather = 9, time = time - 3600000 WHERE id = %1").arg(first));
        sql(a, QStringLiteral("INSERT INTO category (id, categoryName, categoryCover, categoryDesc, noteCount, "
                              "parentCategoryId, bgColor, isDefault, isLock, time) VALUES (77, '旅行', '', '', 0, -1, 255, 0, 0, 1)"));
        sql(a, QStringLiteral("UPDATE note SET categoryId = 77 WHERE id = %1").arg(withPicture));
        settle({a, b});
        QCOMPARE(tavelle(b, {"list", "--trash"}).out.count('\n'), 1);

        // Untrash on B, purge of another note on A; a category renamed.
        const QByteArray trashed = tavelle(b, {"list", "--trash"}).out;
        const qint64 bTrashed = QJsonDocument::fromJson(trashed.split('\n').first()).object().value("id").toInteger();
        QCOMPARE(tavelle(b, {"untrash", QString::number(bTrashed)}).exitCode, 0);
        settle({a, b});
        QCOMPARE(tavelle(a, {"list", "--trash"}).out, QByteArray());
        QCOMPARE(tavelle(a, {"purge", QString::number(second)}).exitCode, 0);
        sql(a, QStringLiteral("UPDATE category SET categoryName = '远行' WHERE id = 77"));
        settle({a, b});
        QVERIFY(!everything(b).join("\n").contains(QStringLiteral("要删除的")));
        QCOMPARE(everything(b).size(), 3);
        // What was written on the server stays as it was: later changes are new objects.
        const QHash<QString, QString> now = serverFiles();
        for (auto it = written.begin(); it != written.end(); ++it)
            QCOMPARE(now.value(it.key()), it.value());
    }

    void sameNoteOnTwoMachinesMergesOrKeepsBoth()
    {
        const QString a = newDiary(), b = newDiary();
        const qint64 id = add(a, "一\n二\n三\n四\n五", {"--title", "同一篇"});
        QVERIFY(!syncOk(a).isEmpty());
        QVERIFY(!syncOk(b).isEmpty());
        const qint64 idB = QJsonDocument::fromJson(tavelle(b, {"list"}).out).object().value("id").toInteger();

        // Different lines: merged on both.
        QCOMPARE(tavelle(a, {"edit", QString::number(id), "一改\n二\n三\n四\n五"}).exitCode, 0);
        QCOMPARE(tavelle(b, {"edit", QString::number(idB), "一\n二\n三\n四\n五改"}).exitCode, 0);
        settle({a, b});
        QStringList notes = everything(a);
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().contains(QStringLiteral("一改\\n二\\n三\\n四\\n五改")), qPrintable(notes.first()));

        // The same line: both versions kept, the other machine's as a visible copy.
        QCOMPARE(tavelle(a, {"edit", QString::number(id), "一改\n二A\n三\n四\n五改"}).exitCode, 0);
        QCOMPARE(tavelle(b, {"edit", QString::number(idB), "一改\n二B\n三\n四\n五改"}).exitCode, 0);
        QVERIFY(!syncOk(a).isEmpty());
        const QJsonObject r = syncOk(b);
        QCOMPARE(r.value("conflicts").toInt(), 1);
        settle({a, b});
        notes = everything(a);
        QCOMPARE(notes.size(), 2);
        const QString all = notes.join("\n");
        QVERIFY(all.contains(QStringLiteral("二A")) && all.contains(QStringLiteral("二B")));
        QVERIFY2(all.contains(QRegularExpression(QStringLiteral("同一篇 \\(冲突副本 \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}\\)"))),
                 qPrintable(all));
    }

    void threeDiariesAndANewServerFolder_data() { everyKindOfChangeTravels_data(); }
    void threeDiariesAndANewServerFolder()
    {
        const QString a = newDiary(), b = newDiary(), c = newDiary();
        add(a, "A1");
        add(b, "B1");
        add(c, "C1");
        settle({a, b, c});
        QCOMPARE(everything(c).size(), 3);
        // The server's folder is emptied (or the account points at a new one): nothing is deleted
        // here, and a diary that joins later still gets every note.
        emptyServer();
        QVERIFY(!syncOk(a).isEmpty());
        QCOMPARE(everything(a).size(), 3);
        const QString d = newDiary();
        QVERIFY(!syncOk(d).isEmpty());
        QCOMPARE(everything(d), everything(a));
        settle({a, b, c, d});
        QCOMPARE(everything(b).size(), 3);
        // Backups are listed as before; the sync's data is not among them.
        QCOMPARE(tavelle(a, {"webdav", "backup"}).exitCode, 0);
        const CliRun listed = tavelle(b, {"webdav", "list"});
        QCOMPARE(listed.out.trimmed().split('\n').size(), 1);
        QVERIFY2(listed.out.contains("-backup.zip") && !listed.out.contains("sync"), listed.out.constData());
    }

    void failuresChangeNothing()
    {
        const QString a = newDiary(), b = newDiary();
        add(a, "before");
        settle({a, b});
        add(a, "after");
        const QStringList before = everything(b);
        // Another sync of the diary at work: refused at once.
        {
            FileLock held(a + QStringLiteral("/sync.lock"));
            QVERIFY(held.tryLock(FileLock::Mode::Exclusive));
            const CliRun r = tavelle(a, {"sync"});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("另一个同步正在进行"), r.err.constData());
        }
        // The server gone: a clear error, nothing changed.
        DavTestServer &running = account.url.contains("/dav/") ? static_cast<DavTestServer &>(servers.nginx)
                                                                : static_cast<DavTestServer &>(servers.apache);
        running.stop();
        const CliRun down = tavelle(b, {"sync"});
        QCOMPARE(down.exitCode, 1);
        QVERIFY(!down.err.isEmpty());
        QCOMPARE(everything(b), before);
        QVERIFY2(running.restart().isEmpty(), "server did not come back");
        settle({a, b});
        QCOMPARE(everything(b).size(), 2);

        // The server stopped in the middle of sending pictures, then of receiving them.
        QDir().mkpath(a + "/assets/image");
        for (int i = 0; i < 12; ++i) {
            QFile p(a + QStringLiteral("/assets/image/big%1.jpg").arg(i));
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write(QByteArray(1500000, char('A' + i)));
            p.close();
            add(a, QStringLiteral("big %1 ![](assets:///image/big%1.jpg)").arg(i));
        }
        for (const QString &home : {a, b}) {
            QProcess p;
            p.setProcessEnvironment(env());
            p.start(tavelleBinary(), {"--home", home, "sync"});
            QVERIFY(p.waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(50, 400));
            running.stop();
            QVERIFY(p.waitForFinished(60000));
            QVERIFY2(running.restart().isEmpty(), "server did not come back");
        }
        settle({a, b});
        QCOMPARE(everything(b).size(), 14);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(fileHash(b + QStringLiteral("/assets/image/big%1.jpg").arg(i)),
                     fileHash(a + QStringLiteral("/assets/image/big%1.jpg").arg(i)));
    }

    // A sync killed at random moments, then run to its end, ends as an uninterrupted one would:
    // no note lost, none twice.
    void killedSyncResumes()
    {
        const QString a = newDiary(), b = newDiary();
        QDir().mkpath(a + "/assets/image");
        for (int i = 0; i < 30; ++i) {
            QFile p(a + QStringLiteral("/assets/image/p%1.png").arg(i));
            QVERIFY(p.open(QIODevice::WriteOnly));
            p.write(QByteArray(100000 + i, char('a' + i % 26)));
            p.close();
            add(a, QStringLiteral("note %1 ![](assets:///image/p%1.png)").arg(i));
        }
        const int trials = qEnvironmentVariableIntValue("TAVELLE_SYNC_KILL_TRIALS") > 0
                               ? qEnvironmentVariableIntValue("TAVELLE_SYNC_KILL_TRIALS") : 4;
        int killed = 0;
        for (int trial = 0; trial < trials; ++trial) {
            for (const QString &home : {a, b}) {
                QProcess p;
                p.setProcessEnvironment(env());
                p.start(tavelleBinary(), {"--home", home, "sync"});
                QVERIFY(p.waitForStarted());
                if (!p.waitForFinished(QRandomGenerator::global()->bounded(5, 250))) {
                    ++killed;
                    p.kill();
                    p.waitForFinished();
                }
            }
            add(trial % 2 ? a : b, QStringLiteral("trial %1").arg(trial));
        }
        qInfo("%d of %d syncs killed while running", killed, 2 * trials);
        settle({a, b});
        QCOMPARE(everything(a).size(), 30 + trials);
        QCOMPARE(everything(a).removeDuplicates(), 0);

    }

    // Encryption turned on over a plain set, joined, re-keyed by a new passphrase, and turned off:
    // every object on the server is sealed while it is on, a machine without the key is asked
    // and changes nothing until it answers, and every diary ends with every note.
    void encryptionOnASharedSet()
    {
        const QString a = newDiary(), b = newDiary();
        QDir().mkpath(a + "/assets/image");
        QByteArray picture(300000, Qt::Uninitialized);
        for (int i = 0; i < picture.size(); ++i)
            picture[i] = char((quint32(i) * 7919u) >> 3);
        QFile file(a + "/assets/image/sea.png");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture);
        file.close();
        add(a, "海边的第一天 ![](assets:///image/sea.png)", {"--title", "只给自己"});
        add(b, "从B来的旧日记");
        settle({a, b});

        QCOMPARE(tavelle(a, {"encryption", "on"}, "passphrase one\n").exitCode, 0);
        QVERIFY(!syncOk(a).isEmpty());
        const auto everyObjectSealed = [&] {
            int objects = 0;
            const QHash<QString, QString> files = serverFiles();
            for (auto it = files.begin(); it != files.end(); ++it) {
                if (it.key().endsWith("/key") || it.key().contains("/dayLume/"))
                    continue;
                QFile f(it.key());
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray bytes = f.readAll();
                if (!bytes.startsWith("TVCRYPT1") || bytes.contains(picture.mid(100000, 4096)))
                    return false;
                ++objects;
            }
            return objects > 0;
        };
        QVERIFY(everyObjectSealed());
        QVERIFY(QFileInfo::exists(account.dataDir + "/dayLume-sync/key"));

        // B has no key: without an answer, or with a wrong one, nothing changes.
        add(b, "B还没有密码时写的");
        const QStringList bBefore = everything(b);
        for (const QByteArray &typed : {QByteArray(), QByteArray("passphrase two\n")}) {
            const CliRun r = tavelle(b, {"sync"}, typed);
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(everything(b), bBefore);
        }
        const CliRun joined = tavelle(b, {"sync"}, "passphrase one\n");
        QVERIFY2(joined.exitCode == 0, joined.err.constData());
        settle({a, b}); // no more questions: the key is in B's keyring now
        QCOMPARE(everything(a).size(), 3);
        QVERIFY(everyObjectSealed());
        QCOMPARE(fileHash(b + "/assets/image/sea.png"), fileHash(a + "/assets/image/sea.png"));

        // A new passphrase travels with the next sync; a third machine joins with it alone.
        QCOMPARE(tavelle(a, {"encryption", "passphrase"}, "passphrase three\n").exitCode, 0);
        QVERIFY(!syncOk(a).isEmpty());
        const QString c = newDiary();
        QCOMPARE(tavelle(c, {"sync"}, "passphrase one\n").exitCode, 1);
        QCOMPARE(tavelle(c, {"sync"}, "passphrase three\n").exitCode, 0);
        settle({a, b, c});

        // Turned off on every machine: the set is plain again and nobody is asked.
        for (const QString &h : {a, b, c})
            QCOMPARE(tavelle(h, {"encryption", "off"}).exitCode, 0);
        QVERIFY(!syncOk(a).isEmpty());
        QVERIFY(!QFileInfo::exists(account.dataDir + "/dayLume-sync/key"));
        add(c, "关掉加密以后");
        settle({a, b, c});
        QCOMPARE(everything(a).size(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSyncCli)
#include "test_sync_cli.moc"

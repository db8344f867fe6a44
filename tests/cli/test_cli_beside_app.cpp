// The real `tavelle` binary while this process has the same diary open the way the app has it
// (AppMain::start): commands work and each side sees the other's writes, the database is checked
// and closed as a shared one, and a restore waits until it has the diary to itself.
#include "app_main.h"
#include "app_proxy/app_path.h"
#include "cloud/local_manager.h"
#include "dao/app_db.h"
#include "dao/box/box.h"
#include "dao/database/db_worker.h"
#include "dao/database/open_marker.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "platform/diary_lock.h"
#include "platform/platform.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <sys/stat.h>

namespace {

QProcessEnvironment dbLog()
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelle.db.debug=true"));
    return env;
}

// Every row of the note table, read through this process's own connection.
QStringList rows()
{
    return awaitFuture(AppDB::instance().worker().run([](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.exec(QStringLiteral("SELECT id, title, content, isRemove FROM note ORDER BY id")), q, "rows");
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                     q.value(3).toString());
        return out;
    }));
}

QString scalar(const QString &sql)
{
    return awaitFuture(AppDB::instance().worker().run([sql](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.exec(sql) && q.next(), q, "scalar");
        return q.value(0).toString();
    }));
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

class TestCliBesideApp : public QObject {
    Q_OBJECT
    std::unique_ptr<QMainWindow> window;

    QString home() const { return Platform::instance().documentsDir(); }
    QString dbPath() const { return AppDB::databasePath(); }
    CliRun tavelle(const QStringList &args, const QProcessEnvironment &env = {}) { return runTavelle(home(), args, {}, env); }

    void startApp()
    {
        window = std::make_unique<QMainWindow>();
        QCOMPARE(AppMain::start(*window), 0);
        QVERIFY(DiaryLock::held());
        QVERIFY(!DiaryLock::alone()); // shared once start-up is done
    }
    void stopApp()
    {
        if (!window)
            return;
        delete window->takeCentralWidget();
        QVERIFY(AppMain::stop(30000));
        window.reset();
    }
    // A note written the way the app writes one; its id.
    qint64 appWrites(const QString &title)
    {
        Note n;
        n.title = title;
        n.content = title + QStringLiteral(" 的正文");
        return awaitFuture(AppDB::instance().noteDao().insert(n));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning("start failed: %s", qPrintable(text)); });
        AppMain::setNoticePresenter([](QMainWindow &, const QString &) {});
    }
    void init()
    {
        FakePlatform::install();
        startApp();
    }
    void cleanup() { stopApp(); }

    void commandsWorkBesideTheApp_data()
    {
        QTest::addColumn<QStringList>("args");     // "%ID": a note the app wrote just before
        QTest::addColumn<QString>("query");        // read afterwards through the app's connection
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("dayGoal");          // what the app's settings store reads afterwards; 0: unchecked
        QTest::addColumn<bool>("opensDatabase");   // in full, to write (reading ones leave no trace in the log)
        QTest::addColumn<QString>("prints");       // found in its output; empty: unchecked
        QTest::newRow("add") << QStringList{"add", "--title", "旁边写的", "命令行的一篇"}
                             << "SELECT count(*) FROM note WHERE title = '旁边写的' AND content = '命令行的一篇'" << "1"
                             << 0 << true << QString();
        QTest::newRow("trash") << QStringList{"trash", "%ID"} << "SELECT isRemove FROM note WHERE id = %ID" << "1" << 0
                               << true << QString();
        QTest::newRow("edit") << QStringList{"edit", "%ID", "--title", "命令行改的"}
                              << "SELECT title || '|' || content FROM note WHERE id = %ID" << "命令行改的|应用写的 的正文"
                              << 0 << true << "命令行改的";
        QTest::newRow("settings set") << QStringList{"settings", "set", "day_goal", "2345"} << QString() << QString()
                                      << 2345 << false << QString();
        // Reading beside the app shares its log and leaves its marker alone.
        QTest::newRow("list") << QStringList{"list"} << QString() << QString() << 0 << false << "应用写的";
        QTest::newRow("search") << QStringList{"search", "应用"} << QString() << QString() << 0 << false << "应用写的";
        QTest::newRow("stats") << QStringList{"stats"} << QString() << QString() << 0 << false << "\"today\"";
        QTest::newRow("settings") << QStringList{"settings"} << QString() << QString() << 0 << false << "day_goal";
    }
    void commandsWorkBesideTheApp()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QFETCH(int, dayGoal);
        QFETCH(bool, opensDatabase);
        QFETCH(QString, prints);
        const QString id = QString::number(appWrites(QStringLiteral("应用写的")));
        args.replaceInStrings(QStringLiteral("%ID"), id);
        query.replace(QStringLiteral("%ID"), id);
        const ino_t log = inodeOf(dbPath() + QStringLiteral("-wal"));
        QVERIFY(log != 0);

        const CliRun r = tavelle(args, dbLog());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.out.contains(prints.toUtf8()), r.out.constData());
        if (!query.isEmpty())
            QCOMPARE(scalar(query), expected);
        if (dayGoal != 0)
            QCOMPARE(DevaDiru::instance().getDayGoal(), dayGoal);
        // The app's open database is no crash to check in whole, and the command's clean close
        // leaves the app's marker and log where they are.
        QVERIFY2(!r.err.contains("integrity check = whole file"), r.err.constData());
        QCOMPARE(r.err.contains("integrity check = header and schema"), opensDatabase);
        QVERIFY(QFile::exists(OpenMarker::pathFor(dbPath())));
        QCOMPARE(inodeOf(dbPath() + QStringLiteral("-wal")), log);

        // The app goes on writing, and a clean close of the last one out clears the marker.
        const qint64 later = appWrites(QStringLiteral("之后应用写的"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM note WHERE id = %1").arg(later)), QStringLiteral("1"));
        stopApp();
        QVERIFY(!QFile::exists(OpenMarker::pathFor(dbPath())));
        QVERIFY(!OpenMarker::leftOpen(dbPath()));
    }

    // Both write the same settings box at once, each compacting it now and then: nothing is lost.
    // The app writes as fast as a person could change settings, many times over, but not in a
    // tight loop: the lock has no queue, and a process that never lets go starves the other.
    void settingsWrittenFromBothSidesAreAllKept()
    {
        Box &box = DevaDiru::instance().getSettingBox();
        int written = 0;
        for (int run = 1; run <= 8; ++run) {
            QProcess cli;
            cli.start(tavelleBinary(), {"--home", home(), "settings", "set", "day_goal", QString::number(1000 + run)});
            QVERIFY(cli.waitForStarted());
            do {
                box.put(QStringLiteral("mine%1").arg(written), BoxValue::integer(written));
                box.put("churn", BoxValue::integer(written)); // dead frames: compactions
                ++written;
            } while (!cli.waitForFinished(5));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
            QCOMPARE(DevaDiru::instance().getDayGoal(), 1000 + run);
        }
        for (int i = 0; i < written; ++i)
            QCOMPARE(box.getInteger(QStringLiteral("mine%1").arg(i), -1), qint64(i));
        const CliRun r = tavelle({"settings"});
        QVERIFY(r.out.contains("\"day_goal\":1008"));
        QVERIFY(r.out.contains(QStringLiteral("\"mine%1\":%1").arg(written - 1).toUtf8()));
    }

    void restoreWaitsUntilTheAppIsClosed_data()
    {
        QTest::addColumn<QStringList>("args"); // "%ZIP": a backup written beside the app
        QTest::newRow("restore") << QStringList{"restore", "%ZIP"};
        QTest::newRow("webdav restore") << QStringList{"webdav", "restore", "2020-01-01-00-00-backup.zip"};
    }
    void restoreWaitsUntilTheAppIsClosed()
    {
        QFETCH(QStringList, args);
        appWrites(QStringLiteral("备份前"));
        const QString out = home() + QStringLiteral("/../out");
        QVERIFY(QDir().mkpath(out));
        const CliRun b = tavelle({"backup", out}); // a backup is no restore: it works beside the app
        QVERIFY2(b.exitCode == 0, b.err.constData());
        const QString zip = QString::fromUtf8(b.out).trimmed();
        QVERIFY(QFileInfo(zip).isFile());
        args.replaceInStrings(QStringLiteral("%ZIP"), zip);
        appWrites(QStringLiteral("备份后"));
        writeFile(AppPath::getAssetsDir() + QStringLiteral("image/a.png"), "after the backup");
        const QStringList before = rows();

        const CliRun refused = tavelle(args);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.contains("close the Tavelle app"), refused.err.constData());
        QCOMPARE(rows(), before);
        QCOMPARE(readFile(AppPath::getAssetsDir() + QStringLiteral("image/a.png")), QByteArray("after the backup"));
        QVERIFY(!QFile::exists(home() + QStringLiteral("/restore-progress.json")));

        if (args.first() != QLatin1String("restore"))
            return; // the WebDAV one would go on to the server
        stopApp();
        const CliRun restored = tavelle(args);
        QVERIFY2(restored.exitCode == 0, restored.err.constData());
        const CliRun listed = tavelle({"list"});
        QVERIFY(listed.out.contains("备份前"));
        QVERIFY(!listed.out.contains("备份后"));
    }

    // The app's own restore, while a command is still at work in the diary: refused with the
    // page's reason and nothing changed; once the command is done it goes through.
    void appRestoreWaitsForACommandAtWork()
    {
        appWrites(QStringLiteral("备份前"));
        const QString out = home() + QStringLiteral("/../out");
        QVERIFY(QDir().mkpath(out));
        const QString zip = QString::fromUtf8(tavelle({"backup", out}).out).trimmed();
        QVERIFY(QFileInfo(zip).isFile());
        appWrites(QStringLiteral("备份后"));

        // `add -` has the diary open while it waits for the note on its standard input.
        QProcess cli;
        cli.start(tavelleBinary(), {"--home", home(), "add", "-"});
        QVERIFY(cli.waitForStarted());
        QDeadlineTimer deadline(60000);
        for (;;) { // until the command has the diary open
            try {
                const DiaryLock::Restore probe = DiaryLock::exclusiveForRestore();
            } catch (const AppError &) {
                break;
            }
            QVERIFY(!deadline.hasExpired());
            QTest::qWait(10);
        }
        const QStringList before = rows();

        AssetItem item;
        item.localPath = zip;
        item.unzipPath = AppPath::getUnzipDir();
        item.assetPath = AppPath::getAssetsDir();
        LocalManager manager(nullptr);
        try {
            awaitFuture(manager.restore(item));
            QFAIL("the restore should be refused");
        } catch (const AppError &e) {
            QCOMPARE(e.fault(), Fault::InUse);
            QCOMPARE(e.message(), QStringLiteral("日记正在另一个 Tavelle 进程中打开（如命令行 tavelle），请先关闭它再恢复"));
        }
        QCOMPARE(rows(), before);

        cli.write("命令行在恢复被拒绝时写的");
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QCOMPARE(rows().size(), before.size() + 1);

        awaitFuture(manager.restore(item));
        QTRY_VERIFY(!DiaryLock::alone()); // back in shared use once the chain has ended
        const QString restored = rows().join('\n');
        QVERIFY(restored.contains(QStringLiteral("备份前")));
        QVERIFY(!restored.contains(QStringLiteral("备份后")));
        const CliRun listed = tavelle({"list"});
        QVERIFY2(listed.exitCode == 0, listed.err.constData());
        QVERIFY(listed.out.contains("备份前"));
    }
};

QTEST_MAIN(TestCliBesideApp)
#include "test_cli_beside_app.moc"

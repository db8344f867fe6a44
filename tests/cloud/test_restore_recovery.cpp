// The app's start settles a restore that was cut off and clears what cut-off chains left behind.
#include "app_main.h"
#include "app_proxy/app_path.h"
#include "cloud/restore_recovery.h"
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "platform/platform.h"
#include "support/diary_snapshot.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/await.h"

#include <QDir>
#include <QMainWindow>
#include <QSqlQuery>
#include <QTest>

// One case lays out on disk what a killed restore leaves, runs the real AppMain::start over it and
// reads the folders back. The replaced presenters put the start's notice into `notice`, so its
// wording can be checked.
class TestRestoreRecovery : public QObject {
    Q_OBJECT
    QString notice;

private slots:
    void initTestCase()
    {
        AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning("%s", qPrintable(text)); });
        AppMain::setNoticePresenter([this](QMainWindow &, const QString &text) { notice = text; });
    }
    void cleanup() { AppMain::stop(); }

    void startFinishesACommittedRestoreAndClearsLeftOvers()
    {
        FakePlatform::install();
        const QString home = Platform::instance().documentsDir();
        // cleanPath drops a trailing slash, so adding ".restoring" names a folder beside the
        // assets and not one inside them.
        const QString assets = QDir::cleanPath(AppPath::getAssetsDir());
        // Killed right after the commit: the old pictures still in place, the new ones staged.
        awaitFuture(AppDB::instance().open());
        // The marker below carries the very token stamped into the database here, which ties the
        // two together.
        const qint32 token = awaitFuture(
            AppDB::instance().worker().run([](QSqlDatabase &db) { return RestoreRecovery::stampToken(db); }));
        AppDB::instance().close();
        RestoreRecovery::writeMarker(home, {token, true});
        writeFile(assets + "/image/old.png", "old");
        writeFile(assets + ".restoring/image/new.png", "new");
        const QString temp = AppPath::getTempDir();
        writeFile(temp + "/unzip/backup/data.json", "{}");
        writeFile(temp + "/2026-01-01-10-00-backup.zip.Xa81Qz", "half an archive");

        QMainWindow window;
        QCOMPARE(AppMain::start(window), 0);
        QVERIFY2(notice.contains("已把它完成"), qPrintable(notice));
        // The whole tree is compared: old.png must be gone, so the staged folder replaces the
        // assets and is not merged into them.
        QCOMPARE(treeContents(assets), (QMap<QString, QByteArray>{{"image/", {}}, {"image/new.png", "new"}}));
        QVERIFY(!QFileInfo::exists(assets + ".restoring"));
        QVERIFY(!QFileInfo::exists(assets + ".previous"));
        QVERIFY(!QFileInfo::exists(RestoreRecovery::markerPath(home)));
        // Hidden entries count too; both the unpacked folder and the half archive with its odd
        // suffix must be gone.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_MAIN(TestRestoreRecovery)
#include "test_restore_recovery.moc"

// The local chains over a real database and real folders: round trips, all-or-nothing restores
// under injected failures, hostile archives, a data.json on its own, cancelling.
#include "app_proxy/app_archive.h"
#include "app_proxy/app_path.h"
#include "cloud/backup_service.h"
#include "cloud/base_cloud_manager.h"
#include "cloud/fault_point.h"
#include "cloud/local_manager.h"
#include "cloud/restore_recovery.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "support/diary_snapshot.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/zip_fixture.h"
#include "utils/await.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything follows from the id, so a mixed-up row is easy to spot: note 1 has time 1000, picture
// p1.png and category 100, while note 2 has time 2000, picture p2.png and no category (-1). The
// remainder by 3 matches the three pictures that seed() writes.
Note makeNote(qint64 id, int isRemove = 0)
{
    Note n{Note::Blank{}};
    n.id = id;
    n.time = id * 1000;
    n.title = QStringLiteral("日记 %1").arg(id);
    n.content = QStringLiteral("今天 ![](assets:///image/p%1.png)").arg(id % 3);
    n.categoryId = id % 2 ? 100 : -1;
    n.weather = int(id % 5);
    n.weatherLevel = 1;
    n.location = QStringLiteral("杭州");
    n.isRemove = isRemove;
    n.mood = QStringLiteral("MOOD_HAPPY");
    n.moodLevel = QStringLiteral("MID");
    return n;
}

// Leaving out `cover` passes a null QString, which is replaced by an empty one. Otherwise a
// snapshot before the backup and one after the restore could differ in NULL against empty text.
Category makeCategory(qint64 id, const QString &cover = {})
{
    Category c{Category::Blank{}};
    c.id = id;
    c.time = id;
    c.categoryName = QStringLiteral("分类 %1").arg(id);
    c.categoryDesc = QStringLiteral("d");
    // Empty text, not NULL: the archive has no NULL for a cover.
    c.categoryCover = cover.isNull() ? QStringLiteral("") : cover;
    return c;
}

// Writes a backup without any of the app's own code, so a mistake that the app's writer and reader
// share can't hide. The ending of its argument picks a bare data.json or a zip. It omits
// `weatherLevel`, `moodLevel` and `categoryCover` to test their defaults, and the zip has no
// folder entries for files/ or files/image/.
const char *kPythonWriter = R"PY(
import json, sys, zipfile
out = sys.argv[1]
data = {"version": 2, "platform": "windows", "tables": [
  {"name": "note", "data": [{"id": 11, "title": "外来", "content": "py", "categoryId": 5, "weather": 2,
     "location": "", "isRemove": 0, "time": 1600000000000, "mood": "MOOD_SAD", "contentType": 2}]},
  {"name": "category", "data": [{"id": 5, "categoryName": "书", "categoryDesc": "", "noteCount": 1,
     "bgColor": 255, "isDefault": 0, "isLock": 0, "time": 5, "parentCategoryId": -1}]}]}
text = json.dumps(data, ensure_ascii=False, separators=(",", ":"))
if out.endswith(".json"):
    open(out, "w", encoding="utf-8").write(text)
else:
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("backup/", "")
        z.writestr("backup/data.json", text)
        z.writestr("backup/files/image/py.png", b"\x89PNG python")
)PY";

} // namespace

// Most tests follow one path: seed() fills the diary, backup() packs it, scribble() changes it,
// restore() brings it back or fails, and DiarySnapshot compares rows and pictures. The database
// and the app's paths are reached through process-wide accessors, so init() and cleanup() must put
// them up and take them down around each test and each data row.
class TestBackupRestore : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Holds the archives that the tests write and read, apart from the diary's own folders, so a
    // listing of it shows just what a job left behind.
    std::unique_ptr<QTemporaryDir> out;

    // Ends with a slash: callers append names such as image/p0.png directly, and need
    // QDir::cleanPath() before they can append a suffix to the folder's own name.
    QString assets() const { return AppPath::getAssetsDir(); }
    NoteDao &notes() { return AppDB::instance().noteDao(); }
    CategoryDao &categories() { return AppDB::instance().categoryDao(); }

    void seed(int count)
    {
        QList<Note> list;
        // Note 2 is the one in the trash. A backup leaves it out, so a diary seeded with 10 notes
        // comes back with 9.
        for (int i = 1; i <= count; ++i)
            list << makeNote(i, i == 2 ? 1 : 0);
        awaitFuture(notes().restore(list));
        // The first cover is an absolute path into the assets folder, which makes the round trip
        // cover the handling of such paths too.
        awaitFuture(categories().restore({makeCategory(100, assets() + "image/p1.png"), makeCategory(200)}));
        // Length and letter both differ from picture to picture, so two swapped files would be
        // noticed.
        for (int i = 0; i < 3; ++i)
            writeFile(assets() + QStringLiteral("image/p%1.png").arg(i), QByteArray(1000 + i, char('a' + i)));
        // A deeper folder and a non-ASCII name, which flat ASCII pictures wouldn't test.
        writeFile(assets() + "image/sub/深.jpg", "deep");
        writeFile(assets() + "image/.DS_Store", "junk");
    }

    // For tests that drive LocalManager directly rather than through BackupService. They need the
    // manager itself, either to start two of them or to cancel one.
    AssetItem backupItem() const
    {
        AssetItem item;
        item.assetPath = AppPath::getAssetsDir();
        item.backupInfo.backupJsonPath = AppPath::getBackupJsonPath();
        item.backupInfo.backupPath = AppPath::getBackupDir();
        item.backupInfo.backupAssetsPath = AppPath::getBackupAssetDir();
        item.backupInfo.backupZipPath = out->path() + QLatin1Char('/') + AppPath::getBackupZipName();
        return item;
    }

    // Gives the path of the finished archive. awaitFuture() waits for the end of the job, so the
    // local service isn't destroyed while it is still working.
    QString backup()
    {
        BackupService service;
        return awaitFuture(service.backupTo(out->path()));
    }

    // A failure of the job comes out of awaitFuture() as an exception, which the tests for
    // refusals and injected faults rely on.
    void restore(const QString &file)
    {
        BackupService service;
        awaitFuture(service.restore(file));
    }

    // Changes everything a restore replaces.
    void scribble()
    {
        // One note is added, one removed and a category added; below, one picture is changed and
        // one is new. A restore that merged with the present state instead of replacing it would
        // leave traces of these.
        awaitFuture(notes().insert(makeNote(999)));
        awaitFuture(notes().remove(1));
        awaitFuture(categories().insert(makeCategory(300)));
        writeFile(assets() + "image/p0.png", "changed");
        writeFile(assets() + "image/new.png", "new");
    }

private slots:
    void init()
    {
        // The fake platform goes in before the database is opened, so that the app already gets
        // its answers from it at that point.
        platform = &FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // QTest calls cleanup() after a failed test too. The hooks capture local variables of the
        // test by reference, so one left in place would reach into a stack frame that is gone.
        FaultPoint::setHook({});
        AppDB::instance().close();
    }

    void roundTripRestoresTheDiaryExactly()
    {
        seed(40);
        const QString zip = backup();
        // Exactly one file, the one whose path was returned: no temporary file stays beside it.
        QCOMPARE(QDir(out->path()).entryList(QDir::Files), QStringList{QFileInfo(zip).fileName()});
        // What the archive holds: no trash, no ".DS_Store".
        awaitFuture(notes().remove(2));
        // Taken after the trashed note is removed and before scribble(), so it describes the
        // contents of the archive and not the present diary.
        DiarySnapshot expected = DiarySnapshot::take(assets());
        expected.files.remove("image/.DS_Store");
        scribble();
        restore(zip);

        const DiarySnapshot after = DiarySnapshot::take(assets());
        // The names are compared first because a missing or extra file is easier to read there
        // than in a difference of contents.
        QCOMPARE(after.files.keys(), expected.files.keys());
        QCOMPARE(after.files, expected.files);
        QCOMPARE(after.rows, expected.rows);
        // Guards the comparison itself: had the deep picture been missing on both sides, the maps
        // would still be equal.
        QVERIFY(expected.files.contains("image/sub/深.jpg"));
        // While pictures are swapped, the old and the new folder may stand beside assets under
        // these suffixes. cleanPath() drops the trailing slash; without that the check would look
        // inside the folder for a file named .previous.
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(assets()) + ".previous"));
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(assets()) + ".restoring"));
    }

    void emptyDiaryRoundTrip()
    {
        // Made before seed(), so this is the archive of an empty diary. Restoring it must clear
        // the rows and pictures that are added next.
        const QString zip = backup();
        seed(5);
        restore(zip);
        QCOMPARE(awaitFuture(notes().noteRepository.all()).size(), 0);
        QCOMPARE(awaitFuture(categories().getByTimeDesc()).size(), 0);
        // No pictures in the archive: no assets folder, and storing a picture still works.
        QVERIFY(!QFileInfo::exists(assets()));
        // The restore has removed the assets folder, and asking for the image folder must create
        // it again.
        QVERIFY(QFileInfo(AppAssetPath::getImage()).isDir());
    }

    void everyInjectedFailureLeavesTheDiaryUnchanged_data()
    {
        QTest::addColumn<QString>("stage");
        // These are the names the restore passes to FaultPoint on its way, from unpacking through
        // the database changes to the exchange of the picture folders. They must match the names
        // in the restore code exactly; otherwise nothing is injected and the row fails.
        for (const char *stage : {"unzip", "read-json", "stage-pictures", "replace-notes", "replace-categories",
                                  "commit", "marked", "swap-aside", "swap-in"})
            QTest::newRow(stage) << QString::fromLatin1(stage);
    }
    void everyInjectedFailureLeavesTheDiaryUnchanged()
    {
        QFETCH(QString, stage);
        seed(10);
        const QString zip = backup();
        scribble();
        // Taken after scribble(), so the present state differs from the archive, and a restore
        // that got half-way would show.
        const DiarySnapshot before = DiarySnapshot::take(assets());
        bool hit = false;
        // Runs at each fault point and throws only at the one this row names, so the steps before
        // it really happen and have to be undone.
        FaultPoint::setHook([&](const char *s) {
            if (stage == QLatin1String(s)) {
                hit = true;
                throw AppError(QStringLiteral("injected"));
            }
        });
        try {
            restore(zip);
            QFAIL("the restore succeeded");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("injected"), e.what());
        }
        // Shows that the exception came from the chosen point.
        QVERIFY(hit);
        // Covers the database rows and the pictures together: one restored without the other would
        // be a mixed diary.
        QCOMPARE(DiarySnapshot::take(assets()), before);
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(assets()) + ".previous"));
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(assets()) + ".restoring"));
        // A marker left in the documents folder would record a restore that is no longer under
        // way.
        QVERIFY(!QFileInfo::exists(RestoreRecovery::markerPath(platform->documentsDir())));

        // The same archive restores once the fault is gone.
        FaultPoint::setHook({});
        restore(zip);
        // Ten notes were seeded and one of them is in the trash. A failed attempt must not leave
        // anything behind that blocks this second one.
        QCOMPARE(awaitFuture(notes().noteRepository.all()).size(), 9);
    }

    void hostileArchivesChangeNothing_data()
    {
        QTest::addColumn<QList<ZipFixtureEntry>>("entries");
        QTest::addColumn<QString>("cause");
        // Valid, and not without effect: its empty note table would clear the notes. If the
        // restore went ahead despite the bad entry, the snapshots would differ.
        const ZipFixtureEntry json{"backup/data.json", R"({"tables":[{"name":"note","data":[]}]})"};
        // Two folders down and three up, so the name ends one level above the folder being
        // unpacked into.
        QTest::newRow("zip-slip") << QList<ZipFixtureEntry>{json, {"backup/files/../../../x.png", "x"}} << "越出";
        QTest::newRow("absolute") << QList<ZipFixtureEntry>{json, {"/x.png", "x"}} << "绝对路径";
        QTest::newRow("link") << QList<ZipFixtureEntry>{{"backup/files/image", "/", true}, json} << "符号链接";
        QTest::newRow("bomb") << QList<ZipFixtureEntry>{json, {"backup/files/z", QByteArray(3 << 20, 0)}} << "压缩炸弹";
        // From this row on the archive itself is well formed; what gets refused is its data.json,
        // or the lack of one.
        QTest::newRow("bad JSON") << QList<ZipFixtureEntry>{{"backup/data.json", "{nope"}} << "备份文件已损坏";
        QTest::newRow("duplicate ids")
            << QList<ZipFixtureEntry>{{"backup/data.json",
                                       R"({"tables":[{"name":"category","data":[)"
                                       R"({"id":1,"categoryName":"a","categoryDesc":"","noteCount":0,"bgColor":0,"isDefault":0,"isLock":0,"time":1,"parentCategoryId":-1},)"
                                       R"({"id":1,"categoryName":"b","categoryDesc":"","noteCount":0,"bgColor":0,"isDefault":0,"isLock":0,"time":1,"parentCategoryId":-1}]}]})"}}
            << "重复的 id";
        QTest::newRow("missing keys")
            << QList<ZipFixtureEntry>{{"backup/data.json", R"({"tables":[{"name":"note","data":[{"id":1}]}]})"}}
            << "title";
        QTest::newRow("no data.json") << QList<ZipFixtureEntry>{{"backup/files/image/a.png", "x"}} << "data.json";
    }
    void hostileArchivesChangeNothing()
    {
        QFETCH(QList<ZipFixtureEntry>, entries);
        QFETCH(QString, cause);
        seed(6);
        const DiarySnapshot before = DiarySnapshot::take(assets());
        writeZipFixture(out->path() + "/hostile.zip", entries);
        try {
            restore(out->path() + "/hostile.zip");
            QFAIL("the archive was restored");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(cause), e.what());
        }
        // Must hold however far the restore got, since some rows are refused by the archive reader
        // and others when the JSON is read.
        QCOMPARE(DiarySnapshot::take(assets()), before);
        QVERIFY(!QFileInfo::exists(QDir(out->path()).filePath("../x.png")));
    }

    void onlyTheBackupIsUnpacked()
    {
        seed(2);
        // With no tables listed, the restore leaves notes and categories alone, so this test is
        // about the files only.
        writeZipFixture(out->path() + "/extra.zip", {{"backup/data.json", R"({"tables":[]})"},
                                                     {"backup/files/image/a.png", "png"},
                                                     {"backup/readme.txt", "x"},
                                                     {"other/big.bin", QByteArray(1 << 20, 'x')}});
        QStringList unpacked;
        // The folder has to be inspected during the restore, at the point where unpacking is done
        // and data.json is about to be read. Afterwards its contents can't be relied on.
        FaultPoint::setHook([&](const char *s) {
            if (qstrcmp(s, "read-json") == 0)
                unpacked = treeContents(AppPath::getUnzipDir()).keys();
        });
        restore(out->path() + "/extra.zip");
        // Neither the readme inside backup/ nor the file outside it was unpacked, so being in the
        // right top folder isn't enough.
        QCOMPARE(unpacked, QStringList({"backup/", "backup/data.json", "backup/files/", "backup/files/image/",
                                        "backup/files/image/a.png"}));
    }

    void notAZipChangesNothing()
    {
        seed(3);
        const DiarySnapshot before = DiarySnapshot::take(assets());
        // The name has the ending of an archive, so the refusal has to come from the content.
        writeFile(out->path() + "/fake.zip", "plain text");
        QVERIFY_THROWS_EXCEPTION(std::exception, restore(out->path() + "/fake.zip"));
        QCOMPARE(DiarySnapshot::take(assets()), before);
    }

    void dataJsonAloneReplacesTablesKeepsPictures()
    {
        seed(8);
        const QString zip = backup();
        // Take the data.json out of the app's own archive.
        AppArchive::unzip(zip, out->path() + "/x");
        const QString json = out->path() + "/x/backup/data.json";
        scribble();
        // Taken after scribble(): it holds the changed and the new picture, and both must survive,
        // because a data.json carries no pictures to replace them.
        const QMap<QString, QByteArray> pictures = treeContents(assets());
        restore(json);
        QCOMPARE(treeContents(assets()), pictures);
        // Eight notes less the one in the trash. The added note 999 is gone and the removed note 1
        // is back. Likewise the two seeded categories remain and category 300 is gone.
        QCOMPARE(awaitFuture(notes().noteRepository.all()).size(), 7);
        QCOMPARE(awaitFuture(categories().getByTimeDesc()).size(), 2);
    }

    void independentWriterRestores_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("zip") << "py-backup.zip";
        QTest::newRow("data.json") << "data.json";
    }
    void independentWriterRestores()
    {
        QFETCH(QString, name);
        seed(4);
        const QString file = out->path() + "/" + name;
        QByteArray errors;
        // The script gets the target as its only argument, and what it prints as an error becomes
        // the failure message.
        QVERIFY2(runPython(QString::fromUtf8(kPythonWriter), {file}, &errors) == 0, errors.constData());
        restore(file);
        const QList<Note> list = awaitFuture(notes().noteRepository.all());
        // The seeded notes are gone: the foreign table replaces the stored one and isn't merged
        // into it.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().title, QStringLiteral("外来"));
        // The script leaves out this key and `moodLevel`, so these are the reader's defaults.
        QCOMPARE(list.first().weatherLevel, 0);
        QCOMPARE(list.first().moodLevel, QStringLiteral("LOW"));
        const QList<Category> cats = awaitFuture(categories().getByTimeDesc());
        QCOMPARE(cats.size(), 1);
        QCOMPARE(cats.first().categoryCover, QString());
        // An archive replaces the whole picture folder, so only its own picture is left, while a
        // bare data.json leaves the seeded ones in place. The map is put in parentheses because
        // the preprocessor would otherwise split the macro's arguments at the commas inside the
        // braces.
        if (name.endsWith(".zip"))
            QCOMPARE(treeContents(assets()), (QMap<QString, QByteArray>{{"image/", {}}, {"image/py.png", "\x89PNG python"}}));
        else
            QVERIFY(treeContents(assets()).contains("image/sub/深.jpg"));
    }

    void cancelledBackupLeavesNoArchive()
    {
        seed(3);
        // Six more MiB of pictures give the job enough to do for the cancellation to arrive while
        // it is under way.
        for (int i = 0; i < 6; ++i)
            writeFile(assets() + QStringLiteral("image/big%1.bin").arg(i), QByteArray(1 << 20, char(i)));
        BackupService service;
        QFuture<QString> f = service.backupTo(out->path());
        // The service must count as running as soon as backupTo() returns; otherwise a second job
        // could slip in before the first has got going.
        QVERIFY(service.isRunning());
        service.cancel();
        // Cancelling has an exception type of its own, which lets callers tell it from a failure.
        QVERIFY_THROWS_EXCEPTION(ChainCancelled, awaitFuture(f));
        QVERIFY(service.lastRunCancelled());
        QVERIFY(!service.isRunning());
        // Hidden files are included so that a half-written temporary archive can't go unnoticed.
        QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // What the service cannot do is refused before anything runs, in words, and changes nothing.
    void serviceRefusesWhatItCannotDo_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("target"); // in the output folder
        QTest::addColumn<QString>("cause");
        QTest::newRow("backup into no folder") << "backupTo" << "missing" << "没有这个文件夹";
        QTest::newRow("restore a text file") << "restore" << "notes.txt" << "不支持的导入格式";
        QTest::newRow("restore a missing archive") << "restore" << "missing.zip" << "没有这个文件";
        // The target isn't used for this job; the empty text only fills the column.
        QTest::newRow("WebDAV without an account") << "backupToWebDav" << "" << "没有登录 WebDAV";
    }
    void serviceRefusesWhatItCannotDo()
    {
        QFETCH(QString, job);
        QFETCH(QString, target);
        QFETCH(QString, cause);
        seed(3);
        writeFile(out->path() + "/notes.txt", "not a diary");
        const DiarySnapshot before = DiarySnapshot::take(assets());
        BackupService service;
        const QString path = out->path() + QLatin1Char('/') + target;
        try {
            // The row names the job. Anything other than the two local jobs ends up at WebDAV,
            // where no account has been set up.
            if (job == QLatin1String("backupTo"))
                awaitFuture(service.backupTo(path));
            else if (job == QLatin1String("restore"))
                awaitFuture(service.restore(path));
            else
                awaitFuture(service.backupToWebDav());
            QFAIL("the job ran");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(cause), e.what());
        }
        // A refusal must not leave the service marked as busy, or the next job would be refused as
        // well.
        QVERIFY(!service.isRunning());
        QCOMPARE(DiarySnapshot::take(assets()), before);
        // Folders are listed too, which shows that the missing target folder wasn't created along
        // the way.
        QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"notes.txt"});
    }

    void cancelledRestoreChangesNothing()
    {
        seed(5);
        const QString zip = backup();
        scribble();
        const DiarySnapshot before = DiarySnapshot::take(assets());
        // Uses the manager directly because the hook below has to cancel the very chain that is
        // running.
        LocalManager manager(nullptr);
        // Cancel from inside the last moment before the commit: still nothing changes.
        FaultPoint::setHook([&](const char *s) {
            if (qstrcmp(s, "commit") == 0)
                manager.cancel();
        });
        AssetItem item;
        item.localPath = zip;
        item.unzipPath = AppPath::getUnzipDir();
        item.assetPath = AppPath::getAssetsDir();
        // The exception type shows that the chain stopped because of the request and not through
        // some other error.
        QVERIFY_THROWS_EXCEPTION(ChainCancelled, awaitFuture(manager.restore(item)));
        QCOMPARE(DiarySnapshot::take(assets()), before);
    }

    void secondChainIsRefusedWhileOneRuns()
    {
        seed(3);
        LocalManager first(nullptr);
        LocalManager second(nullptr);
        // Both items are made up front: making one creates files in the working folder the running chain empties.
        const AssetItem firstItem = backupItem();
        const AssetItem secondItem = backupItem();
        // Not awaited yet, so the first chain is still under way when the second is tried. That
        // one belongs to another manager, so the refusal must come from state shared by all
        // managers.
        QFuture<InterceptorResp> running = first.backup(firstItem);
        QVERIFY(BaseCloudManager::anyRunning());
        try {
            awaitFuture(second.backup(secondItem));
            QFAIL("a second chain started");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("正在进行"), e.what());
        }
        // The first chain has to finish undisturbed. Waiting here also keeps its manager alive
        // until then, and the shared state must be clear again afterwards.
        awaitFuture(running);
        QVERIFY(!BaseCloudManager::anyRunning());
    }
};

// Starts a core application without a GUI and runs each slot, with init() before it and cleanup()
// after it.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "test_backup_restore.moc"

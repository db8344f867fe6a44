#include "app_proxy/app_path.h"
#include "app_proxy/path/path_impl.h"
#include "support/fake_platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <sys/stat.h>

namespace {

using Getter = std::function<QString()>;

// Lets a data row choose a getter by text. A name missing from the table yields an empty
// std::function, which throws when called, so a new row needs its entry here too.
const QHash<QString, Getter> &getters()
{
    static const QHash<QString, Getter> table{
        {"documents", AppPath::getDocumentDir},     {"temp", AppPath::getTempDir},
        {"assets", AppPath::getAssetsDir},          {"image", AppAssetPath::getImage},
        {"backup", AppPath::getBackupDir},          {"stage", AppPath::getBackupStageDir},
        {"backupAssets", AppPath::getBackupAssetDir}, {"backupJson", AppPath::getBackupJsonPath},
        {"unzip", AppPath::getUnzipDir},            {"restore", AppPath::getRestoreDir},
    };
    return table;
}

// Uses lstat, so a symbolic link is judged itself and not its target. The mask keeps the
// permission bits: 040700 for a folder becomes 0700. The -1 for a failed lookup equals no expected
// mode.
int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// Builds the time in the machine's own zone, so the digits expected in a backup name hold wherever
// the test runs.
qint64 localMs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch();
}

} // namespace

class TestAppPath : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    QString D() const { return platform->documentsDir(); }
    // This process's own working folder inside the platform's.
    QString T() const { return AppPath::getTempDir(); }

private slots:
    void init() { platform = &FakePlatform::install(); }

    void folderTable_data()
    {
        QTest::addColumn<QString>("getter");
        QTest::addColumn<QString>("root");     // "D" or "T"
        QTest::addColumn<QString>("relative"); // appended to the root
        QTest::addColumn<bool>("isFile");

        QTest::newRow("documents") << "documents" << "D" << "" << false;
        QTest::newRow("temp") << "temp" << "T" << "" << false;
        QTest::newRow("picture folder") << "image" << "D" << "/assets/image/" << false;
        QTest::newRow("backup") << "backup" << "T" << "/backup/" << false;
        QTest::newRow("staging") << "stage" << "T" << "/backup/backup/" << false;
        QTest::newRow("backup pictures") << "backupAssets" << "T" << "/backup/backup/files/" << false;
        QTest::newRow("data.json") << "backupJson" << "T" << "/backup/backup/data.json" << true;
        QTest::newRow("unzip") << "unzip" << "T" << "/unzip/" << false;
        QTest::newRow("restore") << "restore" << "T" << "/restore/" << false;
    }
    void folderTable()
    {
        QFETCH(QString, getter);
        QFETCH(QString, root);
        QFETCH(QString, relative);
        QFETCH(bool, isFile);
        const QString expected = (root == "D" ? D() : T()) + relative;
        // The target must be absent beforehand, or the checks below wouldn't show that the getter
        // made it. Rows with an empty relative part name the root itself, which may exist already.
        QVERIFY(!QFileInfo::exists(expected) || relative.isEmpty());

        const QString path = getters().value(getter)();
        QCOMPARE(path, expected);
        QVERIFY(!path.endsWith("//"));
        if (isFile) {
            QVERIFY(QFileInfo(path).isFile());
            // data.json starts with zero bytes, so at this point it isn't parsable JSON.
            QCOMPARE(QFileInfo(path).size(), 0);
        } else {
            QVERIFY(QFileInfo(path).isDir());
        }
        QCOMPARE(getters().value(getter)(), expected); // a second call finds it in place
    }

    void assetsFolderIsNamedButNotCreated()
    {
        QCOMPARE(AppPath::getAssetsDir(), D() + "/assets/");
        // Has to come before getImage, because creating the image folder also creates this parent.
        QVERIFY(!QFileInfo::exists(D() + "/assets"));
        QCOMPARE(AppAssetPath::getImage(), AppPath::getAssetsDir() + "image/");
        QVERIFY(QFileInfo(D() + "/assets").isDir());
    }

    void workingFoldersArePrivate_data()
    {
        QTest::addColumn<QString>("getter");
        // Each level from T downwards is listed, because a private inner folder says nothing about
        // its parents. For data.json the mode of the file itself isn't tested.
        QTest::addColumn<QStringList>("folders"); // relative to T, each must be 0700
        QTest::newRow("backup") << "backup" << QStringList{"", "/backup"};
        QTest::newRow("staging") << "stage" << QStringList{"", "/backup", "/backup/backup"};
        QTest::newRow("backup pictures") << "backupAssets"
                                         << QStringList{"", "/backup", "/backup/backup", "/backup/backup/files"};
        QTest::newRow("data.json") << "backupJson" << QStringList{"", "/backup", "/backup/backup"};
        QTest::newRow("unzip") << "unzip" << QStringList{"", "/unzip"};
        QTest::newRow("restore") << "restore" << QStringList{"", "/restore"};
    }
    void workingFoldersArePrivate()
    {
        QFETCH(QString, getter);
        QFETCH(QStringList, folders);
        // Under this umask an ordinary mkdir gives 0755, so 0700 can't come from the default. The
        // old mask returns before the comparisons because a failing QCOMPARE leaves the function
        // at once.
        const mode_t old = ::umask(022);
        getters().value(getter)();
        ::umask(old);
        for (const QString &f : folders)
            QCOMPARE(modeOf(T() + f), 0700);
    }

    void loosenedWorkingFolderIsMadePrivateAgain()
    {
        const QString unzip = AppPath::getUnzipDir();
        QCOMPARE(::chmod(QFile::encodeName(unzip).constData(), 0755), 0);
        QCOMPARE(modeOf(unzip), 0755);
        // The folder exists by now, so the mode has to be restored on reuse as well as set on
        // creation.
        AppPath::getUnzipDir();
        QCOMPARE(modeOf(unzip), 0700);
    }

    void plantedLinkInsteadOfWorkingFolderIsRefused()
    {
        // The link leads to a real folder, so a directory check that follows links would accept
        // it. The getter has to notice the link itself.
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), T() + "/restore"));
        QVERIFY_THROWS_EXCEPTION(std::exception, AppPath::getRestoreDir());
    }

    void existingDataJsonIsKept()
    {
        const QString json = AppPath::getBackupJsonPath();
        QFile f(json);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These are 7 bytes, the size compared below; a second call that truncated the file would
        // give 0.
        f.write("{\"a\":1}");
        f.close();
        QCOMPARE(AppPath::getBackupJsonPath(), json);
        QCOMPARE(QFileInfo(json).size(), 7);
    }

    void uncreatableFolderFails()
    {
        // A file where the picture folder's parent should be.
        QFile blocker(D() + "/assets");
        // Opening for writing is enough to create the file. A regular file can't hold the image
        // folder, so the getter must throw instead of returning a path.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, AppAssetPath::getImage());
    }

    void backupZipName_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QString>("name");
        // Seconds are cut off, not rounded: 09:05:59 stays 09-05, and 23:59:30 on the last day
        // stays in 2023.
        QTest::newRow("morning keeps the leading zero") << localMs(2024, 3, 5, 9, 5, 59) << "2024-03-05-09-05-backup.zip";
        QTest::newRow("evening in 24-hour form") << localMs(2024, 3, 5, 21, 7) << "2024-03-05-21-07-backup.zip";
        QTest::newRow("last minute of the year") << localMs(2023, 12, 31, 23, 59, 30) << "2023-12-31-23-59-backup.zip";
        QTest::newRow("midnight") << localMs(2024, 1, 1, 0, 0) << "2024-01-01-00-00-backup.zip";
    }
    void backupZipName()
    {
        QFETCH(qint64, now);
        QFETCH(QString, name);
        platform->fixedNow = now;
        QCOMPARE(AppPath::getBackupZipName(), name);
    }

    void sameMinuteGivesSameName()
    {
        platform->fixedNow = localMs(2024, 3, 5, 21, 7, 1);
        const QString first = AppPath::getBackupZipName();
        // 21:07:01 and 21:07:58 both give 2024-03-05-21-07-backup.zip, so code that stores under
        // this name can meet an existing file.
        platform->fixedNow = localMs(2024, 3, 5, 21, 7, 58);
        QCOMPARE(AppPath::getBackupZipName(), first);
    }

    void assetReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("forFileUrl"); // "@" stands for the assets folder
        QTest::addColumn<QString>("forPath");
        QTest::newRow("picture link") << "![](assets:///image/a.png)" << "![](file:///@image/a.png)"
                                      << "![](@image/a.png)";
        QTest::newRow("two links") << "x ![](assets:///image/a.png) y ![p](assets:///image/b.jpg)"
                                   << "x ![](file:///@image/a.png) y ![p](file:///@image/b.jpg)"
                                   << "x ![](@image/a.png) y ![p](@image/b.jpg)";
        QTest::newRow("bare reference") << "assets:///image/a.png" << "file:///@image/a.png" << "@image/a.png";
        QTest::newRow("web picture untouched") << "![](https://example.org/a.png)" << "![](https://example.org/a.png)"
                                               << "![](https://example.org/a.png)";
        QTest::newRow("no picture") << "plain text" << "plain text" << "plain text";
        QTest::newRow("empty") << "" << "" << "";
    }
    void assetReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, forFileUrl);
        QFETCH(QString, forPath);
        const QString assets = AppPath::getAssetsDir();
        QCOMPARE(AppPath::resolveAssetsForFileUrl(text), forFileUrl.replace("@", assets));
        QCOMPARE(AppPath::resolveAssetsForPath(text), forPath.replace("@", assets));
    }

    void referenceResolvesToStoredPicture()
    {
        const QString stored = AppAssetPath::getImage() + "a.png";
        QFile f(stored);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString path = AppPath::resolveAssetsForPath("assets:///image/a.png");
        QCOMPARE(path, D() + "/assets/image/a.png");
        QVERIFY(QFileInfo(path).isFile());
        const QUrl url(AppPath::resolveAssetsForFileUrl("assets:///image/a.png"));
        QCOMPARE(url.scheme(), QString("file"));
        QVERIFY(url.path().endsWith(D() + "/assets/image/a.png"));
    }

    void fileUrlUsesForwardSlashes()
    {
        // Installed homes on Windows report backslashes; the address must not carry them.
        const QString url = AppPath::resolveAssetsForFileUrl("assets:///image/a.png");
        QVERIFY(!url.contains('\\'));
        QVERIFY(url.startsWith("file:///"));
    }

    void pathImplNamesTheWorkingFolders()
    {
        const PathImpl impl;
        // Checks what callers of the interface get. The local path is the restore folder, and
        // asking for it or the unzip path also creates that folder.
        const PathApi &api = impl;
        QCOMPARE(api.getLocalPath(), T() + "/restore/");
        QCOMPARE(api.getAssetPath(), D() + "/assets/");
        QCOMPARE(api.getUnzipPath(), T() + "/unzip/");
        QVERIFY(QFileInfo(T() + "/restore").isDir());
        QVERIFY(QFileInfo(T() + "/unzip").isDir());
    }
};

QTEST_GUILESS_MAIN(TestAppPath)
#include "test_app_path.moc"

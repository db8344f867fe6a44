// `tavelle backup` and `tavelle restore`, run as the real binary against a private diary.
#include "dao/deva_diru.h"
#include "support/diary_snapshot.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/zip_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CliRun;
} // namespace

// Each test works in a temporary folder of its own, with the diary in a subfolder, so archives and
// fixtures lie beside the diary and not inside it. The commands run as separate processes and pass
// state to one another through the disk.
class TestBackupCli : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    QString folder(const QString &name) const
    {
        const QString p = dir->path() + QLatin1Char('/') + name;
        QDir().mkpath(p);
        return p;
    }

    Run tavelle(const QStringList &args) { return runTavelle(home(), args); }

    // Returned as raw bytes, so comparing two results covers the order of the notes as well as
    // each printed field.
    QByteArray listed() { return tavelle({QStringLiteral("list")}).out; }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        FakePlatform::install();
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // Closed first, because the reset deletes the folder tree.
        DevaDiru::instance().close();
        dir.reset();
    }

    void backupThenRestoreRoundTrips()
    {
        QCOMPARE(tavelle({"add", "--title", "一", "第一篇"}).exitCode, 0);
        QCOMPARE(tavelle({"add", "第二篇"}).exitCode, 0);
        writeFile(home() + "/assets/image/a.png", "picture");
        const QByteArray before = listed();

        const Run b = tavelle({"backup", folder("out")});
        QVERIFY2(b.exitCode == 0, b.err.constData());
        // stdout carries the path of the new archive and a line end; trimming makes it usable as
        // an argument.
        const QString zip = QString::fromUtf8(b.out).trimmed();
        QVERIFY2(QRegularExpression(R"(/out/\d{4}-\d\d-\d\d-\d\d-\d\d-backup\.zip$)").match(zip).hasMatch(), qPrintable(zip));
        QVERIFY(QFileInfo(zip).isFile());

        // Both the notes and the picture change after the backup, so a restore that did nothing
        // would fail the checks below.
        QCOMPARE(tavelle({"add", "之后"}).exitCode, 0);
        writeFile(home() + "/assets/image/a.png", "changed");
        const Run r = tavelle({"restore", zip});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // Equality also means the note added after the backup is gone: restoring replaces the
        // notes and does not merge them.
        QCOMPARE(listed(), before);
        QCOMPARE(readFile(home() + "/assets/image/a.png"), QByteArray("picture"));

        // The data file alone restores the notes.
        QProcess unzip;
        // -o overwrites without asking, as a prompt would stall the test.
        unzip.start("unzip", {"-o", zip, "backup/data.json", "-d", folder("x")});
        QVERIFY(unzip.waitForFinished(30000) && unzip.exitCode() == 0);
        QCOMPARE(tavelle({"add", "又一篇"}).exitCode, 0);
        QCOMPARE(tavelle({"restore", dir->path() + "/x/backup/data.json"}).exitCode, 0);
        QCOMPARE(listed(), before);
    }

    void failuresExitOneAndChangeNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("cause");
        // '@' marks a name in the temporary folder. The table is filled before init() creates that
        // folder, so the full path cannot be written here.
        QTest::newRow("zip-slip") << QStringList{"restore", "@slip.zip"} << "越出";
        QTest::newRow("not a zip") << QStringList{"restore", "@fake.zip"} << "zip";
        QTest::newRow("unsupported") << QStringList{"restore", "@notes.txt"} << ".zip";
        QTest::newRow("missing file") << QStringList{"restore", "@missing.zip"} << "no such file";
        QTest::newRow("missing folder") << QStringList{"backup", "@nowhere"} << "no such folder";
    }
    void failuresExitOneAndChangeNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, cause);
        // With a note present, an emptied diary would show up in the final comparison.
        QCOMPARE(tavelle({"add", "留着"}).exitCode, 0);
        writeZipFixture(dir->path() + "/slip.zip", {{"backup/data.json", R"({"tables":[]})"}, {"../../evil", "x"}});
        writeFile(dir->path() + "/fake.zip", "text");
        writeFile(dir->path() + "/notes.txt", "text");
        const QByteArray before = listed();
        // "@slip.zip" becomes the folder path plus "/slip.zip", so every row needs its path at
        // index 1.
        args[1] = dir->path() + "/" + args[1].mid(1);
        const Run r = tavelle(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(cause), r.err.constData());
        QCOMPARE(listed(), before);
        QVERIFY(!QFileInfo::exists(dir->path() + "/../evil"));
    }
};

QTEST_GUILESS_MAIN(TestBackupCli)
#include "test_backup_cli.moc"

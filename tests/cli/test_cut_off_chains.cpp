// Backups and restores of the real binary ended at once at their critical points (the way a kill
// ends them): the next open leaves the diary wholly old or wholly restored, and no working files.
#include "support/cli_runner.h"
#include "support/diary_snapshot.h"
#include "support/fixture_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Names the point at which the started binary ends itself. The cases recognise such an end by
// kEndedAtFault, which also shows that the point was really reached.
QProcessEnvironment exitAt(const QString &point)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TAVELLE_FAULT_EXIT"), point);
    return env;
}

// The exit code of a process ended at its fault point.
constexpr int kEndedAtFault = 70;

} // namespace

// Each case cuts a command off with exitAt(), then lets an ordinary command open the diary and
// compares notes, pictures and folder entries with what was recorded beforehand. Because any run
// of the binary opens the diary, listed() both reads the state and triggers the settling, so
// checks on the files have to come after it.
class TestCutOffChains : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    // Makes the folder on demand. Calling it again for the same name is harmless, since mkpath
    // succeeds when the folder exists.
    QString folder(const QString &name) const
    {
        const QString p = dir->path() + QLatin1Char('/') + name;
        QDir().mkpath(p);
        return p;
    }
    CliRun tavelle(const QStringList &args, const QProcessEnvironment &env = {})
    {
        return runTavelle(home(), args, {}, env);
    }
    QByteArray listed()
    {
        // A failure is only logged here. The output returned then differs from the expected text,
        // and the caller's comparison fails.
        const CliRun r = tavelle({QStringLiteral("list")});
        if (r.exitCode != 0)
            qWarning("list failed: %s", r.err.constData());
        return r.out;
    }
    // The diary folder's entries, and what the working folder holds.
    QStringList entries() const
    {
        // Names starting with a dot are hidden, so without the Hidden flag .work itself would not
        // appear. What lies inside it is added with the prefix ".work/", which the case looks for.
        QStringList out = QDir(home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : QDir(home() + "/.work").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            out << ".work/" + name;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void cutOffRestoreIsFinishedOrUndoneAtNextOpen_data()
    {
        QTest::addColumn<QString>("point");
        // False means the old diary must survive, true that the restored one must. The rows follow
        // the course of a restore, and the change falls between "marked" and "swap-aside": up to
        // there it is undone, from there on finished.
        QTest::addColumn<bool>("committed");
        QTest::newRow("unpacked") << "read-json" << false;
        QTest::newRow("pictures staged") << "stage-pictures" << false;
        QTest::newRow("before the commit") << "commit" << false;
        QTest::newRow("marked, not committed") << "marked" << false;
        QTest::newRow("committed") << "swap-aside" << true;
        QTest::newRow("old pictures aside") << "swap-in" << true;
        QTest::newRow("new pictures in") << "swap-done" << true;
        QTest::newRow("old pictures gone") << "finished" << true;
    }
    void cutOffRestoreIsFinishedOrUndoneAtNextOpen()
    {
        QFETCH(QString, point);
        QFETCH(bool, committed);
        QCOMPARE(tavelle({"add", "--title", "备份里的", "一"}).exitCode, 0);
        writeFile(home() + "/assets/image/a.png", "old a");
        writeFile(home() + "/assets/image/b.png", "old b");
        const CliRun b = tavelle({"backup", folder("out")});
        QVERIFY2(b.exitCode == 0, b.err.constData());
        const QString zip = QString::fromUtf8(b.out).trimmed();
        const QByteArray backedUp = listed();
        const QMap<QString, QByteArray> backedUpPictures = treeContents(home() + "/assets");

        QCOMPARE(tavelle({"add", "之后写的"}).exitCode, 0);
        // With a.png changed, b.png removed and c.png new, a restore has to replace one picture,
        // bring one back and drop one. A half-done swap would differ from both recorded trees.
        writeFile(home() + "/assets/image/a.png", "changed a");
        QVERIFY(QFile::remove(home() + "/assets/image/b.png"));
        writeFile(home() + "/assets/image/c.png", "new c");
        const QByteArray current = listed();
        const QMap<QString, QByteArray> currentPictures = treeContents(home() + "/assets");
        // Recorded just before the restore, so leftovers of the cut-off run show as a difference.
        const QStringList before = entries();

        const CliRun cut = tavelle({"restore", zip}, exitAt(point));
        QVERIFY2(cut.exitCode == kEndedAtFault, cut.err.constData());

        // The next open (any command) settles it.
        QCOMPARE(listed(), committed ? backedUp : current);
        // Looked at only after listed() above, since it is the open that finishes or undoes the
        // swap of the pictures.
        QCOMPARE(treeContents(home() + "/assets"), committed ? backedUpPictures : currentPictures);
        QCOMPARE(entries(), before);
        // The list compared above had no entries below .work either, so the working folder is
        // empty now too.
        QVERIFY(!before.join(' ').contains(".work/"));
        // And the diary works on: the same restore now goes through.
        const CliRun again = tavelle({"restore", zip});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        QCOMPARE(listed(), backedUp);
        QCOMPARE(treeContents(home() + "/assets"), backedUpPictures);
    }

    void backupsLeaveOnlyThePrivateArchive()
    {
        QCOMPARE(tavelle({"add", "一篇"}).exitCode, 0);
        // 400 000 bytes of picture give the archive a body to be in the middle of when the run
        // ends.
        writeFile(home() + "/assets/image/a.png", QByteArray(400000, 'a'));
        const QString out = folder("out");
        const CliRun cut = tavelle({"backup", out}, exitAt("zip-progress"));
        QVERIFY2(cut.exitCode == kEndedAtFault, cut.err.constData());
        // Cut off while the archive was written: nothing of it in the chosen folder.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        listed(); // the next open clears the working folder
        QCOMPARE(QDir(home() + "/.work").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        const CliRun b = tavelle({"backup", out});
        QVERIFY2(b.exitCode == 0, b.err.constData());
        const QFileInfo zip(QString::fromUtf8(b.out).trimmed());
        // Exactly the file whose path was printed, with nothing temporary beside it.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{zip.fileName()});
        // On Unix Qt reports the owner's rights and also the rights of the current user, so mode
        // 600 appears as both pairs. Any right for the group or others would break the equality.
        QCOMPARE(zip.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                  QFileDevice::WriteUser);
        // No copy of the pictures stays behind.
        QCOMPARE(QDir(home() + "/.work").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCutOffChains)
#include "test_cut_off_chains.moc"

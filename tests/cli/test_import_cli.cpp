// `tavelle import` and `tavelle categories`, run as the real binary against a private diary.
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The path is built from TAVELLE_SOURCE_DIR at run time, so the test needs that variable set; when
// it is unset the result starts at /tests/exchange/fixtures/ and no fixture is found.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("TAVELLE_SOURCE_DIR") + QStringLiteral("/tests/exchange/fixtures/") + name;
}
} // namespace

// Each test function, and each data row, gets its own temporary folder, because init() makes one
// and cleanup() drops it. home() lies inside that folder, so no notes carry over from one case to
// the next.
class TestImportCli : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    CliRun tavelle(const QStringList &args) { return runTavelle(home(), args); }

    // Packs the unpacked Day One fixture tree into a zip. Entry names are taken relative to the
    // fixture folder, so its top level becomes the root of the archive. The zip is written beside
    // the diary, not in it, and needs the folder made by init().
    QString dayOneZip()
    {
        QList<ZipFixtureEntry> entries;
        QDirIterator it(fixture("dayone"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            entries.append({QDir(fixture("dayone")).relativeFilePath(file), readFile(file)});
        }
        const QString zip = dir->path() + "/dayone-export.zip";
        writeZipFixture(zip, entries);
        return zip;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        FakePlatform::install();
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { dir.reset(); }

    void importPrintsCountsAndSecondRunSkips()
    {
        const QString zip = dayOneZip();
        const CliRun first = tavelle({"import", zip});
        QVERIFY2(first.exitCode == 0, first.err.constData());
        QCOMPARE(first.out, QByteArray("{\"imported\":2,\"skipped\":0,\"categories\":1}\n"));
        // The first run left the format to be worked out from the file and this one names it. Both
        // must recognise the same two entries, so they move from imported to skipped and the
        // category is not counted again.
        const CliRun second = tavelle({"import", "--format", "dayone", zip});
        QVERIFY2(second.exitCode == 0, second.err.constData());
        QCOMPARE(second.out, QByteArray("{\"imported\":0,\"skipped\":2,\"categories\":0}\n"));
        // The listing has one line per note, so two newlines show that the second run really added
        // nothing.
        QCOMPARE(tavelle({"list"}).out.count('\n'), 2);
        QCOMPARE(QDir(home() + "/assets/image").entryList(QDir::Files).size(), 1);

        const CliRun categories = tavelle({"categories"});
        QCOMPARE(categories.exitCode, 0);
        // Trimming comes first because the final newline would otherwise give an extra empty
        // element.
        const QList<QByteArray> lines = categories.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QJsonObject category = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(category.value("categoryName").toString(), QStringLiteral("旅行"));
        QVERIFY(category.contains("id"));
    }

    void categoriesOfAnEmptyDiaryPrintsNothing()
    {
        const CliRun r = tavelle({"categories"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray());
    }

    void wrongUseAndBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Qt calls this before init(), when dir is null, so a row cannot name a file in the
        // temporary folder. Words starting with @ stand for such paths until the test replaces
        // them.
        QTest::addColumn<QString>("cause");
        QTest::newRow("unknown format") << QStringList{"import", "--format", "evernote", "@jrnl"} << 2 << "--format must be one of";
        QTest::newRow("no path") << QStringList{"import"} << 2 << "import needs exactly one PATH";
        QTest::newRow("missing path") << QStringList{"import", "/nonexistent/x.zip"} << 2 << "no such file or folder";
        QTest::newRow("wrong format named") << QStringList{"import", "--format", "rednotebook", "@jrnl"} << 1 << "RedNotebook";
        QTest::newRow("damaged zip") << QStringList{"import", "@damaged"} << 1 << "damaged.zip";
        QTest::newRow("categories takes no words") << QStringList{"categories", "x"} << 2 << "categories takes no words";
    }
    void wrongUseAndBadInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, cause);
        // With one note present, the comparison at the end is not merely between two empty
        // listings.
        QCOMPARE(tavelle({"add", "已有的"}).exitCode, 0);
        const QByteArray before = tavelle({"list"}).out;
        // The length counts 4 signature bytes, a space and 6 letters. The space also ends the \x04
        // escape, which would otherwise take in the b as another hex digit.
        writeFile(dir->path() + "/damaged.zip", QByteArray("PK\x03\x04 broken", 11));
        for (QString &a : args) {
            if (a == "@jrnl")
                a = fixture("jrnl/journal.json");
            else if (a == "@damaged")
                a = dir->path() + "/damaged.zip";
        }
        const CliRun r = tavelle(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(r.err).contains(cause), r.err.constData());
        QCOMPARE(tavelle({"list"}).out, before);
    }
};

QTEST_GUILESS_MAIN(TestImportCli)
#include "test_import_cli.moc"

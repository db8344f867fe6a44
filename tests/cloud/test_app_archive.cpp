// The zip writer and the guarded reader, on real files.
#include "app_proxy/app_archive.h"
#include "support/diary_snapshot.h"
#include "support/fixture_files.h"
#include "support/zip_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <zip.h>

namespace {

// One archive entry as libzip reports it. `mode` is a Unix mode with its file type bits, and
// `mtime` counts seconds since the epoch.
struct Listed {
    QString name;
    int method;
    quint32 mode;
    qint64 mtime;
};

// Gives the entries in the order they have in the archive, so a test that compares names checks
// the order too. A file that libzip can't open yields an empty list, which fails a comparison
// against expected names.
QList<Listed> listArchive(const QString &path)
{
    QList<Listed> out;
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        zip_uint8_t os = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &os, &attr);
        // The Unix mode sits in the upper 16 bits of the external attributes, so the shift brings
        // 0100600 back from 0100600 << 16. The name has to be copied here because libzip owns
        // `st.name`.
        out.append({QString::fromUtf8(st.name), int(st.comp_method), attr >> 16, qint64(st.mtime)});
    }
    // Closes the archive without writing anything back. Names still held as libzip pointers would
    // dangle from here on.
    zip_discard(za);
    return out;
}

QStringList names(const QList<Listed> &list)
{
    QStringList out;
    for (const Listed &l : list)
        out << l.name;
    return out;
}

// Repeatable bytes that deflate can hardly shrink: the same seed gives the same bytes on each run.
// Tests use it where the size in the archive should stay near the real size, or where a repeated
// pattern could hide a mix-up.
QByteArray noise(int size, quint32 seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the generator relies on it.
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator are poor: with an odd factor
        // and an odd addend the lowest bit merely alternates.
        b[i] = char(seed >> 24);
    }
    return b;
}

} // namespace

// Each test function, and each data row, works in a temporary folder of its own. Most tests build
// a small tree or a handmade archive there, run AppArchive::zip or AppArchive::unzip on it, and
// then compare what is on disk: entry names through listArchive(), file contents through
// treeContents(). The refusal tests also look for what must not be there.
class TestAppArchive : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Only builds the name; nothing is created. Several tests depend on that when they later check
    // that a path doesn't exist.
    QString path(const QString &name) const { return dir->path() + QLatin1Char('/') + name; }

    // A staging folder as the backup chain leaves it.
    QString stage()
    {
        const QString root = path(QStringLiteral("stage"));
        writeFile(root + "/backup/data.json", R"({"version":2})");
        writeFile(root + "/backup/files/image/a.png", noise(5000, 1));
        // The name has a space and non-ASCII characters, to test how names are encoded. The
        // content would deflate very well, yet the listing test expects it stored, so the method
        // can't be chosen by trying how well the data shrinks.
        writeFile(root + "/backup/files/image/日记 图.jpg", QByteArray(3000, 'x'));
        writeFile(root + "/backup/files/.DS_Store", "junk");
        // The only file in `deep`. Once it is filtered out, the archive keeps a folder entry with
        // nothing under it.
        writeFile(root + "/backup/files/deep/.DS_Store", "junk");
        QDir().mkpath(root + "/backup/files/empty");
        // Points at a picture inside the tree. The expected listing has no link.png, so a link is
        // neither packed as a link nor followed and packed as a second copy.
        QFile::link(root + "/backup/files/image/a.png", root + "/backup/files/link.png");
        return root;
    }

private slots:
    // Assigning the new folder destroys the previous QTemporaryDir, which deletes that folder with
    // its contents.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void zipWritesTheFolderTreeWithModesAndTimes()
    {
        const QString root = stage();
        // 0600 is unlike the usual result of a umask, so a writer that ignored the real mode and
        // used a common default such as 0644 would be noticed.
        QFile::setPermissions(root + "/backup/files/image/a.png", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // An odd second on purpose: DOS time can't hold it, so the rounding that the check below
        // allows for really happens.
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000001);
        {
            // setFileTime() works only on an open file. The block closes the file again before
            // zip() reads its time.
            QFile f(root + "/backup/files/image/a.png");
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        const QString zipPath = path("out.zip");
        AppArchive::zip(root, zipPath);

        const QList<Listed> listed = listArchive(zipPath);
        // The exact list also proves what is left out, the two .DS_Store files and the link. Each
        // folder comes before its contents, and names within a folder are sorted.
        QCOMPARE(names(listed), QStringList({"backup/", "backup/data.json", "backup/files/", "backup/files/deep/",
                                             "backup/files/empty/", "backup/files/image/", "backup/files/image/a.png",
                                             "backup/files/image/日记 图.jpg"}));
        for (const Listed &l : listed) {
            if (l.name.endsWith('/')) {
                // The trailing slash alone is not enough: the stored mode must carry the folder
                // type bits as well.
                QVERIFY2(S_ISDIR(l.mode), qPrintable(l.name));
            } else {
                QVERIFY2(S_ISREG(l.mode), qPrintable(l.name));
                // Pictures are compressed already and go in as they are; the rest is deflated.
                QCOMPARE(l.method, int(l.name.endsWith(".json") ? ZIP_CM_DEFLATE : ZIP_CM_STORE));
            }
            if (l.name == QLatin1String("backup/files/image/a.png")) {
                // The mask drops the file type bits: 0100600 & 0777 is 0600.
                QCOMPARE(l.mode & 0777, 0600u);
                // DOS time keeps two-second steps; the whole second written is within one of it.
                QVERIFY(qAbs(l.mtime - stamp.toSecsSinceEpoch()) <= 1);
            }
        }

        // A second opinion from a program outside the test: `unzip -t` reads each entry and checks
        // its checksum without writing files. The tool must be installed, because
        // waitForFinished() returns false when the process can't start.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zipPath});
        QVERIFY(unzip.waitForFinished(30000));
        const QByteArray report = unzip.readAllStandardOutput();
        QVERIFY2(unzip.exitCode() == 0, report.constData());
        QVERIFY2(report.contains("No errors detected"), report.constData());
    }

    void graftedFolderIsPackedUnderItsPlace()
    {
        const QString root = stage();
        const QString copied = path("copied.zip");
        // The reference archive has to be made first, while the pictures still lie in the staging
        // folder.
        AppArchive::zip(root, copied);
        // The pictures stay where they are; the staging folder holds only an empty folder for them.
        QVERIFY(QDir().rename(root + "/backup/files", path("assets")));
        // The graft needs a place to stand in: this empty folder takes the position that the moved
        // one had.
        QVERIFY(QDir().mkpath(root + "/backup/files"));
        const QString grafted = path("grafted.zip");
        // The pair maps a place in the staging tree to the folder whose contents are packed there.
        // The filters must hold in the grafted folder too: it contains the .DS_Store files, and
        // link.png, which now points at a path that has moved away.
        AppArchive::zip(root, grafted, {}, {}, {{root + "/backup/files/", path("assets")}});
        QCOMPARE(names(listArchive(grafted)), names(listArchive(copied)));
        AppArchive::unzip(copied, path("a"));
        AppArchive::unzip(grafted, path("b"));
        // Equal names don't prove equal data, so both archives are unpacked and compared byte by
        // byte.
        QCOMPARE(treeContents(path("b")), treeContents(path("a")));
    }

    void unzipRestoresTheSameFiles()
    {
        const QString root = stage();
        AppArchive::zip(root, path("out.zip"));
        qint64 lastDone = -1, lastTotal = -1;
        // The callback keeps just the latest pair of numbers. At the end, done must have reached
        // total.
        AppArchive::unzip(path("out.zip"), path("unzip"), [&](qint64 d, qint64 t) {
            lastDone = d;
            lastTotal = t;
        });
        QCOMPARE(lastDone, lastTotal);
        // The expectation is derived from the staging folder, less what the writer skips and less
        // the folders that hold no packed file. treeContents() lists folders with a trailing
        // slash, hence the keys below.
        QMap<QString, QByteArray> expected = treeContents(root);
        expected.remove("backup/files/.DS_Store");
        expected.remove("backup/files/deep/.DS_Store");
        expected.remove("backup/files/link.png");
        // Folder entries alone create nothing.
        expected.remove("backup/files/empty/");
        // `deep` wasn't empty in the staging folder, but its one file was filtered, so the reader
        // meets only its folder entry and doesn't create it.
        expected.remove("backup/files/deep/");
        QCOMPARE(treeContents(path("unzip")), expected);
    }

    void zipReplacesAnExistingArchive()
    {
        const QString root = stage();
        writeFile(path("out.zip"), "old");
        AppArchive::zip(root, path("out.zip"));
        // The old text is no archive and would list as empty. The staging tree gives eight
        // entries, so more than three means that the new archive took its place.
        QVERIFY(listArchive(path("out.zip")).size() > 3);
    }

    // Written in place with `settled`: every prefix called final is the final archive's prefix,
    // the last call covers the whole file, and the archive is the same as one written the usual way.
    void settledPrefixesNeverChange()
    {
        const QString root = stage();
        for (int i = 0; i < 4; ++i)
            writeFile(root + QStringLiteral("/backup/files/p%1.bin").arg(i), noise(300000, quint32(i + 7)));
        const QString zipPath = path("watched.zip");
        QList<QByteArray> prefixes;
        // The callback reads the archive under its final name while zip() is still running, so in
        // this mode the file can't be built elsewhere and renamed at the end.
        AppArchive::zip(root, zipPath, {}, {}, {}, [&](qint64 bytes) {
            QFile f(zipPath);
            // A failure here leaves only the callback, not the test function, but QTest still
            // records it.
            QVERIFY(f.open(QIODevice::ReadOnly));
            prefixes << f.read(bytes);
        });
        // QVERIFY can't be used in a lambda that returns a value, so a failed open gives an empty
        // array instead, and no non-empty prefix fits that.
        const QByteArray final = [&] {
            QFile f(zipPath);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(prefixes.size() > 4); // settled entry by entry, not only at the end
        QCOMPARE(prefixes.last().size(), final.size());
        for (const QByteArray &prefix : std::as_const(prefixes))
            QVERIFY(final.startsWith(prefix));
        // The two archives are compared by what they unpack to, not byte for byte.
        AppArchive::zip(root, path("usual.zip"));
        AppArchive::unzip(zipPath, path("a"));
        AppArchive::unzip(path("usual.zip"), path("b"));
        QCOMPARE(treeContents(path("a")), treeContents(path("b")));
        // Qt's flags use one hex digit for each class of user, so 0x0077 covers group and others.
        // It is not the octal 077 of chmod.
        QCOMPARE(QFile::permissions(zipPath) & 0x0077, QFileDevice::Permissions()); // owner only

        // A failed run leaves nothing in place.
        bool stop = false;
        // The progress callback sets the flag once something is done, and the cancel callback then
        // reports it, so the run stops part-way and not before it starts. The empty last callback
        // is there to select the in-place mode.
        QVERIFY_THROWS_EXCEPTION(std::exception, AppArchive::zip(root, path("cut.zip"), [&](qint64 done, qint64) { stop = done > 0; },
                                                                 [&] { return stop; }, {}, [](qint64) {}));
        QVERIFY(!QFileInfo::exists(path("cut.zip")));
    }

    void cancelledZipLeavesNoFile()
    {
        const QString root = path("big");
        for (int i = 0; i < 8; ++i)
            writeFile(root + QStringLiteral("/backup/files/p%1.bin").arg(i), noise(1 << 20, quint32(i)));
        // A folder of its own for the target, so that a temporary file under whatever name would
        // show up in the listing below.
        QDir().mkpath(path("target"));
        bool stop = false;
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 AppArchive::zip(root, path("target/out.zip"),
                                                 [&](qint64 done, qint64) { stop = done > 0; }, [&] { return stop; }));
        // Hidden files are listed too, since a temporary file may well have a name that starts
        // with a dot.
        QCOMPARE(QDir(path("target")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void hostileArchivesAreRefusedBeforeWriting_data()
    {
        QTest::addColumn<QList<ZipFixtureEntry>>("entries");
        QTest::addColumn<QString>("cause");
        // In most rows this valid entry comes first. A reader that checked each entry just before
        // writing it would already have written this one by the time it met the bad one.
        const ZipFixtureEntry good{"backup/data.json", "{}"};
        QTest::newRow("zip-slip") << QList<ZipFixtureEntry>{good, {"../evil.txt", "x"}} << "越出";
        // Starts inside the tree and climbs out later: one folder down and two up ends one above
        // the target. Looking only at how the name begins would miss it.
        QTest::newRow("zip-slip inside") << QList<ZipFixtureEntry>{good, {"backup/../../evil.txt", "x"}} << "越出";
        // On Linux a backslash is an ordinary character in a file name, but the reader has to
        // treat it as a separator.
        QTest::newRow("backslash slip") << QList<ZipFixtureEntry>{good, {"..\\evil.txt", "x"}} << "越出";
        QTest::newRow("absolute") << QList<ZipFixtureEntry>{good, {"/tmp/evil.txt", "x"}} << "绝对路径";
        QTest::newRow("drive letter") << QList<ZipFixtureEntry>{good, {"C:/evil.txt", "x"}} << "绝对路径";
        // The data of a link entry is its target. Were the link created, later entries below
        // backup/files/ would be written into /etc.
        QTest::newRow("symlink") << QList<ZipFixtureEntry>{{"backup/files", "/etc", true}, good} << "符号链接";
        // 4 MiB of zeros deflate by roughly a thousand to one.
        QTest::newRow("bomb") << QList<ZipFixtureEntry>{good, {"backup/files/zeros", QByteArray(4 << 20, '\0')}}
                              << "压缩炸弹";
        // Each entry is just at the size the per-entry check starts at; together 64 MiB from some 100 KB.
        QList<ZipFixtureEntry> mebibytes{good};
        for (int i = 0; i < 64; ++i)
            mebibytes.append({QStringLiteral("backup/files/z%1").arg(i), QByteArray(1 << 20, '\0')});
        QTest::newRow("many 1 MiB bombs") << mebibytes << "压缩炸弹";
        // One byte each, so neither size nor ratio is remarkable: only the number of entries,
        // 20,001 with the valid one, can cause the refusal.
        QList<ZipFixtureEntry> tiny{good};
        for (int i = 0; i < 20000; ++i)
            tiny.append({QStringLiteral("backup/files/%1").arg(i), "x"});
        QTest::newRow("20,000 tiny entries") << tiny << "条目太多";
    }
    void hostileArchivesAreRefusedBeforeWriting()
    {
        QFETCH(QList<ZipFixtureEntry>, entries);
        QFETCH(QString, cause);
        writeZipFixture(path("bad.zip"), entries);
        try {
            // Neither `unzip` nor `inner` exists yet. A name that climbs one level would land in
            // `unzip`, so the single check for that folder below covers both the target and an
            // escape by one level.
            AppArchive::unzip(path("bad.zip"), path("unzip/inner"));
            // QFAIL records the failure and returns; it doesn't throw, so the catch below can't
            // swallow it.
            QFAIL("the archive was accepted");
        } catch (const std::exception &e) {
            // The cause is compared as well, so an archive that is refused for some other reason
            // doesn't pass.
            QVERIFY2(QString::fromUtf8(e.what()).contains(cause), e.what());
        }
        QVERIFY(!QFileInfo::exists(path("unzip")));
        QVERIFY(!QFileInfo::exists(path("evil.txt")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil.txt")));
    }

    void onlyTheWantedEntriesAreWritten()
    {
        // The zeros are as large as in the "bomb" row, yet this archive must be accepted: an entry
        // that isn't wanted doesn't count against it.
        writeZipFixture(path("mixed.zip"), {{"backup/data.json", "{}"},
                                            {"backup/data.json.old", "x"},
                                            {"backup/files/image/a.png", "png"},
                                            {"backup/other/b.txt", "x"},
                                            {"elsewhere/zeros", QByteArray(4 << 20, '\0')}});
        AppArchive::Limits limits;
        // A name without a trailing slash admits just that entry, so data.json.old stays out
        // although it begins the same. A name with a slash admits what lies below that folder.
        limits.only = {QStringLiteral("backup/data.json"), QStringLiteral("backup/files/")};
        AppArchive::unzip(path("mixed.zip"), path("unzip"), {}, {}, limits);
        QCOMPARE(treeContents(path("unzip")).keys(),
                 QStringList({"backup/", "backup/data.json", "backup/files/", "backup/files/image/",
                              "backup/files/image/a.png"}));
    }

    void sizeLimitIsCheckedBeforeWriting()
    {
        // 3 MiB of noise against a limit of 2 MiB. As noise hardly shrinks, the compression check
        // can't be what refuses it.
        writeZipFixture(path("big.zip"), {{"backup/data.json", "{}"}, {"backup/files/a.bin", noise(3 << 20, 3)}});
        AppArchive::Limits limits;
        limits.maxTotalBytes = 2 << 20;
        try {
            AppArchive::unzip(path("big.zip"), path("unzip"), {}, {}, limits);
            QFAIL("the archive was accepted");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains("太大"), e.what());
        }
        QVERIFY(!QFileInfo::exists(path("unzip")));
    }

    void wellCompressedLargeEntryIsNoBomb()
    {
        // 4 MB of noise barely compresses: large but fine.
        writeZipFixture(path("ok.zip"), {{"backup/files/big.bin", noise(4 << 20, 7)}});
        AppArchive::unzip(path("ok.zip"), path("unzip"));
        // The full size shows that the entry was written to the end and not merely accepted.
        QCOMPARE(QFileInfo(path("unzip/backup/files/big.bin")).size(), qint64(4 << 20));
    }

    void notAZipIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("this is not an archive");
        QTest::newRow("empty") << QByteArray();
        // Begins with the signature of a zip entry but has no central directory. The length of 12
        // is 4 bytes of signature, 7 letters and the literal's closing zero.
        QTest::newRow("zip header only") << QByteArray("PK\x03\x04garbage", 12);
    }
    void notAZipIsRefused()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("bad.zip"), bytes);
        QVERIFY_THROWS_EXCEPTION(std::exception, AppArchive::unzip(path("bad.zip"), path("unzip")));
        QVERIFY(!QFileInfo::exists(path("unzip")));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAppArchive)
#include "test_app_archive.moc"

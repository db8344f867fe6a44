// Importing other diaries' exports into a real diary: every format's fixture with its fields, the
// pictures, a second import that adds nothing, and bad input that changes nothing.
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/database/note_repository_impl.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "exchange/import/entry_text.h"
#include "exchange/import/import_service.h"
#include "exchange/import/import_writer.h"
#include "support/diary_snapshot.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/zip_fixture.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

QString fixture(const QString &name)
{
    return qEnvironmentVariable("TAVELLE_SOURCE_DIR") + QStringLiteral("/tests/exchange/fixtures/") + name;
}

// The "Z" at the end of the given texts makes this UTC; local() is for sources that state no zone
// and are read in the machine's own.
qint64 utc(const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODate).toMSecsSinceEpoch(); }
qint64 local(int y, int mo, int d, int h, int mi) { return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch(); }

// The name an imported picture gets: its content's hash.
QString pictureName(const QString &file, const QString &ext)
{
    // Uses the first 32 of the 64 hex digits of the SHA-256. The same bytes get the same name on
    // each import, so importing a picture again needs no second file.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(readFile(file));
    return QStringLiteral("import-%1.%2").arg(QString::fromLatin1(hash.result().toHex().left(32)), ext);
}

// One note in a form that can be written out in a test. mood holds mood and level together, such
// as "MOOD_SAD/HIGH", and category holds the name, since ids are given out at import.
struct Row {
    QString title, content, location, mood, category;
    qint64 time = 0;
    int weather = 0, weatherLevel = 0;
};

} // namespace

// Each test function and data row gets a new platform, an open database and a work folder of its
// own. Most sources are put together in the work folder, imported through import(), and checked
// through rows() or by comparing two snapshots.
class TestImport : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> work;

    static QString assets() { return AppPath::getAssetsDir(); }

    // A copy of a fixture folder, so a test may change it (times, extra files).
    QString copyOf(const QString &name)
    {
        // Relative paths are kept below the new folder, so links between the copied files still
        // hold.
        const QString target = work->path() + u'/' + name;
        QDirIterator it(fixture(name), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            writeFile(target + u'/' + QDir(fixture(name)).relativeFilePath(file), readFile(file));
        }
        return target;
    }
    // prefix goes before each path inside the archive: with "export/", Journal.json becomes
    // export/Journal.json.
    QString zipOf(const QString &name, const QString &prefix = {})
    {
        QList<ZipFixtureEntry> entries;
        QDirIterator it(fixture(name), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            entries.append({prefix + QDir(fixture(name)).relativeFilePath(file), readFile(file)});
        }
        const QString zip = work->path() + u'/' + name + QStringLiteral(".zip");
        writeZipFixture(zip, entries);
        return zip;
    }

    // Without a format, the service works it out from the source. awaitFuture() returns or throws
    // only when the run has ended, so the local service outlives its work.
    static ImportResult import(const QString &path, std::optional<ImportFormat> format = std::nullopt)
    {
        ImportService service;
        return awaitFuture(service.importFrom(path, format));
    }

    // Every note with its category's name, oldest first.
    static QList<Row> rows()
    {
        // A note without a category finds no name here and gets an empty one.
        QHash<qint64, QString> names;
        for (const Category &c : awaitFuture(AppDB::instance().categoryDao().getByTimeDesc()))
            names.insert(c.id, c.categoryName);
        QList<Note> notes = awaitFuture(AppDB::instance().noteDao().noteRepository.all());
        // The tests check rows by position. Within each fixture the times differ, so this order is
        // definite.
        std::sort(notes.begin(), notes.end(), [](const Note &a, const Note &b) { return a.time < b.time; });
        QList<Row> out;
        for (const Note &n : notes)
            out.append({n.title, n.content, n.location, n.mood + u'/' + n.moodLevel, names.value(n.categoryId), n.time,
                        n.weather, n.weatherLevel});
        return out;
    }
    static QStringList categoryNames()
    {
        QStringList out;
        for (const Category &c : awaitFuture(AppDB::instance().categoryDao().getByTimeDesc()))
            out << c.categoryName;
        out.sort();
        return out;
    }
    static void compare(const Row &got, const Row &want)
    {
        QCOMPARE(got.title, want.title);
        QCOMPARE(got.content, want.content);
        QCOMPARE(got.time, want.time);
        QCOMPARE(got.location, want.location);
        QCOMPARE(got.mood, want.mood);
        QCOMPARE(QStringLiteral("%1/%2").arg(got.weather).arg(got.weatherLevel),
                 QStringLiteral("%1/%2").arg(want.weather).arg(want.weatherLevel));
        QCOMPARE(got.category, want.category);
    }
    static void checkCounts(const ImportResult &r, int imported, int skipped, int categories)
    {
        QCOMPARE(r.counts.imported, imported);
        QCOMPARE(r.counts.skipped, skipped);
        QCOMPARE(r.counts.categories, categories);
    }

private slots:
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        work = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        AppDB::instance().close();
        work.reset();
    }

    void dayOneZip()
    {
        // As an open list holds the store.
        awaitFuture(AppDB::instance().noteDao().loadStore());
        // The spy must exist before the import, as it records only signals sent after it was made.
        QSignalSpy inserted(&AppDB::instance().noteChanges(), &NoteChanges::inserted);
        const ImportResult r = import(zipOf("dayone"));
        QCOMPARE(r.format, ImportFormat::DayOne);
        checkCounts(r, 2, 0, 1);
        const QString picture = pictureName(fixture("dayone/photos/0f343b0931126a20f133d67c2b018a3b.png"), "png");
        const QList<Row> got = rows();
        QCOMPARE(got.size(), 2);
        compare(got[0], {"西湖边", "傍晚在湖边走了一圈。\n\n![](assets:///image/" + picture + ")\n\n风很大。", "断桥, 杭州, 中国",
                         "MOOD_UNKNOWN/LOW", "旅行", utc("2023-05-01T10:30:00Z"), 4, 2});
        // A plain first line becomes the title and stays in the text too, while the first entry's
        // title is no longer in its text.
        compare(got[1], {"A plain first line", "A plain first line\nand a second one.", "", "MOOD_UNKNOWN/LOW", "旅行",
                         utc("2023-05-02T22:15:00Z"), 0, 0});
        QCOMPARE(readFile(assets() + "image/" + picture), readFile(fixture("dayone/photos/0f343b0931126a20f133d67c2b018a3b.png")));
        // The open lists were told.
        QTRY_COMPARE(inserted.size(), 2);
    }

    void jrnlJson()
    {
        const ImportResult r = import(fixture("jrnl/journal.json"));
        QCOMPARE(r.format, ImportFormat::Jrnl);
        checkCounts(r, 2, 0, 1);
        const QList<Row> got = rows();
        QCOMPARE(got.size(), 2);
        // Local times, read in the machine's zone; "@" taken off the tag.
        compare(got[0], {"周一的会", "讨论了新版本的发布。\n", "", "MOOD_UNKNOWN/LOW", "work", local(2024, 2, 5, 9, 15), 0, 0});
        // Without a tag the note has no category, and an empty body stays empty rather than
        // repeating the title.
        compare(got[1], {"晚饭", "", "", "MOOD_UNKNOWN/LOW", "", local(2024, 2, 5, 19, 40), 0, 0});
    }

    void redNotebookFolder()
    {
        const ImportResult r = import(fixture("rednotebook"));
        QCOMPARE(r.format, ImportFormat::RedNotebook);
        checkCounts(r, 3, 0, 1);
        const QList<Row> got = rows();
        QCOMPARE(got.size(), 3);
        // RedNotebook entries belong to a day and have no time, so they land at local midnight.
        compare(got[0], {"今天开始用 RedNotebook。", "今天开始用 RedNotebook。\n**粗体** 保留原样", "", "MOOD_UNKNOWN/LOW", "",
                         local(2024, 3, 1, 0, 0), 0, 0});
        // txt2tags stays as written; the other category's entry stays readable under the text.
        compare(got[1], {"= 春天 =", "= 春天 =\n公园里的花开了。\n\n工作: 写报告", "", "MOOD_UNKNOWN/LOW", "散步",
                         local(2024, 3, 15, 0, 0), 0, 0});
        compare(got[2], {"April, in English.", "April, in English.", "", "MOOD_UNKNOWN/LOW", "", local(2024, 4, 2, 0, 0), 0, 0});
    }

    void markdownFolder()
    {
        // Works on a copy because a file time is changed and a file is put beside the folder.
        const QString folder = copyOf("markdown");
        const QDateTime written(QDate(2022, 8, 8), QTime(8, 8));
        QFile plain(folder + "/notes/plain.md");
        // setFileTime() needs an open file. plain.md has no header and so no date, and the import
        // falls back on this modification time, which is set to a known value here.
        QVERIFY(plain.open(QIODevice::ReadWrite));
        QVERIFY(plain.setFileTime(written, QFileDevice::FileModificationTime));
        plain.close();
        // From notes/plain.md the link "../../outside.png" leads up to the work folder, so this
        // file really exists at its end. The link is left alone because it leaves the folder, not
        // because the picture is missing.
        writeFile(work->path() + "/outside.png", "not to be taken");

        const ImportResult r = import(folder);
        QCOMPARE(r.format, ImportFormat::Markdown);
        checkCounts(r, 3, 0, 2);
        const QString sea = pictureName(fixture("markdown/images/sea.png"), "png");
        const QList<Row> got = rows();
        QCOMPARE(got.size(), 3);
        // No date: the file's own time. A link out of the folder is left as written.
        compare(got[0], {"随手记", "没有文件头的笔记。\n\n![外面](../../outside.png)\n", "", "MOOD_UNKNOWN/LOW", "",
                         written.toMSecsSinceEpoch(), 0, 0});
        compare(got[1], {"年终总结写完了。", "年终总结写完了。\n", "", "MOOD_SAD/HIGH", "工作", local(2023, 12, 31, 23, 59), 4, 2});
        compare(got[2], {"去海边", "海风很舒服。\n\n![海](assets:///image/" + sea + ")\n", "青岛", "MOOD_HAPPY/MID", "旅行",
                         utc("2024-01-10T00:30:00Z"), 1, 0});
        // The list holds just the copy of sea.png, which shows that outside.png was not taken.
        QCOMPARE(QDir(assets() + "image").entryList(QDir::Files), QStringList{sea});
        QCOMPARE(categoryNames(), (QStringList{"工作", "旅行"}));
    }

    void swashbucklerZip()
    {
        const ImportResult r = import(zipOf("swashbuckler"));
        QCOMPARE(r.format, ImportFormat::Swashbuckler);
        checkCounts(r, 2, 0, 2);
        const QString yangmei = pictureName(fixture("swashbuckler/appdata/Image/yangmei.jpg"), "jpg");
        const QString extra = pictureName(fixture("swashbuckler/appdata/Image/extra.png"), "png");
        const QList<Row> got = rows();
        QCOMPARE(got.size(), 2);
        // A resource the text does not show is added under it.
        compare(got[0], {"夏天", "第一次吃到杨梅。\n\n![](assets:///image/" + yangmei + ")\n\n![](assets:///image/" + extra + ")",
                         "宁波", "MOOD_HAPPY/MID", "美食", utc("2024-06-01T13:10:00Z"), 1, 0});
        // This entry's time is read as local, while the one above is a fixed UTC instant.
        compare(got[1], {"雨天读书", "读完了一本小说。", "", "MOOD_SAD/MID", "读书", local(2024, 6, 2, 8, 0), 4, 2});
        QCOMPARE(QDir(assets() + "image").entryList(QDir::Files).size(), 2);
    }

    // The format named by hand, an archive wrapping its export in a folder.
    void formatGivenAndWrappedArchive()
    {
        // The prefix puts Journal.json one level down, and the import has to find it there.
        const ImportResult r = import(zipOf("dayone", "export/"), ImportFormat::DayOne);
        checkCounts(r, 2, 0, 1);
    }

    // Importing the same source again adds nothing: keyed by the source's ids, or by time and text.
    void secondImportAddsNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("entries");
        QTest::newRow("day one") << "dayone" << 2;
        QTest::newRow("jrnl") << "jrnl/journal.json" << 2;
        QTest::newRow("rednotebook") << "rednotebook" << 3;
        QTest::newRow("markdown") << "markdown" << 3;
        QTest::newRow("swashbuckler") << "swashbuckler" << 2;
    }
    void secondImportAddsNothing()
    {
        QFETCH(QString, source);
        QFETCH(int, entries);
        // The source is built once and imported twice. That matters for the Markdown folder:
        // plain.md is dated by its file time, so a fresh copy could look like another note.
        const QString path = source.contains(u'.')                                  ? fixture(source)
                             : source == u"dayone" || source == u"swashbuckler" ? zipOf(source)
                                                                                : copyOf(source);
        QCOMPARE(import(path).counts.imported, entries);
        // Taken after the first import; the second must skip each entry and leave the diary equal
        // to this.
        const DiarySnapshot after = DiarySnapshot::take(assets());
        checkCounts(import(path), 0, entries, 0);
        QCOMPARE(DiarySnapshot::take(assets()), after);
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        QTest::newRow("not a diary") << "notes.txt" << QByteArray("just text") << "notes.txt: 无法识别的格式";
        // This has a zip's first bytes but no archive behind them; the next row has the name but
        // not the bytes.
        QTest::newRow("damaged zip") << "export.zip" << QByteArray("PK\x03\x04 cut here", 14) << "export.zip";
        QTest::newRow("zip in name only") << "fake.zip" << QByteArray("{}") << "fake.zip: 不是有效的 zip";
        QTest::newRow("not json") << "journal.json" << QByteArray("{\"entries\": [\"body\", \"date\"") << "不是有效的 JSON";
        // The first entry is good and the second has a number for its date, so the message must
        // point at index 1, and the good entry must not be stored either.
        QTest::newRow("day one wrong type")
            << "Journal.json" << QByteArray(R"({"metadata":{},"entries":[{"uuid":"a","creationDate":"2023-01-01T00:00:00Z","text":"ok"},)"
                                            R"({"uuid":"b","creationDate":20230101,"text":"x"}]})")
            << "Journal.json: entries[1].creationDate 应为文字";
        // The date has the right shape, but there is no month 13.
        QTest::newRow("jrnl bad date") << "j.json"
                                       << QByteArray(R"({"tags":{},"entries":[{"title":"t","body":"b","date":"2024-13-01","time":"10:00"}]})")
                                       << "entries[0].date";
        QTest::newRow("jrnl entries not a list") << "j.json" << QByteArray(R"({"tags":{},"entries":{"body":"b","date":"x"}})")
                                                 << "entries 应为列表";
        QTest::newRow("markdown bad header") << "bad.md" << QByteArray("---\ntitle: [oops\n---\nbody") << "bad.md: 文件头不是有效的 YAML";
        QTest::newRow("markdown bad date") << "bad.md" << QByteArray("---\ndate: yesterday\n---\nbody") << "bad.md: date 不是有效的时间";
    }
    void badInputChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        import(fixture("jrnl/journal.json"));
        // Taken after a good import, so the diary holds rows that a bad one could damage.
        const DiarySnapshot before = DiarySnapshot::take(assets());
        const QString path = work->path() + "/in/" + name;
        writeFile(path, bytes);
        try {
            import(path);
            QFAIL("accepted");
        } catch (const AppError &e) {
            // The message has to give the cause and, checked next, the file's name, so that a user
            // can tell which source was refused.
            QVERIFY2(e.message().contains(cause), qPrintable(e.message()));
            QVERIFY2(e.message().contains(name), qPrintable(e.message()));
        }
        QCOMPARE(DiarySnapshot::take(assets()), before);
    }

    // Archives get the restore's guards; folders of the other formats their own checks.
    void hostileAndBrokenSourcesChangeNothing_data()
    {
        QTest::addColumn<QList<ZipFixtureEntry>>("entries");
        QTest::addColumn<QString>("cause");
        // A good journal goes along with the bad entry in the first two rows, so the refusal comes
        // from that entry.
        const QByteArray journal = readFile(fixture("dayone/Journal.json"));
        QTest::newRow("climbs out") << QList<ZipFixtureEntry>{{"Journal.json", journal}, {"../evil.png", "x"}} << "..";
        QTest::newRow("link") << QList<ZipFixtureEntry>{{"Journal.json", journal}, {"photos/l.png", "/etc/passwd", true}}
                              << "photos/l.png";
        QTest::newRow("bad yaml") << QList<ZipFixtureEntry>{{"2024-03.txt", "1: {text: [unclosed"}} << "2024-03.txt: 不是有效的 YAML";
        // February 2024 has 29 days, so 30 is a valid number but not a valid day.
        QTest::newRow("day of no month") << QList<ZipFixtureEntry>{{"2024-02.txt", "30: {text: hi}"}} << "2024-02.txt: “30”";
        QTest::newRow("swashbuckler without time")
            << QList<ZipFixtureEntry>{{"2024-06-01.json", R"({"Id":"x","CreateTime":"","Content":"y"})"}} << "CreateTime";
    }
    void hostileAndBrokenSourcesChangeNothing()
    {
        QFETCH(QList<ZipFixtureEntry>, entries);
        QFETCH(QString, cause);
        const DiarySnapshot before = DiarySnapshot::take(assets());
        const QString zip = work->path() + "/source.zip";
        writeZipFixture(zip, entries);
        try {
            import(zip);
            QFAIL("accepted");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(cause) && e.message().contains("source.zip"), qPrintable(e.message()));
        }
        QCOMPARE(DiarySnapshot::take(assets()), before);
        QVERIFY(!QFileInfo::exists(work->path() + "/evil.png"));
    }

    // A write stopped half-way (cancel, or a failing row) leaves the tables as they were.
    void writeIsAllOrNothing()
    {
        import(fixture("jrnl/journal.json"));
        const DiarySnapshot before = DiarySnapshot::take(assets());
        QList<ImportEntry> entries;
        // Two hundred notes under a category the diary does not have yet, so undoing the write has
        // to take back the category as well as the notes.
        for (int i = 0; i < 200; ++i) {
            ImportEntry e;
            e.title = QStringLiteral("n%1").arg(i);
            e.time = 1000 + i;
            e.tags = {QStringLiteral("新分类")};
            entries << e;
        }
        int checks = 0;
        ImportCounts counts;
        // Passed to write() as its check for a stop. The first two calls return and the third
        // throws, so write() gets past its first checks before it ends.
        const auto stopLate = [&checks] {
            if (++checks == 3)
                throw AppError(cancelledText());
        };
        // The exception leaves the lambda, passes through writeAround() and comes out of the
        // future, and the rows must be undone on the way. The captured references stay valid
        // because awaitFuture() waits for the end.
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(AppDB::instance().noteRepository().writeAround([&](QSqlDatabase &db) {
            return ImportWriter::write(db, "test", entries, counts, stopLate, [](qint64, qint64) {});
        })));
        QCOMPARE(DiarySnapshot::take(assets()), before);
    }

    void cancelStopsBeforeAnythingIsWritten()
    {
        const DiarySnapshot before = DiarySnapshot::take(assets());
        ImportService service;
        QSignalSpy running(&service, &ImportService::runningChanged);
        // Hold every pool thread so the import cannot start, let alone finish, before the cancel.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int held = pool->maxThreadCount();
        // Starts with no permits, so each holder blocks its pool thread in acquire() until the
        // release below.
        QSemaphore gate;
        QList<QFuture<void>> holders;
        for (int i = 0; i < held; ++i)
            holders << QtConcurrent::run(pool, [&gate] { gate.acquire(); });
        // zipOf() runs in this thread, before importFrom() is entered, so the blocked pool does
        // not hold it up.
        QFuture<ImportResult> f = service.importFrom(zipOf("swashbuckler"));
        service.cancel();
        // One permit for each holder frees all the threads at once. This has to come after
        // cancel(), or the import could run to its end first.
        gate.release(held);
        // The holders use gate, which is local, so they have to finish before the function ends.
        for (QFuture<void> &h : holders)
            h.waitForFinished();
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(f));
        QVERIFY(service.lastRunCancelled());
        // One change on starting and one on ending, so a cancelled import does not leave the
        // service marked as running.
        QCOMPARE(running.size(), 2);
        QCOMPARE(DiarySnapshot::take(assets()), before);
    }

    void titlesAndLinks_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rest");
        // The blank lines around the heading and its closing "##" go as well, which leaves "标题"
        // and "正文".
        QTest::newRow("heading leaves body") << "\n## 标题 ##\n\n正文" << "标题" << "正文";
        QTest::newRow("plain line stays") << "第一行\n第二行" << "第一行" << "第一行\n第二行";
        QTest::newRow("empty") << "" << "" << "";
    }
    void titlesAndLinks()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, rest);
        QString t;
        // Both arguments change in place: t is filled from the first line, and body loses that
        // line if it was a heading. With an empty body both stay empty.
        EntryText::takeTitle(t, body);
        QCOMPARE(t, title);
        QCOMPARE(body, rest);
        // A link with a blank in its name and a quoted title, one picture shown twice, and a plain
        // link to the same file that is not a picture.
        const QString text = QStringLiteral("![a](<my pic.png> \"t\") ![b](x.png) ![c](x.png) [not](x.png)");
        // x.png is shown twice but listed once, and the names come in order of first appearance.
        QCOMPARE(EntryText::pictureLinks(text), (QStringList{"my pic.png", "x.png"}));
        // Both x.png pictures are replaced; the quoted title stays, the angle brackets go, and the
        // plain link is left alone.
        QCOMPARE(EntryText::rewritePictureLinks(text, {{"my pic.png", "A"}, {"x.png", "B"}}),
                 QStringLiteral("![a](A \"t\") ![b](B) ![c](B) [not](x.png)"));
    }
};

QTEST_MAIN(TestImport)
#include "test_import.moc"

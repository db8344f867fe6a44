// Each export format over a real diary (notes in SQLite, a picture in the pictures folder), read
// back with the tools people open them in: a front-matter reader, an HTML parser, pdftotext and
// Python's json.
#include "app_proxy/app_path.h"
#include "cloud/chain_control.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "exchange/export/export_service.h"
#include "exchange/export/export_set.h"
#include "exchange/front_matter.h"
#include "print/pdf_export.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/note_seed.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

namespace
{

// Local wall-clock time, as QDateTime is given no zone here. The expected file names and JSON
// times are local too, so at(2024, 5, 3, 18, 5) matches "1805" and "18:05" in whichever zone the
// machine is set to.
qint64 at(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

// An exitCode of -1 stands for a program that did not start or that crashed, so a check for 0
// fails on both.
struct Tool {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects its output. The input is written first and the channel
// closed after it, so a program that reads standard input sees its end and does not wait for more.
Tool run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// The HTML checker beside this file (Python's parser, held to well-formed nesting).
QString htmlCheck() { return qEnvironmentVariable("TAVELLE_SOURCE_DIR") + QStringLiteral("/tests/exchange/check_html.py"); }

} // namespace

// Qt Test calls init() before and cleanup() after each test function and data row, so each starts
// from the same five notes and an empty output folder. A writer swapped in ExportWriters is
// outside this reset and has to be put back by the test.
class TestExportFormats : public QObject
{
    Q_OBJECT
    FakePlatform *platform = nullptr;
    std::unique_ptr<QTemporaryDir> out;
    QByteArray picture;

    // Notes newest first: 2024-05-03 (in 旅行, with a picture), 2024-05-02, 2024-05-01 (two in the
    // same minute with the same title), and one in the trash.
    void seed()
    {
        // The id is what filters() selects by. The blank in the name tells the formats apart:
        // Markdown, HTML and PDF keep "旅行 日记", while the JSON tag becomes "@旅行_日记".
        Category travel;
        travel.id = 7;
        travel.categoryName = QStringLiteral("旅行 日记");
        storeCategories({travel});
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString pictures = AppAssetPath::getImage();
        // The blank and the brackets would break a bare Markdown link, so the note links to it
        // inside angle brackets. The Markdown export turns each of the three characters into an
        // underscore: "海边 (1).png" becomes "海边__1_.png".
        QVERIFY(image.save(pictures + QStringLiteral("海边 (1).png")));
        picture = readFile(pictures + QStringLiteral("海边 (1).png"));

        // The Markdown file name replaces ":" and "?", giving "去海边_ 看日落_", while the header keeps
        // the title whole. The extra 123 ms show whether the date keeps its milliseconds, as the
        // file name stops at the minute.
        Note sea = seedNote({.id = 3,
                             .time = at(2024, 5, 3, 18, 5) + 123,
                             .title = QStringLiteral("去海边: 看日落?"),
                             .content = QStringLiteral("风很大。\n\n![](<assets:///image/海边 (1).png>)\n\n**真好**"),
                             .categoryId = 7,
                             .mood = QStringLiteral("MOOD_SAD")});
        sea.moodLevel = QStringLiteral("HIGH");
        sea.weather = 4;
        sea.weatherLevel = 2;
        sea.location = QStringLiteral("青岛 栈桥");
        // With no title, the Markdown file name falls back to the first line of the text, less its
        // "# ". The script line is there for the HTML page, which has to show it as text.
        Note plain = seedNote({.id = 2,
                               .time = at(2024, 5, 2, 9, 0),
                               .title = QString(),
                               .content = QStringLiteral("# 没有标题的一天\n<script>alert(1)</script>")});
        Note twinA = seedNote(
            {.id = 1, .time = at(2024, 5, 1, 7, 30), .title = QStringLiteral("早"), .content = QStringLiteral("一")});
        // Twenty seconds after twinA, so both ask for the name "2024-05-01-0730-早" and one of the
        // files needs the suffix "-2".
        Note twinB = seedNote({.id = 4,
                               .time = at(2024, 5, 1, 7, 30) + 20000,
                               .title = QStringLiteral("早"),
                               .content = QStringLiteral("二")});
        Note trashed = seedNote({.id = 5,
                                 .time = at(2024, 5, 4, 0, 0),
                                 .title = QStringLiteral("删掉的"),
                                 .content = QStringLiteral("x"),
                                 .isRemove = 1});
        storeNotes({sea, plain, twinA, twinB, trashed});
    }

    // Exports and blocks until the future is done, which keeps the local service alive for the
    // whole run. Without a category or days, all notes outside the trash go out. An export error
    // is thrown from here.
    ExportResult exportAs(ExportFormat format, const QString &target, std::optional<qint64> category = {},
                          std::optional<QDate> from = {}, std::optional<QDate> to = {})
    {
        ExportService service;
        ExportRequest request{format, category, from, to, target};
        return awaitFuture(service.exportNotes(request));
    }

    // Gives the message of a refused or failed export, and an empty string when the export went
    // through, so a caller that expects a message also fails on an unexpected success. Exceptions
    // other than AppError pass through.
    QString failure(const ExportRequest &request)
    {
        ExportService service;
        try {
            awaitFuture(service.exportNotes(request));
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

    // What is left in the output folder, hidden working files included.
    QStringList leftovers() const
    {
        // QDir leaves out dot files unless QDir::Hidden is set. Sorting by name makes the list fit
        // for a direct comparison.
        return QDir(out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    void initTestCase() { PdfExport::install(); }
    void init()
    {
        // The order matters: the platform supplies the documents folder, DevaDiru needs that home
        // before it opens, and seed() needs an open database to store into.
        platform = &FakePlatform::install();
        DevaDiru::instance().setHome(platform->documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        out = std::make_unique<QTemporaryDir>();
        seed();
    }
    void cleanup()
    {
        AppDB::instance().close();
        DevaDiru::instance().close();
        out.reset();
    }

    void markdownFolder()
    {
        const QString target = out->path() + QStringLiteral("/md");
        QCOMPARE(exportAs(ExportFormat::Markdown, target).notes, 4);
        QDir dir(target);
        // Name order puts "早-2.md" before "早.md" because "-" sorts before ".". Only files are
        // listed, so the assets folder does not show up here.
        QCOMPARE(dir.entryList(QDir::Files, QDir::Name),
                 QStringList({"2024-05-01-0730-早-2.md", "2024-05-01-0730-早.md", "2024-05-02-0900-没有标题的一天.md",
                              "2024-05-03-1805-去海边_ 看日落_.md"}));
        // The picture beside the notes under a name without blanks or brackets, linked relatively.
        QCOMPARE(readFile(target + QStringLiteral("/assets/海边__1_.png")), picture);
        const FrontMatter sea =
            readFrontMatter(QString::fromUtf8(readFile(target + "/2024-05-03-1805-去海边_ 看日落_.md")));
        QCOMPARE(sea.text("title"), QStringLiteral("去海边: 看日落?"));
        // Compares instants rather than texts, so the offset the writer chose does not matter but
        // a lost millisecond does.
        QCOMPARE(QDateTime::fromString(sea.text("date"), Qt::ISODateWithMs).toMSecsSinceEpoch(),
                 at(2024, 5, 3, 18, 5) + 123);
        // The comparison above would also pass for a date without an offset, as it would be read
        // in the same local zone. So one is asked for, such as "+08:00", "Z" or "-05:00". The
        // minus form is matched at the end only, since the date itself contains dashes.
        QVERIFY(sea.text("date").contains(QLatin1Char('+')) || sea.text("date").endsWith(QLatin1Char('Z')) ||
                sea.text("date").contains(QRegularExpression("-\\d\\d:\\d\\d$")));
        QCOMPARE(sea.text("mood"), QStringLiteral("MOOD_SAD/HIGH"));
        QCOMPARE(sea.text("weather"), QStringLiteral("4/2"));
        QCOMPARE(sea.text("location"), QStringLiteral("青岛 栈桥"));
        QCOMPARE(sea.text("category"), QStringLiteral("旅行 日记"));
        QCOMPARE(sea.body, QStringLiteral("风很大。\n\n![](assets/海边__1_.png)\n\n**真好**"));
        const FrontMatter plain =
            readFrontMatter(QString::fromUtf8(readFile(target + "/2024-05-02-0900-没有标题的一天.md")));
        QCOMPARE(plain.text("title"), QString());
        // Unset fields are left out of the header, not written empty.
        QVERIFY(!plain.has("category"));
        QVERIFY(!plain.has("location"));
        QCOMPARE(plain.body, QStringLiteral("# 没有标题的一天\n<script>alert(1)</script>"));
        QCOMPARE(leftovers(), QStringList({"md"}));
    }

    void htmlPage()
    {
        const QString target = out->path() + QStringLiteral("/diary.html");
        QCOMPARE(exportAs(ExportFormat::Html, target).notes, 4);
        // The exit code reports the nesting. The first output line holds the page's text and the
        // second the kind of picture source, which is how the lines are read below.
        const Tool parsed = run(QStringLiteral("python3"), {htmlCheck(), target});
        QVERIFY2(parsed.exitCode == 0, parsed.err.constData());
        const QStringList lines = QString::fromUtf8(parsed.out).split(QLatin1Char('\n'));
        const QString text = lines.value(0);
        // Newest first, each with its header; raw HTML shown as text, never run.
        QVERIFY(text.indexOf("去海边: 看日落?") < text.indexOf("没有标题的一天"));
        QVERIFY(text.indexOf("没有标题的一天") < text.indexOf("早"));
        QVERIFY(text.contains("旅行 日记 · 难过 · 雨 · 青岛 栈桥"));
        QVERIFY(text.contains("<script>alert(1)</script>"));
        QVERIFY(!text.contains("删掉的"));
        QCOMPARE(lines.value(1), QStringLiteral("data")); // the one picture, embedded
        const QByteArray html = readFile(target);
        QVERIFY(html.contains("<strong>真好</strong>"));
        // Base64 of the file's own bytes, so a re-encoded or scaled picture would fail.
        QVERIFY(html.contains(picture.toBase64()));
        // The parsed text above does contain the tag, because the parser turns escapes back into
        // characters. In the raw page it must not occur, or it would be a live element.
        QVERIFY(!html.contains("<script>"));
        QVERIFY(!html.contains("assets:///"));
        QVERIFY(html.contains("Content-Security-Policy"));
    }

    void pdfDocument()
    {
        const QString target = out->path() + QStringLiteral("/diary.pdf");
        QCOMPARE(exportAs(ExportFormat::Pdf, target).notes, 4);
        const Tool text = run(QStringLiteral("pdftotext"), {"-enc", "UTF-8", target, "-"});
        QVERIFY2(text.exitCode == 0, text.err.constData());
        // Runs of blanks and line breaks become one blank, so the phrases below do not depend on
        // the layout's spacing. The trimming also takes the form feed off the end, which lets "$"
        // match right after the page number.
        const QString words = QString::fromUtf8(text.out).simplified();
        for (const char *expected :
             {"去海边: 看日落?", "风很大。", "真好", "没有标题的一天", "旅行 日记 · 难过 · 雨 · 青岛 栈桥"})
            QVERIFY2(words.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + " not in: " + words));
        QVERIFY(words.contains(QRegularExpression(QStringLiteral("1 ?/ ?1$")))); // the page number
        QVERIFY(!words.contains(QStringLiteral("删掉的")));
        QVERIFY(words.indexOf(QStringLiteral("去海边")) < words.indexOf(QStringLiteral("没有标题的一天")));
        const Tool images = run(QStringLiteral("pdfimages"), {"-list", target});
        QCOMPARE(images.out.trimmed().split('\n').size(), 3); // two header lines, one picture
        const Tool fonts = run(QStringLiteral("pdffonts"), {target});
        // Extracted text does not show which font drew it, so the font list is checked for one
        // with Chinese glyphs.
        QVERIFY2(fonts.out.contains("WenQuanYi") || fonts.out.contains("CJK"), fonts.out.constData());
    }

    // Many notes run onto several pages, each numbered.
    void pdfPagesAreNumbered()
    {
        QList<Note> many;
        // The ids start at 100 to stay clear of the seeded 1 to 5. One note a minute runs from
        // 08:00 to 09:59.
        for (int i = 0; i < 120; ++i)
            many << seedNote({.id = 100 + i,
                              .time = at(2023, 1, 1, 8, 0) + i * 60000,
                              .title = QStringLiteral("第 %1 天").arg(i),
                              .content = QStringLiteral("今天写了一些字。")});
        storeNotes(many);
        const QString target = out->path() + QStringLiteral("/many.pdf");
        exportAs(ExportFormat::Pdf, target);
        const Tool info = run(QStringLiteral("pdfinfo"), {target});
        // If the tool fails, nothing matches, captured(1) is empty and count is 0, so the check
        // below fails and prints what came out.
        const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.out));
        const int count = pages.captured(1).toInt();
        QVERIFY2(count > 2, info.out.constData());
        const Tool last =
            run(QStringLiteral("pdftotext"), {"-f", QString::number(count), "-l", QString::number(count), target, "-"});
        // arg() fills both places with the same number, so a document of 5 pages must show "5 / 5"
        // on its last one.
        QVERIFY(QString::fromUtf8(last.out).contains(QStringLiteral("%1 / %1").arg(count)));
    }

    void jsonForJrnl()
    {
        const QString target = out->path() + QStringLiteral("/diary.json");
        exportAs(ExportFormat::Json, target);
        // Python prints only the parts compared here, so other fields of the file may change
        // without breaking the test. Of the bodies, just the first entry's is included.
        const char *check = "import json,sys; d=json.load(open(sys.argv[1],encoding='utf-8')); "
                            "print(json.dumps([d['tags'], [[e['title'], e['date'], e['time'], e['tags'], e['starred']] "
                            "for e in d['entries']], d['entries'][0]['body']], ensure_ascii=False))";
        const Tool loaded = run(QStringLiteral("python3"), {"-c", check, target});
        QVERIFY2(loaded.exitCode == 0, loaded.err.constData());
        const auto got = nlohmann::json::parse(loaded.out.toStdString());
        using J = nlohmann::json;
        const auto entry = [](const char *title, const char *date, const char *time, J tags) {
            return J::array({title, date, time, std::move(tags), false});
        };
        // The braces around a text and a number make nlohmann build an object, {"@旅行_日记": 1},
        // where 1 is the number of notes with the tag. J::array keeps the lists from being taken
        // for objects. Unlike in Markdown, the body keeps its assets link as stored.
        const J want = J::array({J{{"@旅行_日记", 1}},
                                 J::array({entry("去海边: 看日落?", "2024-05-03", "18:05", J::array({"@旅行_日记"})),
                                           entry("", "2024-05-02", "09:00", J::array()),
                                           entry("早", "2024-05-01", "07:30", J::array()),
                                           entry("早", "2024-05-01", "07:30", J::array())}),
                                 "风很大。\n\n![](<assets:///image/海边 (1).png>)\n\n**真好**"});
        QCOMPARE(QString::fromStdString(got.dump()), QString::fromStdString(want.dump()));
    }

    void filters_data()
    {
        QTest::addColumn<qint64>("category"); // -2: none
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("one category") << qint64(7) << ""
                                      << "" << QStringList{"2024-05-03"};
        QTest::newRow("from a day on") << qint64(-2) << "2024-05-02"
                                       << "" << QStringList{"2024-05-03", "2024-05-02"};
        QTest::newRow("up to a day") << qint64(-2) << ""
                                     << "2024-05-01" << QStringList{"2024-05-01", "2024-05-01"};
        // Both ends are inclusive, so the same day given twice selects the note of 09:00 that day.
        QTest::newRow("one day") << qint64(-2) << "2024-05-02"
                                 << "2024-05-02" << QStringList{"2024-05-02"};
        // Category and days must both hold: the one note in category 7 is from 2024-05-03, outside
        // the range.
        QTest::newRow("category and days") << qint64(7) << "2024-05-01"
                                           << "2024-05-02" << QStringList{};
    }
    void filters()
    {
        QFETCH(qint64, category);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, dates);
        // No limit has to be nullopt; parsing an empty text would give an invalid date, which
        // would still count as a limit that is set.
        const auto day = [](const QString &s) {
            return s.isEmpty() ? std::nullopt : std::optional<QDate>(QDate::fromString(s, Qt::ISODate));
        };
        const QString target = out->path() + QStringLiteral("/f.json");
        const ExportResult r =
            exportAs(ExportFormat::Json, target, category == -2 ? std::nullopt : std::optional<qint64>(category),
                     day(from), day(to));
        // Holds for an empty result as well: the export succeeds and still writes a file, whose
        // "entries" list is empty.
        QCOMPARE(r.notes, dates.size());
        QStringList got;
        const auto written = nlohmann::json::parse(readFile(target).toStdString());
        for (const auto &e : written.at("entries"))
            got << QString::fromStdString(e.at("date").get<std::string>());
        QCOMPARE(got, dates);
    }

    // Refused before anything is read or written, in words; the folder stays as it was.
    void refusals_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("target"); // under the output folder
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder with files") << int(ExportFormat::Markdown) << "full" << qint64(-2) << "不是空的";
        QTest::newRow("markdown over a file")
            << int(ExportFormat::Markdown) << "full/a.txt" << qint64(-2) << "不是文件夹";
        QTest::newRow("file over a folder") << int(ExportFormat::Html) << "full" << qint64(-2) << "是一个文件夹";
        // refusals() creates "full" but not "none", and the export must not create the missing
        // parent itself.
        QTest::newRow("missing parent") << int(ExportFormat::Json) << "none/x.json" << qint64(-2) << "不存在";
        QTest::newRow("unknown category")
            << int(ExportFormat::Json) << "x.json" << qint64(99) << "没有编号为 99 的分类";
    }
    void refusals()
    {
        QFETCH(int, format);
        QFETCH(QString, target);
        QFETCH(qint64, category);
        QFETCH(QString, message);
        writeFile(out->path() + QStringLiteral("/full/a.txt"), "keep");
        ExportRequest request{ExportFormat(format),
                              category == -2 ? std::nullopt : std::optional<qint64>(category),
                              {},
                              {},
                              out->path() + QLatin1Char('/') + target};
        const QString why = failure(request);
        QVERIFY2(why.contains(message), qPrintable(why));
        QCOMPARE(leftovers(), QStringList({"full"}));
        QCOMPARE(readFile(out->path() + QStringLiteral("/full/a.txt")), QByteArray("keep"));
    }

    // An empty folder may be the target; a file is replaced whole.
    void replacesEmptyFolderAndFile()
    {
        QVERIFY(QDir(out->path()).mkdir("empty"));
        exportAs(ExportFormat::Markdown, out->path() + QStringLiteral("/empty"));
        QCOMPARE(QDir(out->path() + "/empty").entryList(QDir::Files).size(), 4);
        writeFile(out->path() + QStringLiteral("/old.json"), "old");
        exportAs(ExportFormat::Json, out->path() + QStringLiteral("/old.json"));
        QVERIFY(readFile(out->path() + QStringLiteral("/old.json")).startsWith("{"));
        QCOMPARE(leftovers(), QStringList({"empty", "old.json"}));
    }

    // A cancelled or failed export leaves nothing, not even its working copy.
    void cancelledOrFailedLeavesNothing()
    {
        {
            ExportService service;
            QFuture<ExportResult> f = service.exportNotes({ExportFormat::Markdown, {}, {}, {}, out->path() + "/md"});
            QVERIFY(service.isRunning());
            service.cancel();
            QVERIFY_THROWS_EXCEPTION(ChainCancelled, awaitFuture(f));
            // The running flag may drop a little after the future has finished, so it is polled
            // while events are handled.
            QTRY_VERIFY(!service.isRunning());
            QVERIFY(service.lastRunCancelled());
        }
        QCOMPARE(leftovers(), QStringList());
        // A writer that fails half-way.
        ExportWriters::install(ExportFormat::Pdf, [](const ExportSet &, const QString &path, ChainControl &) {
            // Leaves a partial file at the path it was given and then throws, so the export has to
            // remove that file and pass the message on unchanged.
            writeFile(path, "half");
            throw AppError(QStringLiteral("disk full"));
        });
        QCOMPARE(failure({ExportFormat::Pdf, {}, {}, {}, out->path() + "/x.pdf"}), QStringLiteral("disk full"));
        // cleanup() does not restore writers, so a later PDF export in this process would keep
        // failing without this.
        PdfExport::install();
        QCOMPARE(leftovers(), QStringList());
    }
};

QTEST_MAIN(TestExportFormats)
#include "test_export_formats.moc"

// `tavelle export`, run as the real binary against a private diary folder: every format, the
// filters, and what it refuses. PDF loads its own module with Qt Gui on the offscreen platform.
#include "support/cli_runner.h"
#include "support/fixture_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// Drives the built binary as a child process and judges it by exit code, stdout, stderr and the
// files it leaves behind. Before each test function and each data row, a new temporary folder is
// made and two entries are added through the command line itself, so the tests also depend on
// `add` working. Export targets sit beside the diary folder in that same temporary folder, which
// lets the refusal test list it and see anything written by mistake.
class TestExportCli : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    QString path(const QString &name) const { return dir->path() + QLatin1Char('/') + name; }

    CliRun tavelle(const QStringList &args, const QProcessEnvironment &env = {})
    {
        return runTavelle(home(), args, {}, env);
    }

    // The time has no UTC offset, so Qt reads it as local time. The file names expected from the
    // markdown export therefore assume that the child process uses the same time zone.
    qint64 add(const QString &title, const QString &time, const QString &content)
    {
        const qint64 ms = QDateTime::fromString(time, Qt::ISODate).toMSecsSinceEpoch();
        const CliRun r = tavelle({"add", "--title", title, "--time", QString::number(ms), content});
        if (r.exitCode != 0)
            qWarning() << r.err;
        // A failed run is only warned about above. If it printed no JSON, this parse throws.
        return Json::parse(r.out.toStdString()).at("id").get<qint64>();
    }

private slots:
    void initTestCase()
    {
        // When this check fails, Qt Test runs none of the test functions, so a missing binary
        // gives one clear message.
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        add(QStringLiteral("春游"), QStringLiteral("2024-04-02T10:00:00"), QStringLiteral("去了**植物园**。"));
        add(QStringLiteral("下雨"), QStringLiteral("2024-04-05T21:30:00"), QStringLiteral("一整天的雨"));
    }
    void cleanup() { dir.reset(); }

    void everyFormat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target");
        QTest::newRow("markdown") << "markdown"
                                  << "out";
        QTest::newRow("html") << "html"
                              << "out.html";
        QTest::newRow("pdf") << "pdf"
                             << "out.pdf";
        QTest::newRow("json") << "json"
                              << "out.json";
    }
    void everyFormat()
    {
        QFETCH(QString, format);
        QFETCH(QString, target);
        // No display: the PDF module must not need one.
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), QString());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());
        const CliRun r = tavelle({"export", "--format", format, path(target)}, env);
        // Checked before parsing, so that a failed export shows its stderr and not a JSON
        // exception.
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const Json result = Json::parse(r.out.toStdString());
        QCOMPARE(result.at("exported").get<int>(), 2);
        QCOMPARE(QString::fromStdString(result.at("format").get<std::string>()), format);
        QCOMPARE(QString::fromStdString(result.at("path").get<std::string>()), path(target));
        QString text;
        if (format == QLatin1String("markdown")) {
            // Markdown writes a folder with one file per entry, named by date, time and title:
            // 10:00 on 2 April gives 2024-04-02-1000. Sorting by name puts 春游 first, and that
            // entry holds the text searched for below.
            const QStringList files = QDir(path(target)).entryList(QDir::Files, QDir::Name);
            QCOMPARE(files, QStringList({"2024-04-02-1000-春游.md", "2024-04-05-2130-下雨.md"}));
            text = QString::fromUtf8(readFile(path(target) + QLatin1Char('/') + files.first()));
        } else if (format == QLatin1String("pdf")) {
            // Needs pdftotext on the PATH; if it can't start, waitForFinished returns false. The
            // "-" sends the extracted text to stdout.
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {path(target), QStringLiteral("-")});
            QVERIFY(p.waitForFinished());
            text = QString::fromUtf8(p.readAllStandardOutput());
        } else {
            text = QString::fromUtf8(readFile(path(target)));
        }
        QVERIFY2(text.contains(QStringLiteral("植物园")), qPrintable(text));
    }

    void filtersByDay()
    {
        // The entry of 2 April falls before the range and the one of 5 April inside it, so only 下雨
        // remains.
        const CliRun r =
            tavelle({"export", "--format", "json", "--from", "2024-04-03", "--to", "2024-04-30", path("x.json")});
        QCOMPARE(r.exitCode, 0);
        const Json entries = Json::parse(readFile(path("x.json")).toStdString()).at("entries");
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries.at(0).at("title").get<std::string>(), std::string("下雨"));
    }

    void refuses_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // A fragment that stderr must contain. Faults in the arguments themselves exit with 2; an
        // unknown category or an occupied folder exits with 1.
        QTest::addColumn<QString>("message");
        QTest::newRow("no format") << QStringList{"export", "x"} << 2 << "--format";
        QTest::newRow("unknown format") << QStringList{"export", "--format", "docx", "x"} << 2 << "docx";
        QTest::newRow("bad date") << QStringList{"export", "--format", "json", "--from", "2024-13-01", "x"} << 2
                                  << "--from";
        // Both dates are valid alone; only their order is wrong.
        QTest::newRow("from after to") << QStringList{"export",     "--format", "json",       "--from",
                                                      "2024-05-01", "--to",     "2024-04-01", "x"}
                                       << 2 << "after";
        QTest::newRow("no path") << QStringList{"export", "--format", "json"} << 2 << "PATH";
        QTest::newRow("unknown category")
            << QStringList{"export", "--format", "json", "--category", "42", "x.json"} << 1 << "42";
        QTest::newRow("folder not empty") << QStringList{"export", "--format", "markdown", "full"} << 1 << "full";
    }
    void refuses()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        writeFile(path("full/keep.txt"), "keep");
        // Placeholders become paths in the temporary folder. "docx" and the format "json" stay as
        // they are, since the match is on exactly "x" or a ".json" ending.
        for (QString &a : args)
            if (a == QLatin1String("x") || a.endsWith(QLatin1String(".json")) || a == QLatin1String("full"))
                a = path(a);
        const CliRun r = tavelle(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // A refused export must leave nothing behind: a stray x.json or a hidden temporary file
        // would add a third name here.
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 QStringList({"diary", "full"}));
    }
};

// The Q_OBJECT class lives in a .cpp file, so its moc output has to be included after the class
// definition.
QTEST_MAIN(TestExportCli)
#include "test_export_cli.moc"

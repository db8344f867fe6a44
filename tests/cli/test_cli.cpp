// Runs the built `tavelle` binary against a private diary folder.
#include "dao/deva_diru.h"
#include "dao/settings_schema.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Adds JSON parsing to the plain result of a run. It has no constructor, which keeps it an
// aggregate: the helpers below build it by writing the base result in braces, and a constructor
// added here could break those returns.
struct Run : CliRun {

    // Every line of stdout must be one JSON object.
    QList<Json> lines() const
    {
        QList<Json> result;
        // Output that ends in a newline splits into one piece too many: "{...}\n" gives the object
        // and an empty piece, hence the skip. A line that is not JSON makes the parser throw, so
        // stray text on stdout cannot pass unnoticed.
        for (const QByteArray &line : out.split('\n'))
            if (!line.isEmpty())
                result << Json::parse(line.toStdString());
        return result;
    }
};

// Milliseconds since the epoch for a full hour of local time. Noon as the default keeps a date
// well away from midnight, so a note meant for one day does not slip into the next or the previous
// one.
qint64 localMs(int y, int m, int d, int h = 12)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

// Keeps the order of the input, so comparing the result with a list of ids checks the sorting of a
// command's output too.
QList<qint64> ids(const QList<Json> &notes)
{
    QList<qint64> out;
    for (const Json &n : notes)
        out << n.at("id").get<qint64>();
    return out;
}

} // namespace

// Each command is a process of its own, so what one test step leaves for the next has to pass
// through the diary folder on disk. The tests compare printed JSON, exit codes and error text: 0
// is success, 1 a well-formed command that the diary's content makes impossible, 2 wrong usage.
// One test also writes through the store in this process, to set up data before the binary reads
// it.
class TestCli : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Only names the path. The folder does not exist until something creates it, and the usage
    // tests rely on that to show that a refused command left no diary behind.
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

    Run tavelle(const QStringList &args, const QString &homeDir = {})
    {
        return {runTavelle(homeDir.isEmpty() ? home() : homeDir, args)};
    }
    // The input reaches the command's stdin, which `edit` reads when its content argument is "-".
    Run tavelleWithInput(const QStringList &args, const QByteArray &input) { return {runTavelle(home(), args, input)}; }
    // The same with every log category on.
    Run tavelleLogged(const QStringList &args)
    {
        QProcessEnvironment env;
        // The pattern covers categories that begin with "tavelle.", among them tavelle.db, whose
        // lines the tests look for on stderr.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tavelle.*.debug=true"));
        return {runTavelle(home(), args, {}, env)};
    }

    // Adds a note and returns it as printed.
    Json add(const QStringList &args)
    {
        const Run r = tavelle(QStringList{QStringLiteral("add")} + args);
        // A QVERIFY would not compile here, since it returns without a value on failure. Aborting
        // also keeps a test from going on with a note that was not stored, and the size check
        // guards the first() below.
        if (r.exitCode != 0 || r.lines().size() != 1)
            qFatal("add failed: %s", r.err.constData());
        return r.lines().first();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        FakePlatform::install();
    }
    // Qt Test calls this before every test function and every data row, so rows cannot see each
    // other's notes and ids.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // The settings test opens this store inside the test process. Cleanup runs after a failed
        // check as well, so the store is closed before its folder is deleted even if that test
        // stopped halfway.
        DevaDiru::instance().close();
        dir.reset();
    }

    void helpPrintsUsage()
    {
        const Run r = tavelle({QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Usage: tavelle"));
        QVERIFY(r.out.contains("settings set KEY VALUE"));
        // The leading newline and two spaces tie each match to the start of a usage line, so the
        // same words in the middle of a sentence do not count.
        QVERIFY(r.out.contains("\n  edit ID [--title T]") && r.out.contains("\n  untrash ID "));
        // Like the app's own --version, and without touching a diary.
        const Run v = tavelle({QStringLiteral("--version")});
        QCOMPARE(v.exitCode, 0);
        // Anchored at both ends: the output has to be a single line such as "tavelle 1.2.3" with
        // three numeric parts and nothing around it.
        const QRegularExpression versionLine(QStringLiteral("^tavelle \\d+\\.\\d+\\.\\d+\n$"));
        QVERIFY2(versionLine.match(QString::fromUtf8(v.out)).hasMatch(), v.out.constData());
    }

    void addPrintsANoteWithTheRecordDefaults()
    {
        const Run quiet = tavelle({QStringLiteral("list")});
        QCOMPARE(quiet.exitCode, 0);
        QVERIFY2(quiet.err.isEmpty(), quiet.err.constData()); // log lines are off unless asked for
        const Run r = tavelleLogged({QStringLiteral("add"), QStringLiteral("今天下雨了")});
        QCOMPARE(r.exitCode, 0);
        // stdout is read line by line as JSON, so a log line there would break every script that
        // parses it, as well as lines() above.
        QVERIFY2(!r.out.contains("open_dbpath"), "log lines must stay off stdout");
        QVERIFY(r.err.contains("tavelle.db: open_dbpath = "));
        QVERIFY2(!r.err.contains("今天下雨了"), "no log line carries a note's text");
        const QList<Json> lines = r.lines();
        QCOMPARE(lines.size(), 1);
        const Json &n = lines.first();
        // The JSON type keeps keys in the order they were printed, so the comparison below fixes
        // the order of the fields and not just their names.
        QStringList keys;
        for (const auto &item : n.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, QStringList({"id", "title", "content", "categoryId", "weather", "weatherLevel", "location",
                                    "isRemove", "time", "mood", "moodLevel", "contentType"}));
        QCOMPARE(n.at("content").get<std::string>(), std::string("今天下雨了"));
        QCOMPARE(n.at("title").get<std::string>(), std::string());
        QCOMPARE(n.at("categoryId").get<qint64>(), -1);
        QCOMPARE(n.at("weather").get<int>(), 1);
        QCOMPARE(n.at("isRemove").get<int>(), 0);
        QCOMPARE(n.at("mood").get<std::string>(), std::string("MOOD_HAPPY"));
        QCOMPARE(n.at("moodLevel").get<std::string>(), std::string("LOW"));
        QCOMPARE(n.at("contentType").get<int>(), 2);
        // Raw UTF-8, not \u escapes.
        QVERIFY(r.out.contains("今天下雨了"));

        // A second process reads the note back, which shows that the printed note is what was
        // stored.
        const QList<Json> listed = tavelle({QStringLiteral("list")}).lines();
        QCOMPARE(listed.size(), 1);
        QVERIFY(listed.first() == n);
    }

    void addListSearchTrashPurgeRoundTrip()
    {
        // The three notes differ in month, category and wording so that each filter below picks a
        // different subset. Only this one has 一月, and only in its title.
        const qint64 jan = add({"--title", "一月", "--time", QString::number(localMs(2023, 1, 15)), "冬天的日记"}).at("id");
        const qint64 feb = add({"--time", QString::number(localMs(2023, 2, 15)), "--category", "7", "春节 diary"}).at("id");
        const qint64 mar = add({"--time", QString::number(localMs(2023, 3, 15)), "三月的日记"}).at("id");

        // `list` prints the newest note first, while `search` prints the oldest first; compare the
        // January and March ids in the two kinds of expectation.
        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>({mar, feb, jan}));
        QCOMPARE(ids(tavelle({"list", "--category", "7"}).lines()), QList<qint64>({feb}));
        // -1 is the value of a note without a category, so February's note with category 7 drops
        // out. The minus sign must not make the value look like an option.
        QCOMPARE(ids(tavelle({"list", "--category", "-1"}).lines()), QList<qint64>({mar, jan}));
        QCOMPARE(ids(tavelle({"search", "日记"}).lines()), QList<qint64>({jan, mar}));
        QCOMPARE(ids(tavelle({"search", "一月"}).lines()), QList<qint64>({jan})); // title match
        QCOMPARE(ids(tavelle({"search", "DIARY"}).lines()), QList<qint64>());   // case-sensitive
        QCOMPARE(ids(tavelle({"search", "--year", "2023", "--month", "1", "日记"}).lines()), QList<qint64>({jan}));
        // Covers the "--name=value" spelling and the options in the other order. An empty keyword
        // matches every note, so the month alone narrows the result to February.
        QCOMPARE(ids(tavelle({"search", "--month=2", "--year=2023", ""}).lines()), QList<qint64>({feb}));

        const Run trashed = tavelle({"trash", QString::number(jan)});
        QCOMPARE(trashed.exitCode, 0);
        QCOMPARE(trashed.lines().first().at("isRemove").get<int>(), 1);
        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>({mar, feb}));
        QCOMPARE(ids(tavelle({"list", "--trash"}).lines()), QList<qint64>({jan}));
        QCOMPARE(ids(tavelle({"search", "日记"}).lines()), QList<qint64>({jan, mar})); // search includes the trash

        // Run with logging on because the check below looks for the deletion in the log, which is
        // silent by default.
        const Run purged = tavelleLogged({"purge", QString::number(jan)});
        QCOMPARE(purged.exitCode, 0);
        QCOMPARE(ids(purged.lines()), QList<qint64>({jan}));
        QVERIFY(purged.err.contains("delete = " + QByteArray::number(jan)));
        QCOMPARE(ids(tavelle({"list", "--trash"}).lines()), QList<qint64>());
        // Since an empty search covers live and trashed notes alike, the missing January id shows
        // that the note is gone altogether and not merely out of the trash listing.
        QCOMPARE(ids(tavelle({"search", ""}).lines()), QList<qint64>({feb, mar}));
    }

    void contentMayStartWithADashAfterDoubleDash()
    {
        QCOMPARE(add({"--", "- a list item"}).at("content").get<std::string>(), std::string("- a list item"));
    }

    // Each row pairs a command line with a fragment of the error it must give, usually the option
    // or argument at fault. These mistakes can be recognised from the words alone, without opening
    // a diary.
    void badUsageExitsTwoAndTouchesNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << "missing command";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command";
        QTest::newRow("add without content") << QStringList{"add"} << "CONTENT";
        QTest::newRow("add with two contents") << QStringList{"add", "a", "b"} << "CONTENT";
        QTest::newRow("add with a text time") << QStringList{"add", "--time", "noon", "x"} << "--time";
        QTest::newRow("add with an unknown option") << QStringList{"add", "--colour", "red", "x"} << "--colour";
        // The option is the last word, so nothing is left to serve as its value.
        QTest::newRow("option without value") << QStringList{"add", "x", "--title"} << "--title needs a value";
        QTest::newRow("option twice") << QStringList{"list", "--trash", "--trash"} << "twice";
        QTest::newRow("trash and category") << QStringList{"list", "--trash", "--category", "3"} << "not both";
        QTest::newRow("list with a word") << QStringList{"list", "x"} << "no words";
        QTest::newRow("year without month") << QStringList{"search", "--year", "2023", "x"} << "both --year and --month";
        QTest::newRow("month without year") << QStringList{"search", "--month", "3", "x"} << "both --year and --month";
        QTest::newRow("month 13") << QStringList{"search", "--year", "2023", "--month", "13", "x"} << "--month";
        QTest::newRow("search without keywords") << QStringList{"search"} << "KEYWORDS";
        QTest::newRow("trash without id") << QStringList{"trash"} << "ID";
        // A number with trailing letters must be refused as a whole. Reading just the leading
        // digits would turn this into a purge of note 12.
        QTest::newRow("purge with a text id") << QStringList{"purge", "12x"} << "ID must be an integer";
        QTest::newRow("edit without id") << QStringList{"edit"} << "edit needs a note ID";
        // No note 5 exists, nor even a diary; the complaint about the missing change has to come
        // before the lookup of the id.
        QTest::newRow("edit with nothing to change") << QStringList{"edit", "5"} << "something to change";
        QTest::newRow("edit with a bad mood") << QStringList{"edit", "5", "--mood", "happy"} << "--mood";
        QTest::newRow("untrash without id") << QStringList{"untrash"} << "untrash needs exactly one note ID";
        QTest::newRow("settings get") << QStringList{"settings", "get", "expand"} << "set KEY VALUE";
        QTest::newRow("settings set unknown key") << QStringList{"settings", "set", "deviceId", "x"} << "deviceId";
        QTest::newRow("settings set without value") << QStringList{"settings", "set", "expand"} << "set KEY VALUE";
        QTest::newRow("settings day_goal text") << QStringList{"settings", "set", "day_goal", "lots"} << "day_goal";
        QTest::newRow("settings first maybe") << QStringList{"settings", "set", "first", "maybe"} << "true or false";
    }
    void badUsageExitsTwoAndTouchesNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = tavelle(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // Exactly one newline means that the error is a single line, with no usage text printed
        // after it.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(!QFileInfo::exists(home()), "wrong usage must not create the diary");
    }

    // Every note the diary holds, live ones then the trash, as `list` prints them.
    QList<Json> everyNote()
    {
        const Run live = tavelle({"list"});
        const Run trash = tavelle({"list", "--trash"});
        // Callers compare two results of this function. If both listings failed they would be
        // equally empty and the comparison would pass, so a failure aborts instead.
        if (live.exitCode != 0 || trash.exitCode != 0)
            qFatal("list failed: %s%s", live.err.constData(), trash.err.constData());
        return live.lines() + trash.lines();
    }

    // One option (or the body) at a time; every other field keeps what was stored.
    void editChangesOnlyTheGivenField_data()
    {
        QTest::addColumn<QStringList>("args"); // after `edit ID`
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("changed"); // the fields expected to change, as a JSON object
        // The same text serves as the argument and as the JSON number, so the two cannot drift
        // apart.
        const QString may1 = QString::number(localMs(2021, 5, 1, 9));
        QTest::newRow("title") << QStringList{"--title", "新标题"} << QByteArray() << R"({"title":"新标题"})";
        QTest::newRow("empty title") << QStringList{"--title", ""} << QByteArray() << R"({"title":""})";
        QTest::newRow("time") << QStringList{"--time", may1} << QByteArray() << QStringLiteral(R"({"time":%1})").arg(may1);
        QTest::newRow("category") << QStringList{"--category", "7"} << QByteArray() << R"({"categoryId":7})";
        // Clears the stored category 3. The joined spelling is used here, while the listing test
        // passes -1 as a separate word.
        QTest::newRow("no category") << QStringList{"--category=-1"} << QByteArray() << R"({"categoryId":-1})";
        QTest::newRow("mood") << QStringList{"--mood", "MOOD_SAD"} << QByteArray() << R"({"mood":"MOOD_SAD"})";
        // Rain's lowest level is 0, the stored wind's 1: the level follows the weather.
        QTest::newRow("weather") << QStringList{"--weather", "4"} << QByteArray() << R"({"weather":4,"weatherLevel":0})";
        QTest::newRow("location") << QStringList{"--location", "/photos/湖.png"} << QByteArray()
                                  << R"({"location":"/photos/湖.png"})";
        QTest::newRow("content") << QStringList{"新的正文"} << QByteArray() << R"({"content":"新的正文"})";
        // An empty string is still a given argument: it empties the body, whereas leaving the
        // argument out means the body is kept.
        QTest::newRow("empty content") << QStringList{""} << QByteArray() << R"({"content":""})";
        QTest::newRow("content after --") << QStringList{"--", "- a list item"} << QByteArray()
                                          << R"({"content":"- a list item"})";
        // The byte order mark in front is dropped, while the line ends, including the last one,
        // are kept as part of the text.
        QTest::newRow("content from stdin") << QStringList{"-"} << QByteArray("\xEF\xBB\xBF第一行\n第二行\n")
                                            << R"({"content":"第一行\n第二行\n"})";
        // Three changes in one command: both options and the body read from stdin must arrive
        // together.
        QTest::newRow("two fields and the body") << QStringList{"--mood", "MOOD_ANGRY", "--title", "t", "-"}
                                                 << QByteArray("body") << R"({"title":"t","content":"body","mood":"MOOD_ANGRY"})";
    }
    void editChangesOnlyTheGivenField()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, changed);
        // A second note that the edit does not name; it would reveal an update that reached more
        // than one record.
        const Json bystander = add({"--time", QString::number(localMs(2023, 1, 1)), "untouched"});
        // The starting values differ from what every row sets, so each edit has something to
        // change. The inequality check below fails for a new row that breaks this.
        const Json before = add({"--title", "原标题", "--time", QString::number(localMs(2023, 1, 15)), "--category", "3",
                                 "--mood", "MOOD_GLOOMY", "--weather", "8", "--location", "home", "原来的正文"});
        // The weather row expects the level to fall to 0, which proves something only if it starts
        // at 1.
        QCOMPARE(before.at("weatherLevel").get<int>(), 1);
        Json expected = before;
        // update() overwrites the named fields and leaves the rest, keeping the key order, so the
        // result can be compared as text. For {"categoryId":7} the expected note is the old one
        // with 7 in place of 3.
        expected.update(Json::parse(changed.toStdString()));
        QVERIFY(expected != before);

        const Run r = tavelleWithInput(QStringList{"edit", QString::number(before.at("id").get<qint64>())} + args, input);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.lines().size(), 1);
        QCOMPARE(QString::fromStdString(r.lines().first().dump()), QString::fromStdString(expected.dump()));
        // Stored, and nothing else with it.
        QList<Json> stored = everyNote();
        QCOMPARE(stored.size(), 2);
        // The listing is newest first. The edited note, dated 15 January 2023, normally precedes
        // the other one of 1 January, but the row that moves it to May 2021 puts it second. After
        // the swap it is at index 0 either way.
        if (stored.first().at("id") == bystander.at("id"))
            std::swap(stored[0], stored[1]);
        QCOMPARE(QString::fromStdString(stored.at(0).dump()), QString::fromStdString(expected.dump()));
        QCOMPARE(QString::fromStdString(stored.at(1).dump()), QString::fromStdString(bystander.dump()));
    }

    void editingATrashedNoteKeepsItInTheTrash()
    {
        const qint64 id = add({"in the bin"}).at("id");
        QCOMPARE(tavelle({"trash", QString::number(id)}).exitCode, 0);
        const Run r = tavelle({"edit", QString::number(id), "--title", "still binned", "changed text"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.lines().first().at("isRemove").get<int>(), 1);
        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>());
        const QList<Json> trash = tavelle({"list", "--trash"}).lines();
        QCOMPARE(trash.size(), 1);
        // What the edit printed must match what a later process reads from the trash, field by
        // field.
        QVERIFY(trash.first() == r.lines().first());
        QCOMPARE(trash.first().at("content").get<std::string>(), std::string("changed text"));
    }

    void untrashBringsTheNoteBackUnchanged()
    {
        // Title, mood and time are set away from their defaults, so a note rebuilt from defaults
        // on its way back would not compare equal.
        const Json older = add({"--time", QString::number(localMs(2022, 6, 1)), "--title", "旧", "--mood", "MOOD_SAD", "older"});
        const Json newer = add({"--time", QString::number(localMs(2023, 6, 1)), "newer"});
        const QString id = QString::number(older.at("id").get<qint64>());
        QCOMPARE(tavelle({"trash", id}).exitCode, 0);
        QCOMPARE(ids(tavelle({"list"}).lines()), QList<qint64>({newer.at("id").get<qint64>()}));

        const Run r = tavelle({"untrash", id});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.lines().size(), 1);
        QVERIFY(r.lines().first() == older); // isRemove 0 again, every other field as it was
        // The note goes back to its place by date, behind the newer one, and does not move to the
        // top for having been restored last.
        QCOMPARE(ids(tavelle({"list"}).lines()), ids({newer, older}));
        QCOMPARE(ids(tavelle({"list", "--trash"}).lines()), QList<qint64>());
    }

    // Refused before anything is written: the diary holds exactly what it held. "ID" stands for
    // the id of a live note, "TRASHED" for one in the trash.
    void refusedEditsAndUntrashesChangeNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The lambda takes the input last so that rows without stdin can omit it, and then streams
        // the values in the order of the columns above.
        const auto row = [](const char *name, const QStringList &args, int exitCode, const QString &message,
                            const QByteArray &input = {}) {
            QTest::newRow(name) << args << input << exitCode << message;
        };
        row("nothing to change", {"edit", "ID"}, 2, "edit needs something to change");
        row("text id", {"edit", "12x", "--title", "t"}, 2, "ID must be an integer");
        row("two contents", {"edit", "ID", "a", "b"}, 2, "at most one CONTENT");
        row("unknown option", {"edit", "ID", "--colour", "red"}, 2, "edit has no option '--colour'");
        row("trash flag", {"edit", "ID", "--trash"}, 2, "edit has no option '--trash'");
        row("text time", {"edit", "ID", "--time", "noon"}, 2, "--time must be an integer");
        // Midnight UTC on 31 December 1899, a full day before the allowed range, so the local time
        // zone does not pull it into 1900.
        row("time before 1900", {"edit", "ID", "--time", "-2209075200000"}, 2, "within the years 1900 to 9999");
        // The first millisecond of the year 10000 in UTC.
        row("time in 10000", {"edit", "ID", "--time", "253402300800000"}, 2, "within the years 1900 to 9999");
        row("unknown mood", {"edit", "ID", "--mood", "MOOD_GREAT"}, 2, "--mood must be one of");
        row("lower-case mood", {"edit", "ID", "--mood", "mood_sad"}, 2, "--mood must be one of");
        row("unknown weather", {"edit", "ID", "--weather", "3"}, 2, "--weather must be one of");
        row("text category", {"edit", "ID", "--category", "work"}, 2, "--category must be an integer");
        // The title is valid and comes first, yet it must not be saved: the whole command is
        // checked before a part of it is applied.
        row("good title with a bad mood", {"edit", "ID", "--title", "new", "--mood", "x"}, 2, "--mood");
        // The bytes 0xFF and 0xFE do not occur in UTF-8. Here too the valid title must stay
        // unsaved, although the fault shows up only once stdin is read.
        row("stdin not UTF-8", {"edit", "ID", "--title", "new", "-"}, 2, "not UTF-8", QByteArray("ab\xff\xfe", 4));
        // The command is well formed and fails on what the diary holds, which is why the code is 1
        // here and 2 in the rows about wording.
        row("unknown id", {"edit", "999", "--title", "t"}, 1, "no note with id 999");
        row("untrash unknown id", {"untrash", "999"}, 1, "no note with id 999");
        row("untrash a live note", {"untrash", "ID"}, 1, "is not in the trash");
        row("untrash two ids", {"untrash", "ID", "TRASHED"}, 2, "untrash needs exactly one note ID");
        // "ID1" is not the placeholder: the replacement matches whole words only, so this text
        // reaches the command as it stands.
        row("untrash a text id", {"untrash", "ID1"}, 2, "ID must be an integer");
    }
    void refusedEditsAndUntrashesChangeNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString live = QString::number(add({"--title", "kept", "--mood", "MOOD_SAD", "kept text"}).at("id").get<qint64>());
        const QString trashed = QString::number(add({"binned"}).at("id").get<qint64>());
        QCOMPARE(tavelle({"trash", trashed}).exitCode, 0);
        // The anchors limit the replacement to arguments that are exactly "ID". Without them
        // "TRASHED" would be unaffected, but "ID1" would become a number and its row would lose
        // its point.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^ID$")), live);
        args.replaceInStrings(QRegularExpression(QStringLiteral("^TRASHED$")), trashed);
        // Taken after the setup and the trashing, so it holds one live note and one trashed note,
        // and a change to either is noticed.
        const QList<Json> before = everyNote();

        const Run r = tavelleWithInput(args, input);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        // The rows with exit code 1 all have a note id at index 1, already replaced by the real
        // one where a placeholder stood.
        if (exitCode == 1)
            QVERIFY2(r.err.contains(args.at(1).toUtf8()), "the cause names the note");
        QVERIFY(everyNote() == before);
    }

    void unknownIdExitsOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("trash") << "trash";
        QTest::newRow("purge") << "purge";
    }
    void unknownIdExitsOne()
    {
        QFETCH(QString, command);
        // Gives the diary one note, so the command runs against real data and the final count can
        // show that nothing was trashed or purged in place of the unknown id.
        add({"kept"});
        const Run r = tavelle({command, "999"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("no note with id 999"), r.err.constData());
        QCOMPARE(tavelle({"list"}).lines().size(), 1);
    }

    void settingsShowDefaultsAndNoPassword()
    {
        // A stored WebDAV account: its password lives in the credential store, never in the output.
        DevaDiru &store = DevaDiru::instance();
        // The home has to be set before the store opens, and the folder made by hand because no
        // command has run yet in this test.
        store.setHome(home());
        QDir().mkpath(home());
        // Opening finishes in the background; the account may be written only once it is done.
        store.open().waitForFinished();
        WebDavInfo dav;
        dav.url = QStringLiteral("https://dav.example/");
        dav.account = QStringLiteral("alice");
        dav.password = QStringLiteral("hunter2-secret");
        store.putWebDav(dav);
        // Closed before the binary starts, so the other process finds the account on disk and the
        // diary is not held open here.
        store.close();

        const Run r = tavelle({"settings"});
        QCOMPARE(r.exitCode, 0);
        const QList<Json> lines = r.lines();
        QCOMPARE(lines.size(), 1);
        const Json &s = lines.first();
        QCOMPARE(s.at("setting").at("expand").get<int>(), 0);
        QCOMPARE(s.at("setting").at("first").get<bool>(), true);
        QCOMPARE(s.at("setting").at("day_goal").get<int>(), 5000);
        QVERIFY(s.at("user").at("user_info").is_null());
        QCOMPARE(s.at("user").at("webdav").at("account").get<std::string>(), std::string("alice"));
        QVERIFY(!r.out.contains("hunter2-secret"));
        // Not even a field name may hint at the password, so an empty or masked entry would fail
        // as well.
        QVERIFY(!r.out.contains("password"));
    }

    void settingsSetPersists_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Comparing JSON text checks the type along with the value: false must come back as a
        // boolean, since a stored string would print with quotes.
        QTest::addColumn<QString>("expected"); // the JSON text of the stored value
        QTest::newRow("day_goal") << "day_goal" << "3000" << "3000";
        QTest::newRow("expand") << "expand" << "1" << "1";
        QTest::newRow("first false") << "first" << "false" << "false";
    }
    void settingsSetPersists()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(tavelle({"settings", "set", key, value}).exitCode, 0);
        // Read by a new process, so a value that `settings set` merely echoed would not pass.
        const Json s = tavelle({"settings"}).lines().first();
        QCOMPARE(QString::fromStdString(s.at("setting").at(key.toStdString()).dump()), expected);
    }

    // Every key of the settings schema, from its type and range: a value it takes is stored and
    // printed back; one it does not take is refused in one line that names the key and why, and
    // the stored value stays.
    void everySettingRoundTrips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("goodJson");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("why");
        using SettingsSchema::Type;
        // Rows come from the schema itself, so a new integer or boolean setting is covered without
        // a change here.
        for (const SettingsSchema::Setting &s : SettingsSchema::all()) {
            if (!s.settable)
                continue;
            const QString key = QString::fromLatin1(s.name);
            const auto row = [&](const char *what, const QString &good, const QString &goodJson, const QString &bad,
                                 const QString &why) {
                QTest::newRow(qPrintable(key + QLatin1Char(' ') + QLatin1String(what))) << key << good << goodJson << bad << why;
            };
            switch (s.type) {
            case Type::Integer: {
                // Picks an end of the range that is not the default, so that storing it is a real
                // change. With a range of 0 to 10 and a default of 10 it is 0; with another
                // default it is 10.
                const QString good = QString::number(s.fallback.toInteger() == s.max ? s.min : s.max);
                row("word", good, good, QStringLiteral("lots"), QStringLiteral("must be an integer, got 'lots'"));
                // The digit is fine by itself; the blank in front must be refused and not trimmed
                // away.
                row("blank around", good, good, QStringLiteral(" 7"), QStringLiteral("must be an integer"));
                // One step outside each end, which shows that the limits themselves belong to the
                // range. With a minimum of 0 this value is -1.
                row("below range", good, good, QString::number(s.min - 1), QStringLiteral("must be between %1 and %2").arg(s.min).arg(s.max));
                row("above range", good, good, QString::number(s.max + 1), QStringLiteral("must be between"));
                break;
            }
            case Type::Bool: {
                // The opposite of the default, for the same reason as with integers. A setting
                // without a default counts as false and is set to true.
                const QString good = s.fallback.toBool() == true ? QStringLiteral("false") : QStringLiteral("true");
                row("maybe", good, good, QStringLiteral("maybe"), QStringLiteral("must be true or false, got 'maybe'"));
                // Only the lower-case words are accepted.
                row("capital", good, good, QStringLiteral("True"), QStringLiteral("must be true or false"));
                break;
            }
            case Type::Text:
                // Text settings have no common rule, so each kind gets its own pair of values. The
                // template test relies on the template keys standing together in the enum, and
                // uses a text one character over the limit. Whatever remains is taken to be a
                // folder path, so a text setting of another kind needs a branch before the last
                // one.
                if (s.key == SettingsSchema::Key::Language)
                    row("unknown language", QStringLiteral("en"), QStringLiteral("\"en\""), QStringLiteral("fr"),
                        QStringLiteral("must be system, zh or en"));
                else if (s.key == SettingsSchema::Key::Appearance)
                    row("unknown look", QStringLiteral("dark"), QStringLiteral("\"dark\""), QStringLiteral("Dark"),
                        QStringLiteral("must be system, light or dark"));
                else if (s.key >= SettingsSchema::Key::NoteTemplate && s.key <= SettingsSchema::Key::NoteTemplateSun)
                    row("too long", QStringLiteral("{weekday} {date}"), QStringLiteral("\"{weekday} {date}\""),
                        QString(20001, QLatin1Char('x')), QStringLiteral("must be at most 20000 characters"));
                else
                    row("relative path", QStringLiteral("/srv/backups"), QStringLiteral("\"/srv/backups\""),
                        QStringLiteral("backups"), QStringLiteral("must be an absolute folder path"));
                break;
            }
        }
    }
    void everySettingRoundTrips()
    {
        QFETCH(QString, key);
        QFETCH(QString, good);
        QFETCH(QString, goodJson);
        QFETCH(QString, bad);
        QFETCH(QString, why);
        const std::string name = key.toStdString();
        const SettingsSchema::Setting *setting = SettingsSchema::find(key);
        QVERIFY(setting);

        Run r = tavelle({"settings"});
        QCOMPARE(r.exitCode, 0);
        // A setting whose default is null is left out of the output until it is set; the others
        // are printed with their default from the start.
        QCOMPARE(r.lines().first().at("setting").contains(name), !setting->fallback.isNull());

        r = tavelle({"settings", "set", key, good});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromStdString(r.lines().first().at("setting").at(name).dump()), goodJson);

        r = tavelle({"settings", "set", key, "--", bad}); // "--": a value may start with '-'
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        // The key directly followed by the reason ties the message to this setting, so the same
        // reason given for another one would not match.
        QVERIFY2(r.err.contains((key + QLatin1Char(' ') + why).toUtf8()), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);

        // A separate run reads the settings again, to show that the refused value did not replace
        // the good one.
        r = tavelle({"settings"});
        QCOMPARE(QString::fromStdString(r.lines().first().at("setting").at(name).dump()), goodJson);
    }

    void theDeviceIdCannotBeSet()
    {
        // The value has the proper form of an identifier, so the refusal can only be about the
        // key.
        const Run r = tavelle({"settings", "set", "deviceId", "0b0e9f5e-4b0c-4c7b-9a51-0f6b5d8f7c11"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("deviceId is made by the app and cannot be set"), r.err.constData());
        QVERIFY(!QFileInfo::exists(home()));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"

// `tavelle stats` and add's --mood/--weather/--location, run as the real binary against a
// private diary folder. The binary reads the real clock, so the expected figures come from the
// library over the same diary with the same clock.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "support/cli_runner.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Adds parsing to a plain run. json() throws when stdout is not a single JSON value, so cases
// check the exit code before calling it.
struct Run : CliRun {
    Json json() const { return Json::parse(out.toStdString()); }
};

// ordered_json keeps keys in the order they were printed, so comparing this list checks the order
// of the fields as well as their names.
QStringList keys(const Json &object)
{
    QStringList out;
    for (const auto &item : object.items())
        out << QString::fromStdString(item.key());
    return out;
}

// Builds the chart the way the command prints it. An entry without a value becomes 0, and label
// comes before value because the result is later compared as text.
Json entries(const QList<ChartEntry> &list)
{
    Json out = Json::array();
    for (const ChartEntry &e : list)
        out.push_back(Json{{"label", e.key.toStdString()}, {"value", e.value.value_or(0)}});
    return out;
}

} // namespace

// The binary writes a private diary and prints its figures. library() then opens the same database
// in this process and computes the figures to expect, so the two sides use the database in turn
// and not together. Cases with fixed results, such as wrong usage or an empty diary, check the
// output directly.
class TestCliStats : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    FakePlatform *platform = nullptr;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

    // CliRun is the base of Run, so the braces fill that base part with the result of runTavelle.
    Run tavelle(const QStringList &args) { return {runTavelle(home(), args)}; }

    // The page's figures for the same diary, read in this process.
    StatisticsSummary library(QList<WordCount> *words = nullptr)
    {
        platform = &FakePlatform::install();
        // The open is waited for before any query is asked, and each query is awaited before
        // close(), so nothing is still reading when the database goes away.
        AppDB::instance().openFile(home() + QStringLiteral("/databases/note.db")).waitForFinished();
        const StatisticsSummary s = awaitFuture(AppDB::instance().noteDao().getStatistics());
        // The words come from a separate query, run only for a caller that passes a list to fill.
        if (words)
            *words = awaitFuture(AppDB::instance().noteDao().getTopWords());
        AppDB::instance().close();
        return s;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
    }
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // library() closes the database itself. Closing again here covers a case that ended early,
        // and it comes before the folder with the files is deleted.
        AppDB::instance().close();
        DevaDiru::instance().close();
        dir.reset();
    }

    void addWritesMoodWeatherAndLocation()
    {
        // No levels are passed, so the LOW and 1 expected below are what the program chooses for
        // this mood and this weather by itself.
        const Run r = tavelle({"add", "--mood", "MOOD_SAD", "--weather", "8", "--location", "杭州 西湖", "--title", "雨",
                               "正文"});
        QCOMPARE(r.exitCode, 0);
        const Json n = r.json();
        QCOMPARE(n.at("mood").get<std::string>(), std::string("MOOD_SAD"));
        QCOMPARE(n.at("moodLevel").get<std::string>(), std::string("LOW"));
        QCOMPARE(n.at("weather").get<int>(), 8);
        QCOMPARE(n.at("weatherLevel").get<int>(), 1); // wind has no low level; its lowest is 1
        QCOMPARE(n.at("location").get<std::string>(), std::string("杭州 西湖"));
        const Run listed = tavelle({"list"});
        // The diary holds one note, so the first line of list must be the same object that add
        // printed.
        QVERIFY(Json::parse(listed.out.split('\n').first().toStdString()) == n);
    }

    void addRefusesUnknownMoodOrWeather_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // The last column is a piece of the message: the name of the option at fault, or "no
        // words" for stats with a stray argument.
        QTest::newRow("mood not in the vocabulary") << QStringList{"add", "--mood", "MOOD_NORMAL", "x"} << "--mood";
        QTest::newRow("mood in lower case") << QStringList{"add", "--mood", "mood_sad", "x"} << "--mood";
        QTest::newRow("weather 3") << QStringList{"add", "--weather", "3", "x"} << "--weather";
        QTest::newRow("weather text") << QStringList{"add", "--weather", "rain", "x"} << "--weather";
        QTest::newRow("unknown view") << QStringList{"stats", "--view", "decade"} << "--view";
        QTest::newRow("stats with a word") << QStringList{"stats", "day"} << "no words";
    }
    void addRefusesUnknownMoodOrWeather()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = tavelle(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // init() makes only the parent folder, so a diary folder here would mean the command
        // opened the diary before it had checked its arguments.
        QVERIFY2(!QFileInfo::exists(home()), "wrong usage must not create the diary");
    }

    void emptyDiaryPrintsZeros()
    {
        const Run r = tavelle({"stats"});
        QCOMPARE(r.exitCode, 0);
        const Json s = r.json();
        // Compared as an ordered list: a renamed, moved or additional field fails here.
        QCOMPARE(keys(s), QStringList({"today", "thisWeek", "lastWeek", "dayGoal", "topMoods", "view", "series", "heatmap",
                                          "streak", "longestStreak", "words"}));
        QCOMPARE(s.at("today").get<qint64>(), 0);
        // The goal that applies while nothing has been set. statsAgreeWithThePage changes it to
        // see the other side.
        QCOMPARE(s.at("dayGoal").get<int>(), 5000);
        QVERIFY(s.at("topMoods").empty());
        QCOMPARE(s.at("view").get<std::string>(), std::string("day"));
        // Days without notes still get a bar, so the day view has 30 even in an empty diary.
        QCOMPARE(s.at("series").size(), size_t(30));
        for (const Json &bar : s.at("series")) {
            QCOMPARE(keys(bar), QStringList({"label", "value"}));
            QCOMPARE(bar.at("value").get<qint64>(), 0);
        }
        // 52 * 7 = 364, so the heatmap covers more than 52 full weeks whether or not there are
        // notes.
        QVERIFY(s.at("heatmap").size() > size_t(52 * 7));
        QCOMPARE(s.at("streak").get<int>(), 0);
        QCOMPARE(s.at("longestStreak").get<int>(), 0);
        QVERIFY(s.at("words").empty());
    }

    void statsAgreeWithThePage_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("day") << "day";
        QTest::newRow("week") << "week";
        QTest::newRow("month") << "month";
        QTest::newRow("year") << "year";
    }
    void statsAgreeWithThePage()
    {
        QFETCH(QString, view);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // 24 * 60 * 60 * 1000 milliseconds.
        const qint64 day = 86400000;
        // The ages of 0, 2, 9, 20, 50 and 400 days spread the notes over the day, week, month and
        // year charts. MOOD_SAD and MOOD_HAPPY both occur twice, but the happy notes are 50 and
        // 400 days old, and MOOD_SAD is expected in front.
        const struct {
            qint64 time;
            const char *mood;
            const char *content;
        } notes[] = {{now, "MOOD_SAD", "今天写了七个字"},  {now - 2 * day, "MOOD_SAD", "abc😀"},
                     {now - 9 * day, "MOOD_ANGRY", "xyz"}, {now - 20 * day, "MOOD_GLOOMY", "1234"},
                     {now - 50 * day, "MOOD_HAPPY", "hello"}, {now - 400 * day, "MOOD_HAPPY", "old"}};
        for (const auto &n : notes)
            QCOMPARE(tavelle({"add", "--time", QString::number(n.time), "--mood", n.mood, "--title", "题",
                              QString::fromUtf8(n.content)})
                         .exitCode,
                     0);
        // Differs from the default of 5000, so the check of dayGoal shows that the stored setting
        // is read.
        QCOMPARE(tavelle({"settings", "set", "day_goal", "1200"}).exitCode, 0);

        const Run r = tavelle({"stats", "--view", view});
        QCOMPARE(r.exitCode, 0);
        const Json s = r.json();
        QList<WordCount> words;
        // Taken after the last command has ended. From here on the case only compares.
        const StatisticsSummary expected = library(&words);
        QCOMPARE(s.at("today").get<qint64>(), expected.today);
        // The `today` figure counts the title too, 7 + 1 = 8, while the newest bar and the heatmap
        // further down expect 7 for the same note.
        QVERIFY(expected.today >= 8); // seven characters and the title
        QCOMPARE(s.at("thisWeek").get<qint64>(), expected.thisWeek);
        QCOMPARE(s.at("lastWeek").get<qint64>(), expected.lastWeek);
        QCOMPARE(s.at("dayGoal").get<int>(), 1200);
        QCOMPARE(s.at("topMoods").front().get<std::string>(), std::string("MOOD_SAD"));
        QCOMPARE(s.at("topMoods").size(), size_t(expected.topMoods.size()));
        QCOMPARE(s.at("view").get<std::string>(), view.toStdString());
        // Day has no branch of its own: whatever is not week, month or year takes last30.
        const QList<ChartEntry> &series = view == "week"    ? expected.weeks
                                          : view == "month" ? expected.months
                                          : view == "year"  ? expected.years
                                                            : expected.last30;
        // Comparing the dumped text checks the order of the bars along with labels and values, and
        // a failure prints both charts.
        QCOMPARE(QString::fromStdString(s.at("series").dump()), QString::fromStdString(entries(series).dump()));
        // Today is in the newest bar; a calendar month or year (and a week) may hold earlier days too.
        if (view == "day")
            QCOMPARE(s.at("series").back().at("value").get<qint64>(), 7);
        else
            QVERIFY(s.at("series").back().at("value").get<qint64>() >= 7);

        // The heatmap ends with today; the streaks and words are the page's.
        const Json &heatmap = s.at("heatmap");
        QCOMPARE(heatmap.size(), size_t(expected.heatmap.days.size()));
        // The date is the local one, as the user's calendar shows it.
        QCOMPARE(heatmap.back().at("date").get<std::string>(), QDate::currentDate().toString(Qt::ISODate).toStdString());
        QCOMPARE(heatmap.back().at("characters").get<qint64>(), 7);
        // Seven characters are enough for a level above 0.
        QCOMPARE(heatmap.back().at("level").get<int>(), 1);
        QCOMPARE(s.at("streak").get<int>(), expected.heatmap.currentStreak);
        QCOMPARE(s.at("longestStreak").get<int>(), expected.heatmap.longestStreak);
        // Built in the order the library returned, so the ranking of the words is compared as well
        // as their counts.
        Json expectedWords = Json::array();
        for (const WordCount &w : words)
            expectedWords.push_back(Json{{"word", w.word.toStdString()}, {"count", w.count}});
        QCOMPARE(QString::fromStdString(s.at("words").dump()), QString::fromStdString(expectedWords.dump()));
        // The quotes make this match a whole word and not part of a longer one. The note is nine
        // days old and still counts, while the one from fifty days ago below does not.
        QVERIFY2(s.at("words").dump().find("\"xyz\"") != std::string::npos, s.at("words").dump().c_str());
        QVERIFY(s.at("words").dump().find("hello") == std::string::npos); // fifty days ago
    }
};

QTEST_GUILESS_MAIN(TestCliStats)
#include "test_cli_stats.moc"

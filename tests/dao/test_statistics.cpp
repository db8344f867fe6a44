// The writing statistics over a real note database, with a fixed clock, in a time zone east of
// UTC and one west of it (with daylight saving, whose change falls inside the windows).
#include "dao/app_db.h"
#include "dao/box/box.h"
#include "dao/box/box_value.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "dao/statistics_data_util.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QTest>
#include <QTranslator>
#include <ctime>

namespace {

// Resolves the date in the process's zone at the moment of the call, so a local midnight is a
// different instant in each global row. Call it only after init() has set TZ.
qint64 at(int y, int m, int d, int h = 0, int min = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, 0, ms), Qt::LocalTime).toMSecsSinceEpoch();
}

// Incremented before use, so the first note gets id 1001. It is never reset between tests or
// zones, which keeps ids unique for the whole run.
qint64 nextId = 1000;
Note note(qint64 time, const QString &content, const QString &mood = QStringLiteral("MOOD_HAPPY"),
          const QString &title = {})
{
    Note n;
    n.id = ++nextId;
    n.time = time;
    n.content = content;
    n.title = title;
    n.mood = mood;
    return n;
}

QStringList labels(const QList<ChartEntry> &list)
{
    QStringList out;
    for (const ChartEntry &e : list)
        out << e.key;
    return out;
}

QList<qint64> values(const QList<ChartEntry> &list)
{
    QList<qint64> out;
    for (const ChartEntry &e : list)
        out << e.value.value_or(-1); // -1: no value
    return out;
}

// An entry with no value adds 0, so a total of 0 cannot tell days without notes from days with
// empty ones; use values() where that difference matters.
qint64 total(const QList<ChartEntry> &list)
{
    qint64 sum = 0;
    for (const ChartEntry &e : list)
        sum += e.value.value_or(0);
    return sum;
}

// An English catalogue of the period labels, without a .qm file.
class PeriodWords : public QTranslator {
public:
    // A QTranslator with nothing loaded reports itself empty, and installTranslator() then returns
    // false and sends no LanguageChange event.
    bool isEmpty() const override { return false; }
    // A null result makes Qt try the next translator and finally the source text, so other
    // contexts and unlisted words stay as written.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // The keys are the source texts. The month and year entries are date formats rather than
        // finished words: "MMM" still has to go through a locale to become "Jan".
        static const QHash<QByteArray, QString> english{
            {"第%1周", QStringLiteral("Week %1")}, {"M月", QStringLiteral("MMM")}, {"yyyy年", QStringLiteral("yyyy")}};
        return qstrcmp(context, "StatisticsCalendar") == 0 ? english.value(source) : QString();
    }
};

} // namespace

// Every test row runs twice, once for each zone in initTestCase_data(), with init() and cleanup()
// around each run. Expected values must therefore hold in both zones.
class TestStatistics : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    NoteDao &dao() { return AppDB::instance().noteDao(); }

    // Waits for each insert before starting the next, so the notes are stored, in list order, when
    // this returns.
    void store(const QList<Note> &notes)
    {
        for (const Note &n : notes)
            awaitFuture(dao().insert(n));
    }
    void setNow(qint64 ms) { platform->fixedNow = ms; }

private slots:
    // POSIX TZ strings count the offset westwards, so "<+13>-13" names a zone "+13" that lies 13
    // hours east of UTC. The Pacific rule changes on the second Sunday of March (10 March 2024)
    // and the first Sunday of November.
    void initTestCase_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::newRow("east UTC+13") << QByteArray("<+13>-13");
        QTest::newRow("west US Pacific") << QByteArray("PST8PDT,M3.2.0,M11.1.0");
    }
    // The order matters: TZ is set and tzset() makes the C library read it before at() turns the
    // clock's local time into an instant. The clock in turn is fixed before the database opens.
    void init()
    {
        QFETCH_GLOBAL(QByteArray, tz);
        qputenv("TZ", tz);
        tzset();
        platform = &FakePlatform::install();
        // Wednesday 13 March 2024, 15:00 local: three days after the spring change in the west.
        setNow(at(2024, 3, 13, 15));
        AppDB::instance().open().waitForFinished();
    }
    void cleanup()
    {
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    // The views differ on emptiness: a day without notes has no value (-1 here), while week, month
    // and year bars hold 0. The lists have 30, 11, 13 and 11 entries, the current period included.
    void emptyDiaryGivesZerosAndEmptyRanking()
    {
        QCOMPARE(awaitFuture(dao().getTodayWordCount()), 0);
        QCOMPARE(awaitFuture(dao().getCurWeekWordCount()), 0);
        QCOMPARE(awaitFuture(dao().getPreWeekWordCount()), 0);
        QCOMPARE(values(awaitFuture(dao().getLast30WordCount())), QList<qint64>(30, -1));
        QCOMPARE(values(awaitFuture(dao().get10Week())), QList<qint64>(11, 0));
        QCOMPARE(values(awaitFuture(dao().get12Month())), QList<qint64>(13, 0));
        QCOMPARE(values(awaitFuture(dao().get10Year())), QList<qint64>(11, 0));
        QVERIFY(awaitFuture(dao().getTop3Emoji(2592000000)).isEmpty());

        // The chart data has no notion of a missing value: the days without one in the list above
        // arrive here as bars of 0.
        const QList<ChartSeries> series = awaitFuture(StatisticsDataUtil::get30Day());
        QCOMPARE(series.size(), 1);
        QCOMPARE(series.first().data.size(), 30);
        for (const OrdinalSales &bar : series.first().data)
            QCOMPARE(bar.value, 0);
    }

    // Lengths are UTF-16 code units; only today's count adds the title.
    void lengthsAndTitleOnlyToday_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<qint64>("today");
        QTest::addColumn<qint64>("series");
        QTest::newRow("title only") << "三个字" << "" << qint64(3) << qint64(0);
        QTest::newRow("chinese") << "" << "今天下雨了" << qint64(5) << qint64(5);
        // One unit for "a", two for the surrogate pair of the emoji and one for "中" make 4.
        // Counting code points would give 3.
        QTest::newRow("astral counts two") << "" << "a😀中" << qint64(4) << qint64(4);
        QTest::newRow("astral title") << "🎉" << "ab" << qint64(4) << qint64(2);
    }
    void lengthsAndTitleOnlyToday()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(qint64, today);
        QFETCH(qint64, series);
        // The second note is from yesterday and its title has two characters. Only its "x" may
        // show up, which is why the week is expected to be series + 1 and not series + 3.
        store({note(at(2024, 3, 13, 9), content, "MOOD_HAPPY", title), note(at(2024, 3, 12, 9), "x", "MOOD_SAD", "不算")});
        QCOMPARE(awaitFuture(dao().getTodayWordCount()), today);
        QCOMPARE(awaitFuture(dao().getCurWeekWordCount()), series + 1);
        const QList<ChartEntry> days = awaitFuture(dao().getLast30WordCount());
        QCOMPARE(days.last().value, std::optional<qint64>(series)); // a day with notes has a value, even 0
        // The thirty entries run from oldest to newest, so index 29 is today and index 28 is
        // yesterday.
        QCOMPARE(days.at(28).value, std::optional<qint64>(1));
        QCOMPARE(awaitFuture(dao().get10Week()).last().value, std::optional<qint64>(series)); // begins today
    }

    // A note with isRemove set must vanish from every figure, the mood ranking included, though
    // its row is updated and not deleted.
    void trashStopsCountingAtOnce()
    {
        Note n = note(at(2024, 3, 13, 9), "abc");
        store({n});
        QCOMPARE(awaitFuture(dao().getTodayWordCount()), 3);
        n.isRemove = 1;
        dao().update(n); // not awaited: the next read still sees it
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        QCOMPARE(s.today, 0);
        QCOMPARE(s.thisWeek, 0);
        QCOMPARE(total(s.last30) + total(s.weeks) + total(s.months) + total(s.years), 0);
        QVERIFY(s.topMoods.isEmpty());
    }

    // Windows are half-open and start at local midnights: each note lands in exactly one bar, and
    // today's notes land in the last bar of every view.
    void everyNoteInExactlyOneBar()
    {
        // The lengths 1 to 6 show which note went where. The first two sit on either side of
        // today's midnight, one millisecond apart: "a" belongs to today and "bb" to yesterday.
        const qint64 t0 = at(2024, 3, 13);
        store({note(t0, "a"), note(t0 - 1, "bb"), note(at(2024, 3, 13, 23, 59), "ccc"), note(at(2024, 3, 14), "dddd"),
               note(at(2024, 3, 11), "eeeee"), note(at(2024, 3, 3, 12), "ffffff")});
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        QCOMPARE(s.today, 1 + 3);
        QCOMPARE(s.last30.last().value, std::optional<qint64>(4));
        QCOMPARE(s.last30.at(28).value, std::optional<qint64>(2));
        QCOMPARE(s.last30.at(27).value, std::optional<qint64>(5)); // Monday the 11th, at midnight
        // Tomorrow's note is after the thirty days, but inside the week and the periods that begin today.
        QCOMPARE(total(s.last30), 1 + 2 + 3 + 5 + 6);
        // Leaves 1 + 3 + 4 = 8: today's two notes and tomorrow's, since this bar starts at today's
        // midnight and runs on for a week. The 2, 5 and 6 fall in earlier bars.
        QCOMPARE(s.weeks.last().value, std::optional<qint64>(1 + 2 + 3 + 4 + 5 + 6 - 2 - 5 - 6));
        QCOMPARE(total(s.weeks), 21);
        QCOMPARE(total(s.months), 21);
        QCOMPARE(total(s.years), 21);
        QCOMPARE(s.months.last().value, std::optional<qint64>(21)); // all in March
        // This week: Monday 11th 00:00 up to next Monday; Sunday the 3rd lies in none of the two weeks.
        QCOMPARE(s.thisWeek, 1 + 2 + 3 + 4 + 5);
        QCOMPARE(s.lastWeek, 0);
    }

    void weekWindowsFollowTheCalendar_data()
    {
        // Local times as text: the zone is set per global row, after this table is made.
        QTest::addColumn<QString>("now");
        QTest::addColumn<qint64>("thisWeek");
        QTest::addColumn<qint64>("lastWeek");
        // Notes: Sun 10th 23:59 (2), Mon 11th 00:00 (3), Sun 17th 23:00 (5), Mon 4th 00:00 (7), Sun 3rd 23:59 (11).
        QTest::newRow("wednesday") << "2024-03-13 15:00" << qint64(3 + 5) << qint64(2 + 7);
        QTest::newRow("monday morning") << "2024-03-11 00:01" << qint64(3 + 5) << qint64(2 + 7);
        // Sunday closes the week that began on Monday the 11th, so the result equals Wednesday's.
        // Starting weeks on Sunday would drop the 3 from this week.
        QTest::newRow("sunday holds today") << "2024-03-17 23:30" << qint64(3 + 5) << qint64(2 + 7);
        // The week is now 4 to 10 March, giving 2 + 7 = 9, and the one before ends with the 3rd,
        // giving 11. In the west this Sunday has only 23 hours, yet its 23:59 note must still
        // count.
        QTest::newRow("sunday before") << "2024-03-10 08:00" << qint64(2 + 7) << qint64(11);
    }
    void weekWindowsFollowTheCalendar()
    {
        QFETCH(QString, now);
        QFETCH(qint64, thisWeek);
        QFETCH(qint64, lastWeek);
        store({note(at(2024, 3, 10, 23, 59), "xx"), note(at(2024, 3, 11), "xxx"), note(at(2024, 3, 17, 23), "xxxxx"),
               note(at(2024, 3, 4), "xxxxxxx"), note(at(2024, 3, 3, 23, 59), "xxxxxxxxxxx")});
        // Parsed here and not in the table, because fromString() yields local time and init() has
        // by now set this row's zone.
        setNow(QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm")).toMSecsSinceEpoch());
        QCOMPARE(awaitFuture(dao().getCurWeekWordCount()), thisWeek);
        QCOMPARE(awaitFuture(dao().getPreWeekWordCount()), lastWeek);
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        QCOMPARE(s.thisWeek, thisWeek);
        QCOMPARE(s.lastWeek, lastWeek);
        // With explicit bounds the clock plays no part: every row expects 8. The end is exclusive,
        // and the note of Sunday the 17th at 23:00 is still inside.
        QCOMPARE(awaitFuture(dao()._getWeekWordCount(at(2024, 3, 11), at(2024, 3, 18))), 3 + 5);
    }

    // Week labels are positions from 1 to 11, not calendar week numbers. The thirty days run from
    // 22 December to 20 January: ten December days fill indexes 0 to 9, so "01" stands at index
    // 10.
    void labelsAcrossTheYearEnd()
    {
        setNow(at(2024, 1, 20, 10));
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        QCOMPARE(labels(s.weeks), QStringList({"第1周", "第2周", "第3周", "第4周", "第5周", "第6周", "第7周", "第8周",
                                               "第9周", "第10周", "第11周"}));
        // Calendar months and years, each under its own label.
        QCOMPARE(labels(s.months).mid(9), QStringList({"10月", "11月", "12月", "1月"}));
        QCOMPARE(labels(s.years).mid(7), QStringList({"2021年", "2022年", "2023年", "2024年"}));
        QCOMPARE(labels(s.last30).first(), QStringLiteral("22"));
        QCOMPARE(labels(s.last30).mid(10, 2), QStringList({"01", "02"}));
        QCOMPARE(labels(s.last30).last(), QStringLiteral("20"));
    }

    // The labels are made when asked for: in the language installed then, months and years read
    // through the locale.
    void labelsFollowTheInstalledLanguage()
    {
        setNow(at(2024, 1, 20, 10));
        // A default-constructed QLocale takes the current default, so this keeps what must be put
        // back below.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        PeriodWords english;
        QCoreApplication::installTranslator(&english);
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        // Translator and locale are restored before the first QCOMPARE, because a failing one
        // returns from the function at once and would leave English set for the tests that follow.
        // The labels in s are finished strings and keep their language.
        QCoreApplication::removeTranslator(&english);
        QLocale::setDefault(before);
        QCOMPARE(labels(s.weeks).first(), QStringLiteral("Week 1"));
        QCOMPARE(labels(s.weeks).last(), QStringLiteral("Week 11"));
        QCOMPARE(labels(s.months).mid(9), QStringList({"Oct", "Nov", "Dec", "Jan"}));
        QCOMPARE(labels(s.years).mid(9), QStringList({"2023", "2024"}));
        // With the translator gone the same period reads "1月" again, so labels must not be cached
        // across a change of language.
        QCOMPARE(labels(awaitFuture(dao().get12Month())).last(), QStringLiteral("1月"));
    }

    // Month and year bars are calendar months and years, each under its own label; now is
    // Wednesday 13 March 2024.
    void monthAndYearBarsAreCalendarPeriods_data()
    {
        QTest::addColumn<QString>("time"); // local
        QTest::addColumn<int>("month");    // bar of the month view, -1 none
        QTest::addColumn<int>("year");     // bar of the year view, -1 none
        QTest::newRow("3 March") << "2024-03-03 12:00" << 12 << 10;
        QTest::newRow("1 March midnight") << "2024-03-01 00:00" << 12 << 10;
        QTest::newRow("end of February") << "2024-02-29 23:59" << 11 << 10;
        QTest::newRow("later this month") << "2024-03-31 23:59" << 12 << 10;
        QTest::newRow("first of the 13 months") << "2023-03-01 00:00" << 0 << 9;
        QTest::newRow("before the 13 months") << "2023-02-28 23:59" << -1 << 9;
        QTest::newRow("new year") << "2024-01-01 00:00" << 10 << 10;
        QTest::newRow("new year's eve") << "2023-12-31 23:59" << 9 << 9;
        QTest::newRow("first of the 11 years") << "2014-01-01 00:00" << -1 << 0;
        QTest::newRow("before the 11 years") << "2013-12-31 23:59" << -1 << -1;
    }
    void monthAndYearBarsAreCalendarPeriods()
    {
        QFETCH(QString, time);
        QFETCH(int, month);
        QFETCH(int, year);
        store({note(QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm")).toMSecsSinceEpoch(), "abc")});
        // The whole lists are compared, so the three characters of "abc" must be in the expected
        // bar and nowhere else. With -1 the list stays all zeros.
        QList<qint64> months(13, 0);
        QList<qint64> years(11, 0);
        if (month >= 0)
            months[month] = 3;
        if (year >= 0)
            years[year] = 3;
        const QList<ChartEntry> monthBars = awaitFuture(dao().get12Month());
        const QList<ChartEntry> yearBars = awaitFuture(dao().get10Year());
        QCOMPARE(values(monthBars), months);
        QCOMPARE(values(yearBars), years);
        QCOMPARE(labels(monthBars), QStringList({"3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月",
                                                 "1月", "2月", "3月"}));
        QCOMPARE(labels(yearBars), QStringList({"2014年", "2015年", "2016年", "2017年", "2018年", "2019年", "2020年",
                                                "2021年", "2022年", "2023年", "2024年"}));
        // The chart series must end with the same bar as the list from the database: "3月" with 3
        // when the note is in March 2024, otherwise 0.
        QCOMPARE(awaitFuture(StatisticsDataUtil::get10Month()).first().data.last(), (OrdinalSales{"3月", months.last()}));
    }

    void thirtyDaysEndWithToday()
    {
        // The 13th two months back has today's day of the month; the 12th of February is the 31st day back.
        store({note(at(2024, 1, 13, 12), "sixty"), note(at(2024, 2, 12, 12), "thirty"), note(at(2024, 2, 13, 0), "29")});
        const QList<ChartEntry> days = awaitFuture(dao().getLast30WordCount());
        QCOMPARE(days.size(), 30);
        QCOMPARE(days.first().key, QStringLiteral("13"));
        QCOMPARE(days.first().value, std::optional<qint64>(2));
        QCOMPARE(total(days), 2);
    }

    // Moods rank by count, and equal counts keep the order in which they are met from the newest
    // note back. The list may grow past three when a fourth mood ties with the third: one each of
    // four moods returns all four.
    void moodRanking_data()
    {
        QTest::addColumn<QStringList>("moods"); // newest first
        QTest::addColumn<QStringList>("ranking");
        const QStringList fiveFiveTwoOne{"MOOD_HAPPY", "MOOD_SAD", "MOOD_ANGRY", "MOOD_GLOOMY", "MOOD_HAPPY",
                                         "MOOD_SAD", "MOOD_HAPPY", "MOOD_SAD", "MOOD_HAPPY", "MOOD_SAD",
                                         "MOOD_HAPPY", "MOOD_SAD", "MOOD_ANGRY"};
        QTest::newRow("5 5 2 1") << fiveFiveTwoOne << QStringList{"MOOD_HAPPY", "MOOD_SAD", "MOOD_ANGRY"};
        QTest::newRow("2 1") << QStringList{"MOOD_HAPPY", "MOOD_SAD", "MOOD_HAPPY"}
                             << QStringList{"MOOD_HAPPY", "MOOD_SAD"};
        QTest::newRow("first met wins a tie") << QStringList{"MOOD_SAD", "MOOD_HAPPY", "MOOD_HAPPY", "MOOD_SAD"}
                                              << QStringList{"MOOD_SAD", "MOOD_HAPPY"};
        QTest::newRow("ties past three stay") << QStringList{"MOOD_A", "MOOD_B", "MOOD_C", "MOOD_D"}
                                              << QStringList{"MOOD_A", "MOOD_B", "MOOD_C", "MOOD_D"};
    }
    void moodRanking()
    {
        QFETCH(QStringList, moods);
        QFETCH(QStringList, ranking);
        // Steps of 86400000 ms are not whole local days over the spring change: four days before
        // noon on the 13th reads 11:00 in the west. Noon leaves enough room for the date to stay
        // right.
        QList<Note> notes;
        // Newest is today; then one a day back, all inside the thirty days.
        for (int i = 0; i < moods.size(); ++i)
            notes << note(at(2024, 3, 13, 12) - qint64(i) * 86400000, "x", moods.at(i));
        // Outside: the 31st day back, however common its mood.
        for (int i = 0; i < 9; ++i)
            notes << note(at(2024, 2, 12, 23, 59), "x", "MOOD_UNKNOWN");
        // The nine notes outside would win with 9 against 5 if they counted. A plain 30 × 24 hours
        // back from 15:00 would reach 12 February at 15:00 and let them in, so the window has to
        // start at a local midnight.
        store(notes);
        QCOMPARE(awaitFuture(dao().getTop3Emoji(2592000000)), ranking);
        QCOMPARE(awaitFuture(dao().getStatistics()).topMoods, ranking);
    }

    // 13 February 00:00 and 13 March 23:59 are in; a minute before the first and a minute after
    // the second are out. That is thirty local days, today among them. Moods outside the window
    // are left out of the list, not given as 0.
    void moodWindowHoldsTodayAndThirtyDays()
    {
        store({note(at(2024, 3, 13, 23, 59), "x", "MOOD_SAD"), note(at(2024, 2, 13), "x", "MOOD_SAD"),
               note(at(2024, 2, 12, 23, 59), "x", "MOOD_ANGRY"), note(at(2024, 3, 14), "x", "MOOD_GLOOMY")});
        const QList<QPair<QString, int>> counts = awaitFuture(dao().getEmoji(2592000000));
        QCOMPARE(counts, (QList<QPair<QString, int>>{{"MOOD_SAD", 2}}));
    }

    void functionListCallsTheLabelOncePerPeriod()
    {
        store({note(1000, "ab"), note(2000, "c"), note(2999, "d"), note(3000, "efg")});
        // Shared, so that every copy of the callback appends to one list, which lives as long as
        // the callback may still run.
        auto calls = std::make_shared<QList<qint64>>();
        const QList<ChartEntry> list = awaitFuture(dao().getFunctionList(1000, 3000, 1000, [calls](qint64 s) {
            calls->append(s);
            return QString::number(s);
        }));
        // The end bound is itself the start of a period: 3000 opens a third one, up to 4000, that
        // holds "efg". The note at 2999 joins the one at 2000, giving 2.
        QCOMPARE(*calls, QList<qint64>({1000, 2000, 3000}));
        QCOMPARE(labels(list), QStringList({"1000", "2000", "3000"}));
        QCOMPARE(values(list), QList<qint64>({2, 2, 3})); // [s, s + period): the boundary note once
    }

    void summaryAgreesWithEachQuery()
    {
        QList<Note> notes;
        const char *moods[] = {"MOOD_HAPPY", "MOOD_SAD", "MOOD_ANGRY", "MOOD_GLOOMY"};
        // Notes lie 37 hours and 1 ms apart, so times of day vary and the set reaches back about
        // 615 days, over every view but the oldest years. The qint64 keeps the product, up to some
        // 53 billion, from overflowing int.
        for (int i = 0; i < 400; ++i)
            notes << note(at(2024, 3, 13, 20) - qint64(i) * 37 * 3600 * 1000 - i, QString(i % 17, QChar(u'字')),
                          moods[(i * 7) % 4], QStringLiteral("t%1").arg(i));
        store(notes);
        const StatisticsSummary s = awaitFuture(dao().getStatistics());
        QCOMPARE(s.today, awaitFuture(dao().getTodayWordCount()));
        QCOMPARE(s.thisWeek, awaitFuture(dao().getCurWeekWordCount()));
        QCOMPARE(s.lastWeek, awaitFuture(dao().getPreWeekWordCount()));
        QCOMPARE(s.last30, awaitFuture(dao().getLast30WordCount()));
        QCOMPARE(s.weeks, awaitFuture(dao().get10Week()));
        QCOMPARE(s.months, awaitFuture(dao().get12Month()));
        QCOMPARE(s.years, awaitFuture(dao().get10Year()));
        QCOMPARE(s.topMoods, awaitFuture(dao().getTop3Emoji(2592000000)));
        // Keeps the comparisons above from passing on zeros alone. Today's only note has empty
        // content, so its count of 2 comes from the title "t0"; this week has 1 and last week 2 +
        // 3 + 4 + 5 + 6 = 20.
        QVERIFY(s.today > 0 && s.thisWeek > 0 && s.lastWeek > 0);
    }

    void dayGoal_data()
    {
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("unset") << false << qint64(0) << 5000;
        QTest::newRow("300") << true << qint64(300) << 300;
        QTest::newRow("0 reads as default") << true << qint64(0) << 5000;
        QTest::newRow("negative reads as default") << true << qint64(-20) << 5000;
    }
    void dayGoal()
    {
        QFETCH(bool, isStored);
        QFETCH(qint64, stored);
        QFETCH(int, read);
        // This local name hides the store() helper inside the test. The home directory is set
        // before open(), which happens once more after the value is written.
        DevaDiru &store = DevaDiru::instance();
        store.setHome(platform->documentsDir());
        awaitFuture(store.open());
        if (isStored)
            store.getSettingBox().put("day_goal", BoxValue::integer(stored));
        // Closing and opening again makes getDayGoal() work from what was saved, not from what the
        // box still held in memory.
        store.close();
        awaitFuture(store.open());
        QCOMPARE(store.getDayGoal(), read);
        store.putDayGoal(300);
        QCOMPARE(store.getDayGoal(), 300);
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"

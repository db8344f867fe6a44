// The calendar's questions over a real note database: a month's marks and a day's notes at the
// edges of days and months, in time zones east and west of UTC and in one whose clocks skip
// midnight; "那年今日" around the leap day.
#include "dao/app_db.h"
#include "dao/note_calendar.h"
#include "dao/note_dao.h"
#include "dao/note_query.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "utils/await.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

namespace {

qint64 at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch();
}
qint64 dayStart(int y, int m, int d) { return QDate(y, m, d).startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); }

qint64 nextId = 100;
Note note(qint64 time, const QString &mood = QStringLiteral("MOOD_HAPPY"), int isRemove = 0)
{
    return seedNote({.id = ++nextId, .time = time, .isRemove = isRemove, .mood = mood});
}

QList<qint64> times(const NoteRefList &notes)
{
    QList<qint64> out;
    for (const Note &n : notes)
        out << n.time;
    return out;
}

QList<int> counts(const MonthMarks &marks)
{
    QList<int> out;
    for (const DayMark &m : marks.days)
        out << m.count;
    return out;
}

} // namespace

class TestNoteCalendar : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    NoteDao &dao() { return AppDB::instance().noteDao(); }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::newRow("east UTC+13") << QByteArray("<+13>-13");
        QTest::newRow("west US Pacific") << QByteArray("PST8PDT,M3.2.0,M11.1.0");
        // Chile's rule: summer time starts at 24:00 on the first Saturday of September, so
        // Sunday 8 September 2024 begins at 01:00.
        QTest::newRow("midnight skipped") << QByteArray("<-04>4<-03>,M9.1.6/24,M4.1.6/24");
    }
    void init()
    {
        QFETCH_GLOBAL(QByteArray, tz);
        qputenv("TZ", tz);
        tzset();
        platform = &FakePlatform::install();
        platform->fixedNow = at(2025, 2, 28, 15);
        awaitFuture(AppDB::instance().open());
    }
    void cleanup() { AppDB::instance().close(); }

    // A note belongs to the local day whose first instant is the last one at or before its time:
    // the last millisecond of a month is in its last day, the first of the next in the 1st.
    void monthMarksKeepNotesInsideTheirLocalDay()
    {
        storeNotes({
            note(dayStart(2024, 2, 1) - 1),          // 31 January
            note(dayStart(2024, 2, 1)),              // 1 February
            note(dayStart(2024, 3, 1) - 1),          // 29 February
            note(dayStart(2024, 3, 1)),              // 1 March
            note(dayStart(2024, 9, 8) - 1),          // 7 September, just before the skipped midnight
            note(dayStart(2024, 9, 8)),              // 8 September
            note(dayStart(2024, 11, 4) - 1),         // 3 November, 25 hours long in the west
        });
        const MonthMarks february = awaitFuture(dao().getMonthMarks(2024, 2));
        QCOMPARE(february.days.size(), 29);
        QList<int> expected(29, 0);
        expected[0] = expected[28] = 1;
        QCOMPARE(counts(february), expected);

        const MonthMarks january = awaitFuture(dao().getMonthMarks(2024, 1));
        QCOMPARE(january.days.size(), 31);
        QCOMPARE(january.days.last().count, 1);
        QCOMPARE(awaitFuture(dao().getMonthMarks(2024, 3)).days.first().count, 1);

        const MonthMarks september = awaitFuture(dao().getMonthMarks(2024, 9));
        QCOMPARE(september.days[6].count, 1);
        QCOMPARE(september.days[7].count, 1);
        QCOMPARE(awaitFuture(dao().getMonthMarks(2024, 11)).days[2].count, 1);

        QCOMPARE(times(awaitFuture(dao().getDay(QDate(2024, 2, 29)))), QList<qint64>{dayStart(2024, 3, 1) - 1});
        QCOMPARE(times(awaitFuture(dao().getDay(QDate(2024, 9, 8)))), QList<qint64>{dayStart(2024, 9, 8)});
        QVERIFY(awaitFuture(dao().getMonthMarks(2024, 13)).days.isEmpty());
    }

    // The mark is the mood of the day's latest live note; the count holds every live note.
    void theMarkIsTheLatestLiveNotesMood()
    {
        storeNotes({note(at(2024, 5, 10, 8), "MOOD_SAD"), note(at(2024, 5, 10, 20), "MOOD_ANGRY"),
                    note(at(2024, 5, 10, 7), "MOOD_GLOOMY"), note(at(2024, 5, 10, 23), "MOOD_HAPPY", 1)});
        MonthMarks may = awaitFuture(dao().getMonthMarks(2024, 5));
        QCOMPARE(may.days[9].count, 3);
        QCOMPARE(may.days[9].mood, QStringLiteral("MOOD_ANGRY"));
        QCOMPARE(times(awaitFuture(dao().getDay(QDate(2024, 5, 10)))),
                 (QList<qint64>{at(2024, 5, 10, 20), at(2024, 5, 10, 8), at(2024, 5, 10, 7)}));

        // A write reaches the next answer: the latest note moves to another day.
        Note moved = *readNote(nextId - 2);
        moved.time = at(2024, 5, 11, 9);
        dao().update(moved); // not awaited: the read queues behind it
        may = awaitFuture(dao().getMonthMarks(2024, 5));
        QCOMPARE(may.days[9].count, 2);
        QCOMPARE(may.days[9].mood, QStringLiteral("MOOD_SAD"));
        QCOMPARE(may.days[10].count, 1);
    }

    void dayQueryFollowsChangesLikeTheList()
    {
        const NoteQuery day = NoteQuery::day(QDate(2024, 2, 29));
        Note n = note(dayStart(2024, 2, 29));
        QVERIFY(day.matches(n));
        n.time = dayStart(2024, 3, 1);
        QVERIFY(!day.matches(n));
        n.time = dayStart(2024, 3, 1) - 1;
        n.isRemove = 1;
        QVERIFY(!day.matches(n));
        QVERIFY(day.before(note(at(2024, 2, 29, 20)), note(at(2024, 2, 29, 8))));
    }

    // Earlier years only, newest first. On 28 February of a common year a leap year's 29 February
    // comes along (it would otherwise come back only every four years); on a leap year's 28th it
    // waits for the 29th.
    void onThisDayLeapDayCountsWith28FebruaryInCommonYears_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QList<QDate>>("expected");
        QTest::newRow("28 Feb, common year") << QDate(2025, 2, 28)
                                             << QList<QDate>{{2024, 2, 29}, {2024, 2, 28}, {2023, 2, 28}, {2020, 2, 29}};
        QTest::newRow("29 Feb") << QDate(2028, 2, 29) << QList<QDate>{{2024, 2, 29}, {2020, 2, 29}};
        QTest::newRow("28 Feb, leap year") << QDate(2028, 2, 28)
                                           << QList<QDate>{{2025, 2, 28}, {2024, 2, 28}, {2023, 2, 28}};
        QTest::newRow("1 Mar") << QDate(2026, 3, 1) << QList<QDate>{{2021, 3, 1}};
        QTest::newRow("same year only") << QDate(2020, 2, 29) << QList<QDate>{};
    }
    void onThisDayLeapDayCountsWith28FebruaryInCommonYears()
    {
        QFETCH(QDate, day);
        QFETCH(QList<QDate>, expected);
        storeNotes({note(at(2020, 2, 29, 10)), note(at(2021, 3, 1, 10)), note(at(2023, 2, 28, 10)),
                    note(at(2024, 2, 28, 10)), note(at(2024, 2, 29, 10)), note(at(2025, 2, 28, 10)),
                    note(at(2022, 2, 28, 10), "MOOD_SAD", 1)}); // in the trash
        QList<QDate> found;
        for (const Note &n : awaitFuture(dao().getOnThisDay(day)))
            found << QDateTime::fromMSecsSinceEpoch(n.time, Qt::LocalTime).date();
        QCOMPARE(found, expected);
    }

    void aNewNoteOnADayStartsAtNineOrNow()
    {
        const qint64 now = platform->fixedNow;
        QCOMPARE(NoteCalendar::newNoteTime(QDate(2025, 2, 28), now), now);
        QCOMPARE(NoteCalendar::newNoteTime(QDate(2024, 9, 8), now), at(2024, 9, 8, 9));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(NoteCalendar::newNoteTime(QDate(2025, 3, 1), now)).time(), QTime(9, 0));
    }
};

QTEST_GUILESS_MAIN(TestNoteCalendar)
#include "test_note_calendar.moc"

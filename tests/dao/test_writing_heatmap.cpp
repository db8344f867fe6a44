// The heatmap and the streaks of days written, over a real note database with a fixed clock, in a
// time zone east of UTC and one west of it whose spring change falls inside the streaks.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

namespace {

// The default of noon keeps a note well away from midnight, so tests that care about the edges
// pass their hour explicitly.
qint64 at(QDate day, int h = 12, int min = 0)
{
    return QDateTime(day, QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch();
}

// Wednesday 13 March 2024: three days after the spring change in the west.
const QDate kToday(2024, 3, 13);

qint64 nextId = 1000;
Note note(qint64 time, const QString &content)
{
    Note n;
    n.id = ++nextId;
    n.time = time;
    n.content = content;
    return n;
}

} // namespace

class TestWritingHeatmap : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    NoteDao &dao() { return AppDB::instance().noteDao(); }
    void store(const QList<Note> &notes)
    {
        for (const Note &n : notes)
            awaitFuture(dao().insert(n));
    }
    // Runs the complete statistics query on each call, so it reflects the notes stored and the
    // clock at that moment.
    WritingHeatmap heatmap() { return awaitFuture(dao().getStatistics()).heatmap; }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::newRow("east UTC+13") << QByteArray("<+13>-13");
        QTest::newRow("west US Pacific") << QByteArray("PST8PDT,M3.2.0,M11.1.0");
    }
    // kToday is a plain date without a zone and can be a constant, but at() needs the zone, so TZ
    // is set before the clock is.
    void init()
    {
        QFETCH_GLOBAL(QByteArray, tz);
        qputenv("TZ", tz);
        tzset();
        platform = &FakePlatform::install();
        platform->fixedNow = at(kToday, 15);
        AppDB::instance().open().waitForFinished();
    }
    void cleanup()
    {
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    // Days written, as days before today (0 today); a note of "" writes nothing.
    void streaks_data()
    {
        QTest::addColumn<QList<int>>("written");
        QTest::addColumn<QList<int>>("empty");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::newRow("none") << QList<int>{} << QList<int>{} << 0 << 0;
        QTest::newRow("today only") << QList<int>{0} << QList<int>{} << 1 << 1;
        // Days 0 and 1 give the current streak of 2; days 3, 4 and 5 give the longest, 3.
        QTest::newRow("a missing day splits the streak") << QList<int>{0, 1, 3, 4, 5} << QList<int>{} << 2 << 3;
        QTest::newRow("not yet today: yesterday's streak holds") << QList<int>{1, 2, 3} << QList<int>{} << 3 << 3;
        QTest::newRow("missing yesterday and today ends it") << QList<int>{2, 3} << QList<int>{} << 0 << 2;
        // If the empty note counted as writing, days 0, 1 and 2 would join into a streak of 3.
        QTest::newRow("an empty note is no day written") << QList<int>{0, 2} << QList<int>{1} << 1 << 1;
        // Runs from 8 to 13 March. In the west the 10th has 23 hours, so neighbouring days must be
        // found by date, not by a distance of 24 hours.
        QTest::newRow("across the spring change") << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>{} << 6 << 6;
        // The heatmap begins 366 days before today, so the run of four days from 500 to 503 lies
        // wholly outside it.
        QTest::newRow("the longest is older than the heatmap") << QList<int>{0, 500, 501, 502, 503} << QList<int>{}
                                                               << 1 << 4;
        QTest::newRow("two notes a day count once") << QList<int>{0, 0, 1, 1} << QList<int>{} << 2 << 2;
        QTest::newRow("a note dated tomorrow is no day yet") << QList<int>{-1, 1} << QList<int>{} << 1 << 1;
    }
    void streaks()
    {
        QFETCH(QList<int>, written);
        QFETCH(QList<int>, empty);
        QFETCH(int, current);
        QFETCH(int, longest);
        QList<Note> notes;
        // Hours go from 9 to 18 by position in the list, so two notes of one day differ in time
        // and none can slip into another day.
        for (const int d : written)
            notes << note(at(kToday.addDays(-d), 9 + int(notes.size()) % 10), QStringLiteral("写了"));
        for (const int d : empty)
            notes << note(at(kToday.addDays(-d)), QString());
        store(notes);
        const WritingHeatmap map = heatmap();
        QCOMPARE(map.currentStreak, current);
        QCOMPARE(map.longestStreak, longest);
    }

    // 53 weeks, Monday first, ending today; each note in its local day, edges included.
    void daysAndTheirCharacters()
    {
        // Today is a Wednesday, so this is 1 - 3 - 364 = -366 days: Monday 13 March 2023.
        const QDate monday = kToday.addDays(1 - kToday.dayOfWeek() - 52 * 7);
        store({note(at(kToday, 0, 0), QStringLiteral("今天零点")), note(at(kToday.addDays(-1), 23, 59), QStringLiteral("昨天最后")),
               note(at(kToday.addDays(-1), 8), QString(400, QLatin1Char('x'))),
               note(at(monday), QStringLiteral("first")), note(at(monday.addDays(-1), 23, 59), QStringLiteral("before")),
               note(at(kToday.addDays(1), 0, 0), QStringLiteral("tomorrow"))});
        const WritingHeatmap map = heatmap();
        // 52 full weeks and the three days of this one make 367; the rest of the current week is
        // not filled up with future days.
        QCOMPARE(map.days.size(), 52 * 7 + kToday.dayOfWeek());
        QCOMPARE(map.days.first().date, monday);
        QCOMPARE(map.days.first().date.dayOfWeek(), 1);
        QCOMPARE(map.days.last().date, kToday);
        QCOMPARE(map.days.last().characters, 4);
        // Yesterday's two notes add up: 4 characters at 23:59 and 400 at 08:00.
        QCOMPARE(map.days.at(map.days.size() - 2).characters, 404);
        QCOMPARE(map.days.first().characters, 5);
        qint64 total = 0;
        for (const WritingHeatmap::Day &d : map.days)
            total += d.characters;
        // "before", one minute ahead of the first Monday, and "tomorrow", at the midnight that
        // ends today, must be missing from the sum of 413.
        QCOMPARE(total, 4 + 404 + 5);
    }

    // Each shade is tested on both sides of its lower bound: 1, 300, 1000 and 3000 open levels 1
    // to 4. Level 0 is kept for days without a character, and level 4 has no upper end.
    void fiveShades_data()
    {
        QTest::addColumn<qint64>("characters");
        QTest::addColumn<int>("level");
        QTest::newRow("nothing") << qint64(0) << 0;
        QTest::newRow("one") << qint64(1) << 1;
        QTest::newRow("299") << qint64(299) << 1;
        QTest::newRow("300") << qint64(300) << 2;
        QTest::newRow("999") << qint64(999) << 2;
        QTest::newRow("1000") << qint64(1000) << 3;
        QTest::newRow("2999") << qint64(2999) << 3;
        QTest::newRow("3000") << qint64(3000) << 4;
        QTest::newRow("a book") << qint64(1000000) << 4;
    }
    void fiveShades()
    {
        QFETCH(qint64, characters);
        QFETCH(int, level);
        QCOMPARE(WritingHeatmap::level(characters), level);
    }
};

QTEST_GUILESS_MAIN(TestWritingHeatmap)
#include "test_writing_heatmap.moc"

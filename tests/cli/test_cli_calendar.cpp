// `tavelle list --day` and `--on-this-day`, run as the real binary in a time zone west of UTC
// (set for the binary and for this process, which writes the times the notes are given).
#include "support/cli_runner.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {
// A POSIX rule, so no zone database is needed: eight hours behind UTC, with summer time from the
// second Sunday in March to the first in November.
const char *const kZone = "PST8PDT,M3.2.0,M11.1.0";

// Local wall-clock time as epoch milliseconds. The zone decides the result: at(2024, 2, 29, 20) is
// already 04:00 on 1 March in UTC, so a list cut by UTC days would put that note on the wrong
// date.
qint64 at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch();
}
// The first millisecond of the local day; one less is the last millisecond of the day before.
qint64 dayStart(int y, int m, int d) { return QDate(y, m, d).startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); }
} // namespace

class TestCliCalendar : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }

    CliRun tavelle(const QStringList &args)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TZ"), QString::fromLatin1(kZone));
        return runTavelle(home(), args, {}, env);
    }
    // A failed check returns from this helper only: the failure is recorded, but the caller goes
    // on to its next line.
    void add(qint64 time, const QString &title)
    {
        const CliRun r = tavelle({"add", "--time", QString::number(time), "--title", title, "x"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }
    // Titles in the order printed, one JSON object per line. A failed run becomes a single entry
    // with its exit code and stderr, so the caller's comparison shows the reason.
    QStringList listed(const QStringList &args)
    {
        const CliRun r = tavelle(args);
        if (r.exitCode != 0)
            return {QStringLiteral("exit %1: %2").arg(r.exitCode).arg(QString::fromUtf8(r.err))};
        QStringList titles;
        for (const QByteArray &line : r.out.split('\n'))
            if (!line.isEmpty())
                titles << QString::fromStdString(Json::parse(line.toStdString()).at("title").get<std::string>());
        return titles;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(tavelleBinary()).isExecutable(), qPrintable(tavelleBinary() + " is not built"));
        // Must come before the first at() or dayStart(), or the notes would get times from the
        // machine's own zone.
        qputenv("TZ", kZone);
        tzset();
    }
    // Each test and each data row gets a new diary. The notes are added out of time order, so a
    // newest-first list can't come from insertion order.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        add(dayStart(2024, 2, 29) - 1, "28 Feb last ms");
        add(dayStart(2024, 2, 29), "29 Feb first ms");
        add(at(2024, 2, 29, 20), "29 Feb evening");
        add(dayStart(2024, 3, 1), "1 Mar");
        add(at(2023, 2, 28, 9), "2023");
        add(at(2020, 2, 29, 9), "2020 leap day");
        add(at(2025, 2, 28, 9), "2025");
        // Falls on 28 February, so it would turn up in the lists below if trashed notes were not
        // left out.
        const CliRun trashed = tavelle({"add", "--time", QString::number(at(2022, 2, 28, 9)), "--title", "trashed", "x"});
        const QString id = QString::number(Json::parse(trashed.out.toStdString()).at("id").get<qint64>());
        QCOMPARE(tavelle({"trash", id}).exitCode, 0);
    }
    void cleanup() { dir.reset(); }

    void dayListsThatLocalDayNewestFirst()
    {
        QCOMPARE(listed({"list", "--day", "2024-02-29"}), (QStringList{"29 Feb evening", "29 Feb first ms"}));
        QCOMPARE(listed({"list", "--day", "2024-02-28"}), QStringList{"28 Feb last ms"});
        QCOMPARE(listed({"list", "--day", "2022-02-28"}), QStringList{});
    }

    // In a common year, 28 February also brings back the leap day; 29 February only leap days.
    void onThisDayLeapDayCountsWith28FebruaryInCommonYears()
    {
        // The note of 28 February 2025 is missing because the year asked about is not listed
        // itself; asking for 2026 below brings it in.
        QCOMPARE(listed({"list", "--on-this-day", "2025-02-28"}),
                 (QStringList{"29 Feb evening", "29 Feb first ms", "28 Feb last ms", "2023", "2020 leap day"}));
        // 2028 is a leap year, so the 28 February notes stay out.
        QCOMPARE(listed({"list", "--on-this-day", "2028-02-29"}),
                 (QStringList{"29 Feb evening", "29 Feb first ms", "2020 leap day"}));
        QCOMPARE(listed({"list", "--on-this-day", "2026-02-28"}),
                 (QStringList{"2025", "29 Feb evening", "29 Feb first ms", "28 Feb last ms", "2023", "2020 leap day"}));
        // Without a date: today, whatever the real clock says; it never fails.
        const CliRun today = tavelle({"list", "--on-this-day"});
        QCOMPARE(today.exitCode, 0);
    }

    void wrongDatesAndMixesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such day") << QStringList{"list", "--day", "2023-02-29"} << "--day must be a date";
        QTest::newRow("not ISO") << QStringList{"list", "--day", "29.02.2024"} << "--day must be a date";
        QTest::newRow("before 1900") << QStringList{"list", "--on-this-day", "1899-12-31"} << "DATE must be a date";
        QTest::newRow("two lists") << QStringList{"list", "--day", "2024-02-29", "--trash"} << "only one of";
        QTest::newRow("word without on-this-day") << QStringList{"list", "2024-02-29"} << "takes no words";
    }
    // Bad usage exits with 2, explains itself on stderr and prints nothing on stdout, so a script
    // can't take it for an empty list.
    void wrongDatesAndMixesAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const CliRun r = tavelle(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliCalendar)
#include "test_cli_calendar.moc"

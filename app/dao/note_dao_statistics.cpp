// The statistics queries of NoteDao: one read of the live notes' times, moods and lengths, then
// pure computation (dao/note_statistics.*).
#include "dao/note_dao.h"

#include "dao/database/db_worker.h"
#include "utils/clock.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr qint64 kDayMs = 86400000;

// SQLite's length() counts code points; a character outside the Basic Multilingual Plane is two
// UTF-16 code units, so only texts holding one (rare) are read whole and measured here. Titles
// are read for today's notes only, the one count that adds them.
const char *const kStatRows =
    "SELECT id, time, mood, length(content), CASE WHEN content GLOB :astral THEN content END, "
    "CASE WHEN time >= :dayStart AND time < :dayEnd THEN title END FROM note WHERE isRemove = 0";

const QString &astralPattern()
{
    static const QString pattern = QString::fromUtf8("*[\xF0\x90\x80\x80-\xF4\x8F\xBF\xBF]*");
    return pattern;
}

QList<StatRow> readStatRows(DbWorker &worker, QSqlDatabase &db, const StatisticsCalendar &calendar)
{
    QSqlQuery &q = worker.prepared(db, QString::fromLatin1(kStatRows));
    const StatPeriod day = calendar.todayWindow();
    q.bindValue(QStringLiteral(":astral"), astralPattern());
    q.bindValue(QStringLiteral(":dayStart"), day.start);
    q.bindValue(QStringLiteral(":dayEnd"), day.end);
    q.setForwardOnly(true);
    DbWorker::check(q.exec(), q, "statistics");
    QList<StatRow> rows;
    while (q.next()) {
        StatRow r;
        r.id = q.value(0).toLongLong();
        r.time = q.value(1).toLongLong();
        r.mood = q.value(2).toString();
        const QVariant whole = q.value(4);
        r.contentLength = whole.isNull() ? q.value(3).toLongLong() : whole.toString().size();
        r.titleLength = q.value(5).toString().size();
        rows.append(std::move(r));
    }
    q.finish(); // ends the read, so writers are not held back
    return rows;
}

// Whole days in a period given in ms, at least one.
int periodDays(qint64 period) { return int(std::max<qint64>(1, (period + kDayMs - 1) / kDayMs)); }

} // namespace

template<typename F>
auto NoteDao::withStatRows(F compute)
{
    // Today is read now, on the caller's thread, from the platform clock.
    const qint64 now = nowMs();
    return m_worker.run([this, now, compute = std::move(compute)](QSqlDatabase &db) {
        const StatisticsCalendar calendar(now);
        return compute(readStatRows(m_worker, db, calendar), calendar);
    });
}

QFuture<qint64> NoteDao::getTodayWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::todayWordCount(rows, c);
    });
}

QFuture<qint64> NoteDao::getCurWeekWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        NoteStatistics::logWeek(c);
        const StatPeriod week = c.thisWeek();
        return NoteStatistics::weekWordCount(rows, week.start, week.end);
    });
}

QFuture<qint64> NoteDao::getPreWeekWordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        const StatPeriod week = c.lastWeek();
        return NoteStatistics::weekWordCount(rows, week.start, week.end);
    });
}

QFuture<qint64> NoteDao::_getWeekWordCount(qint64 start, qint64 end)
{
    return withStatRows([start, end](const QList<StatRow> &rows, const StatisticsCalendar &) {
        return NoteStatistics::weekWordCount(rows, start, end);
    });
}

QFuture<QList<ChartEntry>> NoteDao::getLast30WordCount()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.last30Days(), true);
    });
}

QFuture<QList<ChartEntry>> NoteDao::get10Week()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.tenWeeks());
    });
}

QFuture<QList<ChartEntry>> NoteDao::get12Month()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.twelveMonths());
    });
}

QFuture<QList<ChartEntry>> NoteDao::get10Year()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::sums(rows, c.tenYears());
    });
}

QFuture<QList<ChartEntry>> NoteDao::getFunctionList(qint64 start, qint64 end, qint64 period,
                                                    std::function<QString(qint64)> label)
{
    return withStatRows([=](const QList<StatRow> &rows, const StatisticsCalendar &) {
        return NoteStatistics::sums(rows, NoteStatistics::periods(start, end, period, label));
    });
}

QFuture<QList<QPair<QString, int>>> NoteDao::getEmoji(qint64 period)
{
    return withStatRows([period](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        const StatPeriod window = c.moodWindow(periodDays(period));
        return NoteStatistics::emoji(rows, window.start, window.end);
    });
}

QFuture<QStringList> NoteDao::getTop3Emoji(qint64 period)
{
    return withStatRows([period](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        const StatPeriod window = c.moodWindow(periodDays(period));
        return NoteStatistics::top3(NoteStatistics::emoji(rows, window.start, window.end));
    });
}

QFuture<StatisticsSummary> NoteDao::getStatistics()
{
    return withStatRows([](const QList<StatRow> &rows, const StatisticsCalendar &c) {
        return NoteStatistics::summarize(rows, c);
    });
}

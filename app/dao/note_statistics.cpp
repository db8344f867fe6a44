/*
 * Turns rows of note times, moods and lengths into the totals and chart series of the statistics.
 * A StatisticsCalendar fixes one local date and derives its windows from it; the functions then
 * place rows in those windows by time, using Bins for series and MoodCounter for moods. Rows may
 * arrive in any order, but the periods given to Bins must be sorted by start. summarize() feeds
 * several accumulators in one loop, while the other functions each answer one question.
 */
#include "dao/note_statistics.h"

#include "dao/statistics_data_util.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <algorithm>

namespace {

constexpr int kWeekDays = 7;

// Sums per period for rows arriving one by one. The periods are ordered by start; a row falls in
// the last period that starts at or before it, if it ends after it.
class Bins {
public:
    // The sizes come from m_periods, not from the moved-out parameter. This works because
    // m_periods is declared, and so initialised, before the two lists that use it.
    explicit Bins(QList<StatPeriod> periods) : m_periods(std::move(periods)), m_sums(m_periods.size(), 0),
                                               m_counts(m_periods.size(), 0)
    {
    }

    void add(qint64 time, qint64 length)
    {
        // Finds the first period that starts after the time, so the one before it is the
        // candidate. With starts 0, 10 and 20, a time of 10 yields the period at 20, and i becomes
        // 1.
        const auto it = std::upper_bound(m_periods.cbegin(), m_periods.cend(), time,
                                         [](qint64 t, const StatPeriod &p) { return t < p.start; });
        // The time lies before the first period, or there are no periods; stepping back would give
        // index -1.
        if (it == m_periods.cbegin())
            return;
        const auto i = std::distance(m_periods.cbegin(), it) - 1;
        // The time lies in a gap between periods or after the last one.
        if (time >= m_periods.at(i).end)
            return;
        m_sums[i] += length;
        ++m_counts[i];
    }

    QList<ChartEntry> entries(bool emptyIsNone) const
    {
        QList<ChartEntry> out;
        out.reserve(m_periods.size());
        for (qsizetype i = 0; i < m_periods.size(); ++i) {
            std::optional<qint64> value = m_sums.at(i);
            // The count decides, not the sum: a period whose notes are all empty keeps the value
            // 0, while one without notes has none.
            if (emptyIsNone && m_counts.at(i) == 0)
                value.reset();
            out.append({m_periods.at(i).label, value});
        }
        return out;
    }

private:
    QList<StatPeriod> m_periods;
    QList<qint64> m_sums;
    QList<int> m_counts;
};

// First-met order: the newest note of each mood, newest first.
struct MoodTally {
    int count = 0;
    qint64 newestTime = 0;
    qint64 newestId = 0;
};

class MoodCounter {
public:
    void add(const StatRow &r)
    {
        // A mood seen for the first time gets a default tally here, which the count of 0 below
        // recognises, so the first row is taken whatever its time.
        MoodTally &t = m_tally[r.mood];
        if (t.count == 0 || r.time > t.newestTime || (r.time == t.newestTime && r.id > t.newestId)) {
            t.newestTime = r.time;
            t.newestId = r.id;
        }
        ++t.count;
    }

    QList<QPair<QString, int>> counts() const
    {
        QList<QString> moods = m_tally.keys();
        // The hash keeps no useful order, so the moods are sorted by their newest note. The id
        // settles equal times, which makes the result independent of the order the rows came in.
        std::sort(moods.begin(), moods.end(), [this](const QString &a, const QString &b) {
            const MoodTally &x = m_tally[a];
            const MoodTally &y = m_tally[b];
            return x.newestTime != y.newestTime ? x.newestTime > y.newestTime : x.newestId > y.newestId;
        });
        QList<QPair<QString, int>> out;
        for (const QString &m : moods)
            out.append({m, m_tally[m].count});
        return out;
    }

private:
    QHash<QString, MoodTally> m_tally;
};

QString weekLogDate(qint64 ms)
{
    // English weekday names whatever the user's locale: these lines are for developers.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime), QStringLiteral("yyyy-MM-dd dddd"));
}

} // namespace

// The date is taken once, so windows asked for later still refer to the same day even if midnight
// passes meanwhile.
StatisticsCalendar::StatisticsCalendar(qint64 nowMs)
    : m_today(QDateTime::fromMSecsSinceEpoch(nowMs, Qt::LocalTime).date())
{
}

// Going through the calendar date, not adding 24 hours, keeps the bounds right on days of 23 or 25
// hours. Where a clock change skips midnight, startOfDay() gives the first moment of that day.
qint64 StatisticsCalendar::dayStart(QDate day) { return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); }

StatPeriod StatisticsCalendar::todayWindow() const { return {dayStart(m_today), dayStart(m_today.addDays(1)), {}}; }

StatPeriod StatisticsCalendar::thisWeek() const
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days and a
    // Sunday 6.
    const QDate monday = m_today.addDays(1 - m_today.dayOfWeek());
    return {dayStart(monday), dayStart(monday.addDays(kWeekDays)), {}};
}

StatPeriod StatisticsCalendar::lastWeek() const
{
    const QDate monday = m_today.addDays(1 - m_today.dayOfWeek());
    return {dayStart(monday.addDays(-kWeekDays)), dayStart(monday), {}};
}

StatPeriod StatisticsCalendar::moodWindow(int days) const
{
    // Today counts as one of the days: 30 starts 29 days back, and 1 gives today alone.
    return {dayStart(m_today.addDays(1 - days)), dayStart(m_today.addDays(1)), {}};
}

namespace {
// `count` periods of `days` local days, the last one beginning today.
QList<StatPeriod> dayPeriods(QDate today, int count, int days, const std::function<QString(int, qint64)> &label)
{
    QList<StatPeriod> out;
    out.reserve(count);
    for (int k = 0; k < count; ++k) {
        // The last k gives an offset of 0, which is today. For 11 periods of 7 days, the first
        // starts 70 days back and the last runs from today through the six days after it.
        const QDate first = today.addDays(qint64(k - (count - 1)) * days);
        const qint64 start = StatisticsCalendar::dayStart(first);
        // The end is computed just as the next period's start is, so neighbours meet without gap
        // or overlap.
        out.append({start, StatisticsCalendar::dayStart(first.addDays(days)), label(k, start)});
    }
    return out;
}
} // namespace

QList<StatPeriod> StatisticsCalendar::last30Days() const
{
    return dayPeriods(m_today, 30, 1, [](int, qint64 s) {
        return QDateTime::fromMSecsSinceEpoch(s, Qt::LocalTime).toString(QStringLiteral("dd"));
    });
}

QList<StatPeriod> StatisticsCalendar::tenWeeks() const
{
    return dayPeriods(m_today, 11, 7, [](int k, qint64) {
        return QCoreApplication::translate("StatisticsCalendar", "第%1周").arg(k + 1);
    });
}

QList<StatPeriod> StatisticsCalendar::twelveMonths() const { return StatisticsDataUtil::calendarMonths(m_today); }

QList<StatPeriod> StatisticsCalendar::tenYears() const { return StatisticsDataUtil::calendarYears(m_today); }

QList<StatPeriod> NoteStatistics::periods(qint64 start, qint64 end, qint64 period,
                                          const std::function<QString(qint64)> &label)
{
    QList<StatPeriod> out;
    // A step of zero or less would never carry the loop below past the end.
    if (period <= 0)
        return out;
    // The end is itself an allowed start: from 0 to 20 in steps of 10 gives three periods, the
    // last covering 20 up to 30.
    for (qint64 s = start; s <= end; s += period)
        out.append({s, s + period, label(s)});
    return out;
}

QList<ChartEntry> NoteStatistics::sums(const QList<StatRow> &rows, const QList<StatPeriod> &periods, bool emptyIsNone)
{
    // Bins searches by halves, so periods out of order would put lengths in the wrong bar; the
    // lists from periods() and the calendar are ordered by start.
    Bins bins(periods);
    for (const StatRow &r : rows)
        bins.add(r.time, r.contentLength);
    return bins.entries(emptyIsNone);
}

qint64 NoteStatistics::todayWordCount(const QList<StatRow> &rows, const StatisticsCalendar &calendar)
{
    const StatPeriod day = calendar.todayWindow();
    qint64 sum = 0;
    for (const StatRow &r : rows)
        if (r.time >= day.start && r.time < day.end)
            sum += r.contentLength + r.titleLength;
    return sum;
}

qint64 NoteStatistics::weekWordCount(const QList<StatRow> &rows, qint64 start, qint64 end)
{
    qint64 sum = 0;
    for (const StatRow &r : rows)
        if (r.time >= start && r.time < end)
            sum += r.contentLength;
    return sum;
}

QList<QPair<QString, int>> NoteStatistics::emoji(const QList<StatRow> &rows, qint64 start, qint64 end)
{
    MoodCounter counter;
    for (const StatRow &r : rows)
        if (r.time >= start && r.time < end)
            counter.add(r);
    return counter.counts();
}

QStringList NoteStatistics::top3(const QList<QPair<QString, int>> &counts)
{
    QList<int> values;
    for (const auto &c : counts)
        values.append(c.second);
    // Counts of 5, 3, 3, 3 and 2 are cut to 5, 3, 3 and then reduced to 5, 3. Removing duplicates
    // before the cut would let the 2 in as well.
    std::sort(values.begin(), values.end(), std::greater<int>());
    // Taking the smaller size matters with fewer than three moods, since resize() would otherwise
    // pad the list with zeros.
    values.resize(std::min<qsizetype>(values.size(), 3));
    values.erase(std::unique(values.begin(), values.end()), values.end());
    QStringList out;
    // Each distinct count collects all its moods, so the result can hold more than three: the
    // example above returns four.
    for (const int v : values)
        for (const auto &c : counts)
            if (c.second == v)
                out.append(c.first);
    return out;
}

void NoteStatistics::logWeek(const StatisticsCalendar &calendar)
{
    const StatPeriod week = calendar.thisWeek();
    qCDebug(lcStatistics).noquote() << QStringLiteral("weekday = %1").arg(calendar.weekday());
    // The second date is the exclusive bound, so it shows the following Monday, not Sunday.
    qCDebug(lcStatistics).noquote() << QStringLiteral("start = %1  to = %2")
                                           .arg(weekLogDate(week.start), weekLogDate(week.end));
}

StatisticsSummary NoteStatistics::summarize(const QList<StatRow> &rows, const StatisticsCalendar &calendar)
{
    const StatPeriod day = calendar.todayWindow();
    const StatPeriod thisWeek = calendar.thisWeek();
    const StatPeriod lastWeek = calendar.lastWeek();
    const StatPeriod moods = calendar.moodWindow();
    Bins last30(calendar.last30Days());
    Bins weeks(calendar.tenWeeks());
    Bins months(calendar.twelveMonths());
    Bins years(calendar.tenYears());
    MoodCounter moodCounter;

    StatisticsSummary s;
    for (const StatRow &r : rows) {
        if (r.time >= day.start && r.time < day.end)
            s.today += r.contentLength + r.titleLength;
        // The two weeks share only a boundary, so a row in this week need not be tested against
        // the last.
        if (r.time >= thisWeek.start && r.time < thisWeek.end)
            s.thisWeek += r.contentLength;
        else if (r.time >= lastWeek.start && r.time < lastWeek.end)
            s.lastWeek += r.contentLength;
        if (r.time >= moods.start && r.time < moods.end)
            moodCounter.add(r);
        last30.add(r.time, r.contentLength);
        weeks.add(r.time, r.contentLength);
        months.add(r.time, r.contentLength);
        years.add(r.time, r.contentLength);
    }
    // Only the daily series leaves empty periods without a value; weeks, months and years show 0.
    s.last30 = last30.entries(true);
    s.weeks = weeks.entries(false);
    s.months = months.entries(false);
    s.years = years.entries(false);
    s.topMoods = top3(moodCounter.counts());
    s.heatmap = WritingHeatmap::compute(rows, calendar);
    logWeek(calendar);
    return s;
}

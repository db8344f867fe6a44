/*
 * Sums the characters written per local day for the heatmap and finds the current and longest runs
 * of days written. One pass over the rows fills the day cells and collects the times; the sorted
 * times then give the streaks, which also reach back before the heatmap's first day.
 */
#include "dao/writing_heatmap.h"

#include "dao/note_statistics.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <vector>

int WritingHeatmap::level(qint64 characters)
{
    static constexpr qint64 kFrom[] = {1, 300, 1000, 3000};
    int step = 0;
    // Each threshold reached adds one: 300 characters pass 1 and 300, giving level 2.
    for (const qint64 from : kFrom)
        step += characters >= from;
    return step;
}

WritingHeatmap WritingHeatmap::compute(const QList<StatRow> &rows, const StatisticsCalendar &calendar)
{
    const QDate today = calendar.today();
    // On a Wednesday (day 3) this goes back 1 - 3 - 364 = 366 days, to a Monday, and `count` is
    // 367.
    const QDate first = today.addDays(1 - today.dayOfWeek() - 7 * (kWeeks - 1));
    const int count = int(first.daysTo(today)) + 1;
    // Local midnights: a day is [starts[i], starts[i + 1]) whatever its length.
    std::vector<qint64> starts(count + 1);
    for (int i = 0; i <= count; ++i)
        starts[i] = StatisticsCalendar::dayStart(first.addDays(i));
    const qint64 end = starts.back();

    WritingHeatmap map;
    map.days.resize(count);
    for (int i = 0; i < count; ++i)
        map.days[i].date = first.addDays(i);
    std::vector<qint64> written;
    written.reserve(rows.size());
    for (const StatRow &r : rows) {
        if (r.contentLength <= 0 || r.time >= end)
            continue; // empty notes and notes dated after today write no day
        written.push_back(r.time);
        if (r.time >= starts.front()) {
            // The first midnight after the note, less one, is its day; a note at exactly midnight
            // belongs to the day beginning then.
            const auto day = std::upper_bound(starts.cbegin(), starts.cend(), r.time) - starts.cbegin() - 1;
            map.days[day].characters += r.contentLength;
        }
    }

    // Through the times in order, a local date only for the first note of each day.
    std::sort(written.begin(), written.end());
    qint64 dayEnd = std::numeric_limits<qint64>::min();
    QDate last;
    int run = 0;
    for (const qint64 t : written) {
        if (t < dayEnd)
            continue;
        const QDate d = QDateTime::fromMSecsSinceEpoch(t, Qt::LocalTime).date();
        dayEnd = StatisticsCalendar::dayStart(d.addDays(1));
        // A gap of even one day starts again at 1.
        run = last.isValid() && last.daysTo(d) == 1 ? run + 1 : 1;
        map.longestStreak = std::max(map.longestStreak, run);
        last = d;
    }
    if (last.isValid() && last.daysTo(today) <= 1)
        map.currentStreak = run;
    return map;
}

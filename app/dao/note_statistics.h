#pragma once

#include "dao/writing_heatmap.h"
#include "utils/function_info.h"

#include <QDate>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One chart entry: the period's label and the length sum (none for a day without notes).
using ChartEntry = FunctionInfo<QString, std::optional<qint64>>;

// What the statistics need of one live note. Lengths are UTF-16 code units; the title's length is
// only read for notes of today (the only count that adds it) and is 0 otherwise; the mood is only
// read inside the mood window.
struct StatRow {
    qint64 id = 0;
    qint64 time = 0;
    QString mood;
    qint64 contentLength = 0;
    qint64 titleLength = 0;
};

// Everything the statistics page shows, from one pass over the notes.
struct StatisticsSummary {
    qint64 today = 0;
    qint64 thisWeek = 0;
    qint64 lastWeek = 0;
    QList<ChartEntry> last30;
    QList<ChartEntry> weeks;  // 11
    QList<ChartEntry> months; // 13
    QList<ChartEntry> years;  // 11
    QStringList topMoods;     // most used in the thirty days that end with today
    WritingHeatmap heatmap;
};

// One bar's window, [start, end) in ms, and its label.
struct StatPeriod {
    qint64 start = 0;
    qint64 end = 0;
    QString label;
};

// The calendar the statistics are measured in. Every window is half-open and starts at a local
// midnight, so a note counts in exactly one bar and today's notes land in the last bar of every
// series, in any time zone and across daylight-saving changes.
class StatisticsCalendar {
public:
    explicit StatisticsCalendar(qint64 nowMs);

    static qint64 dayStart(QDate day);

    QDate today() const { return m_today; }
    qint64 t0() const { return dayStart(m_today); }
    // [today's midnight, tomorrow's midnight)
    StatPeriod todayWindow() const;
    // [this week's Monday midnight, next Monday midnight); last week is the seven days before it.
    StatPeriod thisWeek() const;
    StatPeriod lastWeek() const;
    int weekday() const { return m_today.dayOfWeek(); }
    // The thirty (or `days`) local days that end with today.
    StatPeriod moodWindow(int days = 30) const;

    // Oldest first; the last entry is the period that holds today.
    QList<StatPeriod> last30Days() const;
    QList<StatPeriod> tenWeeks() const;     // 11 × 7 days, "第1周".."第11周"
    QList<StatPeriod> twelveMonths() const; // the 13 calendar months ending with this one, "3月"
    QList<StatPeriod> tenYears() const;     // the 11 calendar years ending with this one, "2024年"

private:
    QDate m_today;
};

// Pure computations over rows, shared by the note queries, the command line and the benchmarks.
namespace NoteStatistics {

// Periods start + k × period for every k with start + k × period ≤ end, each [s, s + period),
// labelled by `label(s)`, called once per period in order.
QList<StatPeriod> periods(qint64 start, qint64 end, qint64 period, const std::function<QString(qint64)> &label);

// Content lengths per period. With `emptyIsNone` a period without notes has no value.
QList<ChartEntry> sums(const QList<StatRow> &rows, const QList<StatPeriod> &periods, bool emptyIsNone = false);

qint64 todayWordCount(const QList<StatRow> &rows, const StatisticsCalendar &calendar);
qint64 weekWordCount(const QList<StatRow> &rows, qint64 start, qint64 end);

// Mood counts of the notes in [start, end), in the order the moods are first met going newest
// first (ties in time: newer id first).
QList<QPair<QString, int>> emoji(const QList<StatRow> &rows, qint64 start, qint64 end);
// The highest three counts (equal counts take separate places); every mood with one of those
// counts, highest count first, ties in first-met order.
QStringList top3(const QList<QPair<QString, int>> &counts);

// Logs "weekday = " and "start = …  to = …" for this week.
void logWeek(const StatisticsCalendar &calendar);

StatisticsSummary summarize(const QList<StatRow> &rows, const StatisticsCalendar &calendar);

} // namespace NoteStatistics

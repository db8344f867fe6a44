#pragma once

#include <QDate>
#include <QList>

struct StatRow;
class StatisticsCalendar;

// The statistics page's heatmap: characters written per local day over the last 53 weeks, and the
// streaks of days written (a day with at least one live note with text).
struct WritingHeatmap {
    struct Day {
        QDate date;
        qint64 characters = 0;
        bool operator==(const Day &) const = default;
    };
    static constexpr int kWeeks = 53;
    static constexpr int kLevels = 5;

    // From the Monday 52 weeks before this week's to today, oldest first (371 days on a Sunday).
    QList<Day> days;
    // Days written in a row up to today; a today without a note yet keeps yesterday's streak.
    int currentStreak = 0;
    // The most days written in a row, ever.
    int longestStreak = 0;

    // The shade of a day: 0 none, then 1–299, 300–999, 1000–2999 and 3000 characters and more.
    static int level(qint64 characters);
    // Over the live notes' rows; `calendar` says which day is today.
    static WritingHeatmap compute(const QList<StatRow> &rows, const StatisticsCalendar &calendar);
};

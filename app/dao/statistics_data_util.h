#pragma once

#include "dao/note_statistics.h"

#include <QFuture>
#include <QList>
#include <QString>

// One bar of a chart: its label and its value.
struct OrdinalSales {
    QString label;
    qint64 value = 0;
    bool operator==(const OrdinalSales &) const = default;
};

// One chart series: its bars in order (domain = label, measure = value). A plain value, so it
// crosses from the database thread; the chart widget turns it into a Qt Charts series.
struct ChartSeries {
    QString id;
    QList<OrdinalSales> data;
    bool operator==(const ChartSeries &) const = default;
};

// The chart data of the statistics page's four views, each a list holding one series.
class StatisticsDataUtil {
public:
    StatisticsDataUtil() = delete;

    static QFuture<QList<ChartSeries>> get30Day();
    static QFuture<QList<ChartSeries>> get10Week();
    static QFuture<QList<ChartSeries>> get10Month();
    static QFuture<QList<ChartSeries>> get10Year();

    // Appends one series made of `entries` to `target`; an entry without a value becomes 0 (and
    // is set to 0 itself).
    static void buildSeries(QList<ChartEntry> &entries, QList<ChartSeries> &target);
    // Logs the entries and returns the list holding their one series.
    static QList<ChartSeries> toSeriesList(QList<ChartEntry> entries);

    // The bars of the month and year views: the 13 calendar months and the 11 calendar years that
    // end with the ones holding `today`, oldest first, in local time. Each is labelled by its own
    // month ("3月") or year ("2024年").
    static QList<StatPeriod> calendarMonths(QDate today);
    static QList<StatPeriod> calendarYears(QDate today);
};

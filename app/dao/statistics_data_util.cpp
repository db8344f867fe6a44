/*
 * Turns the note database's statistics into chart series and works out the calendar periods for
 * the month and year bars. Each view's getter starts a read through the note DAO and chains
 * toSeriesList() to it, so the caller gets a future and nothing here waits. The period functions
 * do not read the database; they share one helper that steps back from the current month or year.
 */
#include "dao/statistics_data_util.h"

#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QLocale>

#include <functional>

namespace {
QFuture<QList<ChartSeries>> seriesOf(QFuture<QList<ChartEntry>> entries)
{
    // A plain continuation on whatever thread finished the read: it touches no widget.
    return entries.then([](QList<ChartEntry> list) { return StatisticsDataUtil::toSeriesList(std::move(list)); });
}
NoteDao &dao() { return AppDB::instance().noteDao(); }
} // namespace

void StatisticsDataUtil::buildSeries(QList<ChartEntry> &entries, QList<ChartSeries> &target)
{
    ChartSeries series;
    series.id = QStringLiteral("Sales");
    series.data.reserve(entries.size());
    for (ChartEntry &e : entries) {
        // The 0 is written back into the caller's list as well. toSeriesList() works on its own
        // copy, so its callers see no change.
        if (!e.value)
            e.value = 0;
        series.data.append({e.key, *e.value});
    }
    target.append(std::move(series));
}

namespace {
// `count` periods, each from one first day to the next (`next`), the last one holding `today`.
QList<StatPeriod> calendarPeriods(QDate last, int count, const std::function<QDate(QDate, int)> &step,
                                  const std::function<QString(QDate)> &label)
{
    QList<StatPeriod> out;
    out.reserve(count);
    // Counts down so that the oldest period comes first: with `last` 1 March 2024 and 13 months, k
    // = 12 gives 1 March 2023 and k = 0 gives `last` itself.
    for (int k = count - 1; k >= 0; --k) {
        const QDate first = step(last, -k);
        // The end is the start of the next period, so neighbours share a boundary and leave no
        // gap, whatever the length of the month or year.
        out.append({StatisticsCalendar::dayStart(first), StatisticsCalendar::dayStart(step(first, 1)), label(first)});
    }
    return out;
}
} // namespace

QList<StatPeriod> StatisticsDataUtil::calendarMonths(QDate today)
{
    // Stepping from the 1st keeps addMonths() from shortening the date, as it would from the 31st.
    return calendarPeriods(
        QDate(today.year(), today.month(), 1), 13, [](QDate d, int n) { return d.addMonths(n); },
        [](QDate first) {
            // The translated string is a date pattern, so a translation must keep its M.
            return QLocale().toString(first, QCoreApplication::translate("StatisticsCalendar", "M月"));
        });
}

QList<StatPeriod> StatisticsDataUtil::calendarYears(QDate today)
{
    return calendarPeriods(
        QDate(today.year(), 1, 1), 11, [](QDate d, int n) { return d.addYears(n); },
        [](QDate first) {
            return QLocale().toString(first, QCoreApplication::translate("StatisticsCalendar", "yyyy年"));
        });
}

QList<ChartSeries> StatisticsDataUtil::toSeriesList(QList<ChartEntry> entries)
{
    // The texts are taken before buildSeries() fills in zeros, so the log shows missing values as
    // they came.
    QStringList texts;
    for (const ChartEntry &e : entries)
        texts << e.toString();
    qCDebug(lcStatistics).noquote() << QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
    QList<ChartSeries> out;
    buildSeries(entries, out);
    return out;
}

QFuture<QList<ChartSeries>> StatisticsDataUtil::get30Day() { return seriesOf(dao().getLast30WordCount()); }
QFuture<QList<ChartSeries>> StatisticsDataUtil::get10Week() { return seriesOf(dao().get10Week()); }
QFuture<QList<ChartSeries>> StatisticsDataUtil::get10Month() { return seriesOf(dao().get12Month()); }
QFuture<QList<ChartSeries>> StatisticsDataUtil::get10Year() { return seriesOf(dao().get10Year()); }

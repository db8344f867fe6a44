/*
 * Gathers the statistics into one JSON object. The view name is checked before the settings and
 * the database are opened, then the summary is awaited, the series for the view is picked from it,
 * and the word counts come from a second query. Printing is the last step, so an exception on the
 * way leaves no half-written object on stdout.
 */
#include "stats_commands.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "dao/statistics_data_util.h"
#include "utils/await.h"

namespace {

using Json = nlohmann::ordered_json;

// View names and the page's chart data behind each.
const QStringList &viewNames()
{
    static const QStringList names{"day", "week", "month", "year"};
    return names;
}

// Day is the fall-through, so a name added to viewNames without a branch here would silently give
// the last 30 days.
QList<ChartEntry> seriesOf(const StatisticsSummary &s, const QString &view)
{
    if (view == QLatin1String("week"))
        return s.weeks;
    if (view == QLatin1String("month"))
        return s.months;
    if (view == QLatin1String("year"))
        return s.years;
    return s.last30;
}

} // namespace

int runStatsCommand(const CliArgs &args, CliSession &session)
{
    const QString view = args.value("view").value_or(QStringLiteral("day"));
    if (!viewNames().contains(view))
        throw UsageError(QStringLiteral("--view must be day, week, month or year, got '%1'").arg(view));
    // The settings are needed too, because the day goal comes from DevaDiru and not from the
    // database.
    session.openSettingsToRead();
    session.openDatabaseToRead();

    // The same single read the page makes, and the same series it draws (days without notes 0).
    const StatisticsSummary s = awaitFuture(AppDB::instance().noteDao().getStatistics());
    const QList<ChartSeries> series = StatisticsDataUtil::toSeriesList(seriesOf(s, view));

    Json out = Json::object();
    out["today"] = s.today;
    out["thisWeek"] = s.thisWeek;
    out["lastWeek"] = s.lastWeek;
    out["dayGoal"] = DevaDiru::instance().getDayGoal();
    // Created as an array up front so that no moods prints [] and not null; the other lists below
    // do the same.
    Json moods = Json::array();
    for (const QString &m : s.topMoods)
        moods.push_back(m.toStdString());
    out["topMoods"] = moods;
    out["view"] = view.toStdString();
    Json bars = Json::array();
    // The view yields a list of series, of which the first is printed.
    for (const OrdinalSales &bar : series.first().data)
        bars.push_back(Json{{"label", bar.label.toStdString()}, {"value", bar.value}});
    out["series"] = bars;
    Json heatmap = Json::array();
    for (const WritingHeatmap::Day &day : s.heatmap.days)
        heatmap.push_back(Json{{"date", day.date.toString(Qt::ISODate).toStdString()},
                               {"characters", day.characters},
                               {"level", WritingHeatmap::level(day.characters)}});
    out["heatmap"] = heatmap;
    out["streak"] = s.heatmap.currentStreak;
    out["longestStreak"] = s.heatmap.longestStreak;
    Json words = Json::array();
    for (const WordCount &w : awaitFuture(AppDB::instance().noteDao().getTopWords()))
        words.push_back(Json{{"word", w.word.toStdString()}, {"count", w.count}});
    out["words"] = words;
    printJsonLine(out);
    return 0;
}

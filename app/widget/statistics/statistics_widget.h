#pragma once

#include "dao/statistics_data_util.h"

#include <QFuture>
#include <QStringList>
#include <QWidget>

class DayTargetCard;
class FeelingCard;
class HeatmapCard;
class QLabel;
class QPushButton;
class StatisticsChartWidget;
class WeekTargetCard;
class WordCloudCard;

// The statistics page: today against the day goal, this week against last week, the moods used
// most in the last thirty days, the words used most in them (a click searches the word), the
// writing heatmap with the streaks, and a bar chart per day, week, month or year. Every showing loads
// afresh; the numbers come from one read of the notes. A load that fails says so on the page
// ("统计加载失败: …") and leaves the figures as they were.
class StatisticsWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWidget(QWidget *parent = nullptr);

    // The views of the chart, in list order.
    enum View { Year = 0, Month = 1, Week = 2, Day = 3 };
    static QStringList viewLabels();
    static QFuture<QList<ChartSeries>> viewData(int view);

    // The page is shown again: everything is read anew, the chart back at the day view.
    void reload();
    // What tapping a view entry does: loads its data, then shows it and marks the entry.
    void selectView(int view);
    // What tapping the day card's edit icon does.
    void editGoal();

    int dayGoal() const { return m_dayGoal; }
    qint64 todayCount() const { return m_today; }
    qint64 thisWeekCount() const { return m_thisWeek; }
    qint64 lastWeekCount() const { return m_lastWeek; }
    QStringList moodList() const { return m_moods; }
    const QList<ChartSeries> &chartSeries() const { return m_series; }
    int selectedView() const { return m_selectedView; }
    // Loads and view switches that have completed, failed ones included.
    int completedLoads() const { return m_completedLoads; }
    // The line that says why the last load failed; hidden after one that worked.
    QLabel *loadErrorLabel() const { return m_loadError; }

    DayTargetCard *dayCard() const { return m_dayCard; }
    WeekTargetCard *weekCard() const { return m_weekCard; }
    FeelingCard *feelingCard() const { return m_feelingCard; }
    WordCloudCard *wordCloudCard() const { return m_wordCloudCard; }
    HeatmapCard *heatmapCard() const { return m_heatmapCard; }
    StatisticsChartWidget *chart() const { return m_chart; }
    QPushButton *viewEntry(int view) const { return m_viewEntries.value(view); }

signals:
    void loadCompleted();
    // A word of the cloud was clicked: the notes are to be searched for it.
    void wordChosen(const QString &word);

private:
    void startLoads();
    QWidget *buildTitle();
    QWidget *buildCards();
    QWidget *buildHeatmap();
    QWidget *buildWordCountTitle();
    QWidget *buildTableContent();
    QWidget *buildTableRow();
    QPushButton *buildDateItem(int view);
    void refreshDay();
    void refreshWeek();
    void refreshViewList();
    // `failure`: why the load failed, empty when it worked.
    void loadDone(const QString &failure = {});

    int m_dayGoal = 5000;
    qint64 m_today = 5000;
    qint64 m_thisWeek = 5000;
    qint64 m_lastWeek = 5000;
    QStringList m_moods{QStringLiteral("MOOD_HAPPY"), QStringLiteral("MOOD_NORMAL"), QStringLiteral("MOOD_ANGRY")};
    QList<ChartSeries> m_series;
    int m_selectedView = Day;
    int m_completedLoads = 0;
    int m_load = 0;     // the newest load of the figures; answers of older ones are dropped
    int m_viewLoad = 0; // the same for the chart's series

    DayTargetCard *m_dayCard = nullptr;
    WeekTargetCard *m_weekCard = nullptr;
    FeelingCard *m_feelingCard = nullptr;
    WordCloudCard *m_wordCloudCard = nullptr;
    HeatmapCard *m_heatmapCard = nullptr;
    StatisticsChartWidget *m_chart = nullptr;
    QLabel *m_loadError = nullptr;
    QList<QPushButton *> m_viewEntries;
};

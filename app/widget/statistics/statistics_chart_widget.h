#pragma once

#include "dao/statistics_data_util.h"

#include <QWidget>

class QChartView;
class QBarSeries;

class QBarCategoryAxis;
class QLabel;
class QValueAxis;

// The chart area: "无数据" when there is no series; otherwise a vertical bar chart, one bar per
// entry in order, labelled on the category axis, with slightly rounded corners. The chart is made
// once; new series replace the shown one and grow in over 300 ms.
class StatisticsChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsChartWidget(const QList<ChartSeries> &series, QWidget *parent = nullptr);

    void setSeries(const QList<ChartSeries> &series);

    // None while there is no series.
    QChartView *chartView() const;
    QBarSeries *barSeries() const { return m_bars; }

    static constexpr int kAnimationMs = 300;
    static constexpr qreal kCornerRadius = 3;

private:
    void makeChart();
    // Bars, labels, axis lines and grid in the colours of the look in force.
    void applyLook();

    QLabel *m_none = nullptr;
    QChartView *m_view = nullptr;
    QBarSeries *m_bars = nullptr;
    QBarCategoryAxis *m_categories = nullptr;
    QValueAxis *m_values = nullptr;
    int m_freshTickCount = 0;
};

#pragma once

#include "utils/statistics_data_util.h"

#include <QWidget>

class QChartView;
class QBarSeries;

// The chart area: "无数据" when there is no series; otherwise a vertical bar chart, one bar per
// entry in order, labelled on the category axis, with slightly rounded corners, growing in over
// 300 ms when built.
class StatisticsChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsChartWidget(const QList<ChartSeries> &series, QWidget *parent = nullptr);

    // None when there is no series.
    QChartView *chartView() const { return m_view; }
    QBarSeries *barSeries() const { return m_bars; }

    static constexpr int kAnimationMs = 300;
    static constexpr qreal kCornerRadius = 3;

private:
    QChartView *m_view = nullptr;
    QBarSeries *m_bars = nullptr;
};

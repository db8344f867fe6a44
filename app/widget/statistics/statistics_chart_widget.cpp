#include "widget/statistics/statistics_chart_widget.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

const QColor kBarColour{0xFF7948EA};

// Qt Charts draws square bars; this effect paints its bar's current rectangle (which the chart
// lays out and animates) with rounded corners instead.
class RoundedBarEffect : public QGraphicsEffect {
public:
    RoundedBarEffect(QGraphicsRectItem *bar, QObject *parent) : QGraphicsEffect(parent), m_bar(bar) {}

protected:
    void draw(QPainter *painter) override
    {
        const QRectF r = m_bar->rect();
        if (r.isEmpty())
            return;
        const qreal radius = std::min({StatisticsChartWidget::kCornerRadius, r.width() / 2, r.height() / 2});
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_bar->brush());
        painter->drawRoundedRect(r, radius, radius);
        painter->restore();
    }

private:
    QGraphicsRectItem *m_bar;
};

// The chart's bar items, once it has made them.
void roundBars(QChart *chart)
{
    if (!chart->scene())
        return;
    for (QGraphicsItem *item : chart->scene()->items()) {
        auto *rect = qgraphicsitem_cast<QGraphicsRectItem *>(item);
        if (!rect || rect->graphicsEffect())
            continue;
        auto *object = dynamic_cast<QObject *>(rect);
        if (object && qstrcmp(object->metaObject()->className(), "Bar") == 0)
            rect->setGraphicsEffect(new RoundedBarEffect(rect, nullptr)); // the item owns it
    }
}

// The category axis keeps one category per distinct text, and labels repeat ("13" for the 13th of
// two months, "3月" for two periods that begin in March): a repeat gets invisible zero-width spaces
// so each bar keeps its own category.
QString distinctLabel(const QStringList &taken, const QString &label)
{
    QString text = label;
    while (taken.contains(text))
        text += QChar(0x200B);
    return text;
}

qreal niceMax(qint64 largest)
{
    if (largest <= 0)
        return 10;
    return qreal(largest) * 1.1;
}

} // namespace

StatisticsChartWidget::StatisticsChartWidget(const QList<ChartSeries> &series, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (series.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("无数据"), this);
        none->setObjectName(QStringLiteral("noData"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        return;
    }

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kAnimationMs);

    m_bars = new QBarSeries(chart);
    m_bars->setBarWidth(0.6);
    QStringList labels;
    qint64 largest = 0;
    for (const ChartSeries &s : series) {
        auto *set = new QBarSet(s.id, m_bars);
        set->setColor(kBarColour);
        set->setBorderColor(Qt::transparent);
        for (const OrdinalSales &bar : s.data) {
            set->append(qreal(bar.value));
            largest = std::max(largest, bar.value);
            if (labels.size() < s.data.size())
                labels << distinctLabel(labels, bar.label);
        }
        m_bars->append(set);
    }
    chart->addSeries(m_bars);

    auto *categories = new QBarCategoryAxis(chart);
    categories->append(labels);
    categories->setGridLineVisible(false);
    QFont small = categories->labelsFont();
    small.setPixelSize(11);
    categories->setLabelsFont(small);
    auto *values = new QValueAxis(chart);
    values->setRange(0, niceMax(largest));
    values->setLabelFormat(QStringLiteral("%d"));
    values->applyNiceNumbers();
    values->setLabelsFont(small);
    values->setGridLineColor(QColor(0, 0, 0, 20));
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    m_bars->attachAxis(categories);
    m_bars->attachAxis(values);

    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    layout->addWidget(m_view);
    // The chart makes its bar items when it first lays the series out; the scene reports that
    // change before the view paints it.
    roundBars(chart);
    connect(m_view->scene(), &QGraphicsScene::changed, this, [chart] { roundBars(chart); });
}

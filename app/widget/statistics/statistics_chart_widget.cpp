#include "widget/statistics/statistics_chart_widget.h"

#include "gui/theme/theme_colors.h"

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
    m_none = new QLabel(tr("无数据"), this);
    m_none->setObjectName(QStringLiteral("noData"));
    m_none->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_none);
    setSeries(series);
    Theme::follow(this, [this] { applyLook(); });
}

void StatisticsChartWidget::applyLook()
{
    if (!m_view)
        return;
    using Theme::Role;
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(m_categories), static_cast<QAbstractAxis *>(m_values)}) {
        axis->setLabelsColor(Theme::color(Role::TextSecondary));
        axis->setLinePenColor(Theme::color(Role::Divider));
    }
    m_values->setGridLineColor(Theme::color(Role::ChartGrid));
    if (m_bars)
        for (QBarSet *set : m_bars->barSets())
            set->setColor(Theme::color(Role::Accent));
}

QChartView *StatisticsChartWidget::chartView() const { return m_view && !m_view->isHidden() ? m_view : nullptr; }

void StatisticsChartWidget::makeChart()
{
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 4, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kAnimationMs);

    m_categories = new QBarCategoryAxis(chart);
    m_categories->setGridLineVisible(false);
    QFont small = m_categories->labelsFont();
    small.setPixelSize(11);
    m_categories->setLabelsFont(small);
    m_values = new QValueAxis(chart);
    m_values->setLabelFormat(QStringLiteral("%d"));
    m_values->setLabelsFont(small);
    m_freshTickCount = m_values->tickCount();
    chart->addAxis(m_categories, Qt::AlignBottom);
    chart->addAxis(m_values, Qt::AlignLeft);

    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    layout()->addWidget(m_view);
    // The chart makes its bar items when it lays a series out; the scene reports that change
    // before the view paints it.
    connect(m_view->scene(), &QGraphicsScene::changed, this, [chart] { roundBars(chart); });
    applyLook();
}

void StatisticsChartWidget::setSeries(const QList<ChartSeries> &series)
{
    m_none->setVisible(series.isEmpty());
    if (series.isEmpty()) {
        if (m_view)
            m_view->hide();
        return;
    }
    if (!m_view)
        makeChart();
    m_view->show();
    QChart *chart = m_view->chart();
    if (m_bars) {
        chart->removeSeries(m_bars);
        m_bars->deleteLater();
    }

    // A series of its own each time, so the bars grow in again.
    m_bars = new QBarSeries(chart);
    m_bars->setBarWidth(0.6);
    QStringList labels;
    qint64 largest = 0;
    for (const ChartSeries &s : series) {
        auto *set = new QBarSet(s.id, m_bars);
        set->setColor(Theme::color(Theme::Role::Accent));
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
    m_categories->setCategories(labels);
    // The nice numbers start from a fresh axis's ticks each time, as they did on a new chart.
    m_values->setTickCount(m_freshTickCount);
    m_values->setRange(0, niceMax(largest));
    m_values->applyNiceNumbers();
    m_bars->attachAxis(m_categories);
    m_bars->attachAxis(m_values);
    roundBars(chart);
}

/*
 * Assembles the statistics page from its cards, heatmap and chart panel, loads their figures
 * asynchronously and hands the results on. The constructor builds the widgets first, then shows
 * the values the fields already hold and starts the loads, whose callbacks write through the
 * widget pointers. Two counters tell whether an answer is still wanted: m_load covers the summary
 * and the words, m_viewLoad the chart series. A callback compares the number it captured with the
 * current one, so an answer overtaken by a later request does not replace newer data. An edited
 * goal is stored before the day card shows it.
 */
#include "widget/statistics/statistics_widget.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "utils/app_error.h"
#include "utils/future_util.h"
#include "widget/common/flow_layout.h"
#include "widget/statistics/heatmap_card.h"
#include "widget/statistics/statistics_cards.h"
#include "widget/statistics/statistics_chart_widget.h"
#include "widget/statistics/statistics_dialog_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCardGap = 20;
constexpr int kChartPanelHeight = 400;

QLabel *heading(const QString &text, int pixelSize, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The position in this list is the view number, so the order must stay that of Year, Month, Week
// and Day; buildDateItem indexes it directly.
QStringList StatisticsWidget::viewLabels() { return {tr("年视图"), tr("月视图"), tr("周视图"), tr("日视图")}; }

// Picks the query for a view. Day has no case of its own and shares the default with any unknown
// number, which is why selectView checks the range before calling.
QFuture<QList<ChartSeries>> StatisticsWidget::viewData(int view)
{
    switch (view) {
    case Year:
        return StatisticsDataUtil::get10Year();
    case Month:
        return StatisticsDataUtil::get10Month();
    case Week:
        return StatisticsDataUtil::get10Week();
    default:
        return StatisticsDataUtil::get30Day();
    }
}

StatisticsWidget::StatisticsWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statisticsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content follows the width of the viewport, so the flow of cards can wrap and no
    // horizontal bar is needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("statisticsContent"));
    // The selector names this one widget, so the tint does not spread to the widgets inside it.
    Theme::follow(content, [content] {
        content->setStyleSheet(Theme::css(QStringLiteral("QWidget#statisticsContent { background: @pageTint; }")));
    });
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 24, 30, 30);
    column->setSpacing(0);
    column->addWidget(buildTitle());
    m_loadError = new QLabel(content);
    m_loadError->setObjectName(QStringLiteral("loadError"));
    Theme::follow(m_loadError, [label = m_loadError] {
        label->setStyleSheet(Theme::css(QStringLiteral("color: @error; font-size: 14px;")));
    });
    m_loadError->setWordWrap(true);
    // Hidden until a load fails; loadDone or the word load shows it.
    m_loadError->hide();
    column->addWidget(m_loadError);
    column->addSpacing(20);
    column->addWidget(buildCards());
    column->addSpacing(30);
    column->addWidget(buildHeatmap());
    column->addSpacing(30);
    column->addWidget(buildWordCountTitle());
    column->addSpacing(14);
    column->addWidget(buildTableContent());
    column->addStretch();
    scroll->setWidget(content);

    // The cards show the fields' initial values until the first load answers. This must come after
    // the build calls above, which set m_dayCard, m_weekCard and m_feelingCard.
    refreshDay();
    refreshWeek();
    m_feelingCard->setMoods(m_moods);
    startLoads();
}

QWidget *StatisticsWidget::buildTitle() { return heading(tr("统计"), 26, this); }

QWidget *StatisticsWidget::buildCards()
{
    // Created under the page, then moved under the scrolled content when the constructor adds it
    // to the column layout.
    auto *row = new QWidget(this);
    auto *flow = new FlowLayout(row, kCardGap);
    m_dayCard = new DayTargetCard(row);
    m_weekCard = new WeekTargetCard(row);
    m_feelingCard = new FeelingCard(row);
    m_wordCloudCard = new WordCloudCard(row);
    // The casts give the list one element type, as the loop cannot deduce one from four different
    // card classes.
    for (QWidget *card : {static_cast<QWidget *>(m_dayCard), static_cast<QWidget *>(m_weekCard),
                          static_cast<QWidget *>(m_feelingCard), static_cast<QWidget *>(m_wordCloudCard)})
        flow->addWidget(card);
    // Room for the cards' shadows.
    flow->setContentsMargins(2, 2, 2, 2);
    connect(m_dayCard, &DayTargetCard::editRequested, this, &StatisticsWidget::editGoal);
    connect(m_wordCloudCard, &WordCloudCard::wordClicked, this, &StatisticsWidget::wordChosen);
    return row;
}

QWidget *StatisticsWidget::buildHeatmap()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(2, 0, 2, 2); // room for the card's edge
    column->setSpacing(14);
    column->addWidget(heading(tr("写作热力图"), 18, box));
    m_heatmapCard = new HeatmapCard(box);
    // Aligned left so that the card keeps its own width instead of being stretched across the
    // page.
    column->addWidget(m_heatmapCard, 0, Qt::AlignLeft);
    return box;
}

QWidget *StatisticsWidget::buildWordCountTitle() { return heading(tr("字数统计"), 18, this); }

// The chart panel: the white box with "单位:个" over the chart (six parts), the view list (one).
QWidget *StatisticsWidget::buildTableContent()
{
    auto *panel = new QWidget(this);
    // The height is fixed because the page scrolls; the chart takes what the unit line leaves of
    // it.
    panel->setFixedHeight(kChartPanelHeight);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto *box = new QFrame(panel);
    box->setObjectName(QStringLiteral("chartBox"));

    auto *chartBox = new QVBoxLayout(box);
    chartBox->setContentsMargins(20, 16, 20, 12);
    chartBox->setSpacing(6);
    auto *unit = new QLabel(tr("单位:个"), box);
    Theme::follow(box, [box, unit] {
        box->setStyleSheet(Theme::css(QStringLiteral("QFrame#chartBox { background: @surface; border-radius: 12px; }")));
        unit->setStyleSheet(Theme::css(QStringLiteral("color: @textHint; font-size: 12px;")));
    });
    chartBox->addWidget(unit);
    // The chart starts with whatever m_series holds, and an empty list shows its "无数据" label until
    // setSeries brings data.
    m_chart = new StatisticsChartWidget(m_series, box);
    chartBox->addWidget(m_chart, 1);
    // Stretch 6 against 1: of 700 free pixels the box gets about 600 and the view list 100, as far
    // as their minimum widths allow.
    row->addWidget(box, 6);
    row->addWidget(buildTableRow(), 1);
    return panel;
}

QWidget *StatisticsWidget::buildTableRow()
{
    auto *list = new QWidget(this);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Entries are appended in view order, so the index in m_viewEntries equals the view number.
    // refreshViewList relies on that to find the selected one.
    for (int view = Year; view <= Day; ++view) {
        QPushButton *entry = buildDateItem(view);
        m_viewEntries << entry;
        column->addWidget(entry);
    }
    column->addStretch();
    Theme::follow(list, [this] { refreshViewList(); });
    return list;
}

QPushButton *StatisticsWidget::buildDateItem(int view)
{
    auto *entry = new QPushButton(viewLabels().at(view), this);
    entry->setObjectName(QStringLiteral("view%1").arg(view));
    entry->setCursor(Qt::PointingHandCursor);
    entry->setFixedHeight(36);
    // `view` is captured by value, so each button keeps its own number after the loop has moved
    // on.
    connect(entry, &QPushButton::clicked, this, [this, view] { selectView(view); });
    return entry;
}

// Restyles the entire list from m_selectedView, so the old entry loses its mark in the same pass
// that gives it to the new one. It also runs as the theme callback, because the resolved sheets
// hold fixed colours.
void StatisticsWidget::refreshViewList()
{
    for (int view = 0; view < m_viewEntries.size(); ++view) {
        const bool selected = view == m_selectedView;
        m_viewEntries.at(view)->setStyleSheet(
            Theme::css(selected ? QStringLiteral("QPushButton { color: @onPrimary; background: @accent; border: none;"
                                                 " border-radius: 8px; font-size: 14px; }")
                                : QStringLiteral("QPushButton { color: @text; background: transparent; border: none;"
                                                 " font-size: 14px; }")));
    }
}

void StatisticsWidget::refreshDay() { m_dayCard->setValues(m_dayGoal, m_today); }
void StatisticsWidget::refreshWeek() { m_weekCard->setValues(m_thisWeek, m_lastWeek); }

// Common end of a summary or view load. An empty `failure` means success and clears the message;
// otherwise the cause is shown. The counter and the signal advance in both cases, so a listener to
// loadCompleted also hears of failures.
void StatisticsWidget::loadDone(const QString &failure)
{
    // The page says why its figures are old; a later load that works takes that back.
    m_loadError->setText(failure.isEmpty() ? QString() : tr("统计加载失败: %1").arg(failure));
    m_loadError->setVisible(!failure.isEmpty());
    ++m_completedLoads;
    emit loadCompleted();
}

// One read of the notes fills every field. A failed load leaves the figures as they were and
// says so on the page.
void StatisticsWidget::startLoads()
{
    // Raising both counters makes earlier loads stale, including a view query still under way. Say
    // this load takes view number 7 and the user then picks a month, which makes it 8: the summary
    // still fills the cards, but 7 no longer equals 8 and the chart is left to the month.
    const int load = ++m_load;
    const int view = ++m_viewLoad;
    whenReady(
        this, AppDB::instance().noteDao().getStatistics(),
        [this, load, view](const StatisticsSummary &s) {
            if (load != m_load)
                return; // a later load is on its way
            m_dayGoal = DevaDiru::instance().getDayGoal(); // first: a store that throws changes nothing
            m_today = s.today;
            m_thisWeek = s.thisWeek;
            m_lastWeek = s.lastWeek;
            refreshDay();
            refreshWeek();
            // Fewer than three moods keep the pictures shown.
            if (s.topMoods.size() >= 3) {
                // Stored as well as shown, so m_moods stays in step with the pictures on the card.
                m_moods = s.topMoods;
                m_feelingCard->setMoods(m_moods);
            }
            m_heatmapCard->setHeatmap(s.heatmap);
            if (view == m_viewLoad) { // no view chosen since: the last thirty days
                m_series = StatisticsDataUtil::toSeriesList(s.last30);
                m_chart->setSeries(m_series);
            }
            loadDone();
        },
        [this, load](std::exception_ptr error) {
            // A failure of an overtaken load is dropped, since the later load reports its own
            // outcome.
            if (load == m_load)
                loadDone(userCause(error));
        });
    // The words come on their own: counting them takes longer than the figures.
    whenReady(
        this, AppDB::instance().noteDao().getTopWords(),
        [this, load](const QList<WordCount> &words) {
            // Checked against m_load and not m_viewLoad: choosing another chart view does not make
            // the words stale.
            if (load == m_load)
                m_wordCloudCard->setWords(words);
        },
        [this, load](std::exception_ptr error) {
            if (load != m_load)
                return;
            // The message is set directly and not through loadDone, so a failed word load neither
            // counts as a completed load nor emits loadCompleted.
            m_loadError->setText(tr("统计加载失败: %1").arg(userCause(error)));
            m_loadError->show();
        });
}

// Goes back to the day view because the summary that startLoads fetches fills the chart with the
// last thirty days.
void StatisticsWidget::reload()
{
    m_selectedView = Day;
    refreshViewList();
    startLoads();
}

void StatisticsWidget::selectView(int view)
{
    // Rejects numbers outside the list, which viewData would otherwise answer with the day series.
    if (view < Year || view > Day)
        return;
    // Only the chart's counter is raised, so a summary load under way can still update the cards.
    const int load = ++m_viewLoad;
    whenReady(
        this, viewData(view),
        [this, view, load](const QList<ChartSeries> &series) {
            if (load != m_viewLoad)
                return;
            m_series = series;
            // The selection moves only once the data is there. Until then, and after a failure,
            // the old entry stays marked beside the old chart.
            m_selectedView = view;
            m_chart->setSeries(m_series);
            refreshViewList();
            loadDone();
        },
        [this, load](std::exception_ptr error) {
            if (load == m_viewLoad)
                loadDone(userCause(error));
        });
}

// Opens the goal dialog and continues when its future completes; a cancelled dialog gives no value
// and changes nothing.
void StatisticsWidget::editGoal()
{
    whenReady(this, StatisticsDialogUtil::buildGoalDialog(this), [this](const std::optional<int> &goal) {
        if (!goal)
            return;
        try {
            // Stored before the field and the card change: if the store throws, the user gets a
            // message and the page keeps showing the old goal.
            DevaDiru::instance().putDayGoal(*goal);
        } catch (...) {
            SnakeUtil::show(this, tr("目标保存失败"));
            return;
        }
        // The goal affects the day card alone, so redrawing it with the known count for today is
        // enough and no reload is needed.
        m_dayGoal = *goal;
        refreshDay();
    });
}

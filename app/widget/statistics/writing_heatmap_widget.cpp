/*
 * Draws a grid of days, column by column, and answers which day lies under a point. Everything
 * rests on one geometry: labelWidth() gives the left edge, cellRect() goes from a day's index to
 * its square and dayAt() goes back, so painting and tool tips must keep using them together. The
 * day list itself is the only state; colours, fonts and label widths are worked out anew whenever
 * they are needed.
 */
#include "widget/statistics/writing_heatmap_widget.h"

#include "gui/theme/theme_colors.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <climits>

namespace {
constexpr int kCell = 12;
constexpr int kGap = 3;
constexpr int kStep = kCell + kGap;
constexpr int kMonthRow = 18; // month names over the squares
constexpr int kLabelGap = 6;

QFont smallFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(11);
    return f;
}
} // namespace

WritingHeatmapWidget::WritingHeatmapWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("writingHeatmap"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
    // Painted from the theme on every paint; a change of look only needs the repaint it gets.
}

// The days have to start on a Monday and follow each other without a hole, since the weekday and
// the column are derived from the index alone.
void WritingHeatmapWidget::setHeatmap(const WritingHeatmap &map)
{
    m_map = map;
    updateGeometry();
    update();
}

QColor WritingHeatmapWidget::shade(int level)
{
    static constexpr Theme::Role kShades[] = {Theme::Role::HeatNone, Theme::Role::Heat1, Theme::Role::Heat2,
                                              Theme::Role::Heat3, Theme::Role::Heat4};
    // The clamp keeps any level inside the table only while kLevels is not above its five entries;
    // a new level needs a new shade here.
    return Theme::color(kShades[std::clamp(level, 0, WritingHeatmap::kLevels - 1)]);
}

// Measured from the locale's day names, so the grid moves right when these are longer. The font
// has to be the one paintEvent() uses.
int WritingHeatmapWidget::labelWidth() const
{
    const QFontMetrics fm(smallFont(font()));
    const QLocale locale;
    int widest = 0;
    for (int day = 1; day <= 7; day += 2)
        widest = std::max(widest, fm.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)));
    return widest + kLabelGap;
}

QSize WritingHeatmapWidget::sizeHint() const
{
    // The last column and the last row have no gap after them, hence the subtraction: the height
    // is 18 + 7 * 15 - 3 = 120.
    return {labelWidth() + WritingHeatmap::kWeeks * kStep - kGap, kMonthRow + 7 * kStep - kGap};
}

QRect WritingHeatmapWidget::cellRect(int index) const
{
    if (index < 0 || index >= m_map.days.size())
        return {};
    // The first day is a Monday: index / 7 is the week, index % 7 the weekday.
    return {labelWidth() + (index / 7) * kStep, kMonthRow + (index % 7) * kStep, kCell, kCell};
}

int WritingHeatmapWidget::dayAt(const QPoint &pos) const
{
    const int x = pos.x() - labelWidth();
    const int y = pos.y() - kMonthRow;
    // The negative test has to come first: division rounds towards zero, so a point just left of
    // the grid would count as column 0. A remainder of 12 to 14 is the gap between squares and
    // belongs to no day.
    if (x < 0 || y < 0 || x % kStep >= kCell || y % kStep >= kCell || y / kStep >= 7)
        return -1;
    const int index = (x / kStep) * 7 + y / kStep;
    // The last week may be incomplete, so a point in its column can lie below the last day.
    return index < m_map.days.size() ? index : -1;
}

QString WritingHeatmapWidget::toolTipFor(int index) const
{
    if (index < 0 || index >= m_map.days.size())
        return {};
    const WritingHeatmap::Day &day = m_map.days.at(index);
    const QString date = QLocale().toString(day.date, tr("yyyy年M月d日 dddd"));
    // The plural form takes an int while the count has 64 bits; a larger count shows as INT_MAX
    // instead of wrapping round.
    return day.characters == 0 ? tr("%1: 没有写").arg(date)
                               : tr("%1: %n 字", nullptr, int(std::min<qint64>(day.characters, INT_MAX))).arg(date);
}

void WritingHeatmapWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(smallFont(font()));
    const QLocale locale;
    const QFontMetrics fm(p.font());
    p.setPen(Theme::color(Theme::Role::TextMuted));
    // Monday, Wednesday and Friday beside their rows.
    for (int day = 1; day <= 5; day += 2) {
        const QRect row(0, kMonthRow + (day - 1) * kStep, labelWidth() - kLabelGap, kCell);
        p.drawText(row, Qt::AlignRight | Qt::AlignVCenter, locale.dayName(day, QLocale::ShortFormat));
    }
    // A month's name over the first week that holds its first day (not over the first column
    // when it would crowd the next name).
    int lastLabelEnd = -1;
    for (int index = 0; index < m_map.days.size(); index += 7) {
        const int end = std::min<int>(index + 7, m_map.days.size());
        int month = 0;
        for (int i = index; i < end; ++i)
            if (m_map.days.at(i).date.day() == 1)
                month = m_map.days.at(i).date.month();
        if (index == 0 && month == 0 && m_map.days.at(0).date.day() <= 21)
            month = m_map.days.at(0).date.month();
        if (month == 0)
            continue;
        const QString name = locale.standaloneMonthName(month, QLocale::ShortFormat);
        const int x = cellRect(index).left();
        // A name that would touch the one before is left out. A name 20 wide at x = 40 sets the
        // end to 64, so a column at 55 gets none and one at 70 does.
        if (x <= lastLabelEnd)
            continue;
        p.drawText(QPoint(x, kMonthRow - 6), name);
        lastLabelEnd = x + fm.horizontalAdvance(name) + 4;
    }

    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_map.days.size(); ++i) {
        p.setBrush(shade(WritingHeatmap::level(m_map.days.at(i).characters)));
        p.drawRoundedRect(cellRect(i), 2.5, 2.5);
    }
    if (!m_map.days.isEmpty()) { // today, the last square
        QPen ring(Theme::color(Theme::Role::Text), 1.5);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cellRect(int(m_map.days.size()) - 1)).adjusted(-1, -1, 1, 1), 3, 3);
    }
}

bool WritingHeatmapWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = dayAt(help->pos());
        // The square is handed over so that the tip goes away when the pointer leaves it, not only
        // when it leaves the widget.
        if (index >= 0)
            QToolTip::showText(help->globalPos(), toolTipFor(index), this, cellRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

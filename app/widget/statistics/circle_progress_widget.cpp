/*
 * Draws a completion arc with its percentage in the middle. The percent is kept only in the
 * painter object: setPercent() replaces that object, refits the label and requests a repaint, and
 * paintEvent() then has it draw at the widget's current size.
 */
#include "widget/statistics/circle_progress_widget.h"

#include "gui/theme/theme_colors.h"
#include "widget/statistics/fit_label.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

void CircleProgressPainter::paint(QPainter &painter, QSizeF size) const
{
    if (m_percent == 0)
        return;
    const qreal r = std::min(size.width(), size.height()) / 2;
    // A widget clips what lies outside it, so the stroke sits just inside the circle of radius r.
    const qreal inset = kStroke / 2;
    // For a side of 113, r is 56.5 and the rectangle runs from 4.5 for 104 pixels; half the stroke
    // on either side brings the outer edge to exactly 0 and 113.
    const QRectF circle(inset, inset, 2 * r - kStroke, 2 * r - kStroke);
    QPen pen(Theme::color(Theme::Role::Accent), kStroke);
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt's angles run counter-clockwise from 3 o'clock in 1/16 degree.
    const qreal sweep = std::clamp(m_percent * 3.6, -360.0, 360.0);
    // Starts at 12 o'clock; a negative span runs clockwise. 25 % sweeps 90 degrees, passed as
    // -1440, and 150 % is held at one full turn.
    painter.drawArc(circle, 90 * 16, int(-sweep * 16));
    painter.restore();
}

CircleProgressWidget::CircleProgressWidget(int percent, QWidget *parent)
    : QWidget(parent), m_painter(std::make_unique<CircleProgressPainter>(percent))
{
    setFixedSize(kSide, kSide);
    auto *layout = new QVBoxLayout(this);
    // The text stays inside the stroke.
    const int inside = int(CircleProgressPainter::kStroke) + 4;
    // 9 + 4 = 13 pixels on each side leave 87 of the 113 for the text.
    layout->setContentsMargins(inside, 0, inside, 0);
    m_label = new FitLabel(this, 9);
    QFont font = m_label->font();
    font.setPixelSize(13);
    m_label->setFont(font);
    m_label->setObjectName(QStringLiteral("ringText"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    setPercent(percent);
}

void CircleProgressWidget::setPercent(int percent)
{
    m_painter = std::make_unique<CircleProgressPainter>(percent);
    const QString full = tr("完成了%1%").arg(percent);
    // 1200 % is shown capped, while the uncapped text goes along for the tool tip.
    if (percent > kMaxShownPercent)
        m_label->setFitText(tr("完成了%1%+").arg(kMaxShownPercent), full);
    else
        m_label->setFitText(full);
    update();
}

QString CircleProgressWidget::text() const { return m_label->text(); }

void CircleProgressWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter->paint(painter, size());
}

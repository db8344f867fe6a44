/*
 * Paints a day cell from the roles of CalendarMonthModel alone, in layers: fill, focus ring, day
 * number, mood face, note count. The state of the day picks the fill and the ink first, and the
 * later layers use them. Rendered faces are kept in a cache, so repainting does not render the
 * icon again.
 */
#include "widget/calendar/calendar_cell_delegate.h"

#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "widget/calendar/calendar_month_model.h"

#include <QPainter>
#include <QPainterPath>

using Role = Theme::Role;

void CalendarCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QDate day = index.data(CalendarMonthModel::DateRole).toDate();
    // The model gives no date until a month has been shown; such a cell stays blank.
    if (!day.isValid())
        return;
    const bool chosen = index.data(CalendarMonthModel::ChosenRole).toBool();
    const bool today = index.data(CalendarMonthModel::TodayRole).toBool();
    const bool outside = index.data(CalendarMonthModel::OutsideRole).toBool();
    const bool focused = option.state & QStyle::State_HasFocus;
    const int count = index.data(CalendarMonthModel::CountRole).toInt();
    const QString mood = index.data(CalendarMonthModel::MoodIconRole).toString();

    // The pen, brush, font and hint changes below must not leak into the next cell, which is
    // painted with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves 5 pixels between neighbouring fills: a 40 by 40 cell is filled 35 by 35.
    const QRectF cell = QRectF(option.rect).adjusted(2.5, 2.5, -2.5, -2.5);
    QColor ink = Theme::color(outside ? Role::TextHint : Role::Text);
    QColor small = Theme::color(Role::TextMuted);
    // The order is the precedence: a chosen today looks chosen, and hovering shows only on a day
    // that is neither. The inks change with the fill to stay readable on it.
    if (chosen) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(Role::Primary));
        painter->drawRoundedRect(cell, 8, 8);
        ink = small = Theme::color(Role::OnPrimary);
    } else if (today) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(Role::PrimarySoft));
        painter->drawRoundedRect(cell, 8, 8);
        ink = small = Theme::color(Role::PrimaryText);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(Role::SurfaceHover));
        painter->drawRoundedRect(cell, 8, 8);
    }
    // Drawn after the fill, so that today and a hovered day can carry the ring too; the chosen day
    // does without it.
    if (focused && !chosen) {
        painter->setPen(QPen(Theme::color(Role::PrimaryBorder), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(cell, 8, 8);
    }

    // The number in the upper half, the mood face in the lower.
    QFont font = option.font;
    font.setPixelSize(14);
    font.setBold(today || chosen);
    painter->setFont(font);
    painter->setPen(ink);
    const QRectF upper(cell.left(), cell.top() + 3, cell.width(), cell.height() / 2);
    painter->drawText(upper, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(day.day()));

    if (!mood.isEmpty()) {
        const qreal dpr = painter->device()->devicePixelRatioF();
        const QPixmap face = moodPixmap(mood, Theme::color(Role::IconTone), dpr);
        // Centred across, with 5 pixels kept free below the face.
        const QPointF at(cell.center().x() - kMoodSize / 2.0, cell.bottom() - kMoodSize - 5);
        painter->drawPixmap(at, face);
        if (count > 1) {
            QFont countFont = option.font;
            countFont.setPixelSize(10);
            countFont.setBold(true);
            painter->setFont(countFont);
            painter->setPen(small);
            // The count takes the room right of the face, less 2 pixels at the edge. In a cell
            // from 0 to 50 the face starts at 25 - 9 = 16, so the badge starts at 34 and is 50 -
            // 16 - 18 - 2 = 14 wide.
            const QRectF badge(at.x() + kMoodSize, at.y() - 4, cell.right() - at.x() - kMoodSize - 2, 14);
            painter->drawText(badge, Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
        }
    }
    painter->restore();
}

QPixmap CalendarCellDelegate::moodPixmap(const QString &path, const QColor &colour, qreal dpr) const
{
    // All that changes the rendered picture must be in the key. With the ratio and the colour in
    // it, another screen or theme gets its own entry instead of a stale face.
    const QString key = path + QLatin1Char('@') + QString::number(dpr) + colour.name();
    if (const auto it = m_moods.constFind(key); it != m_moods.cend())
        return *it;
    QPixmap pixmap = QPixmap::fromImage(
        IconTint::render(path, QSizeF(kMoodSize, kMoodSize), colour, dpr, IconTint::Mode::Tones));
    // Makes the painter measure the pixmap in logical pixels: 36 device pixels at a ratio of 2 are
    // drawn 18 wide.
    pixmap.setDevicePixelRatio(dpr);
    m_moods.insert(key, pixmap);
    return pixmap;
}

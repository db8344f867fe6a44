#include "widget/common/editor_pickers/calendar_day_delegate.h"

#include "gui/theme/theme_colors.h"
#include "widget/common/editor_pickers/calendar_page_model.h"

#include <QPainter>

void CalendarDayDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool enabled = index.flags().testFlag(Qt::ItemIsEnabled);
    const bool chosen = index.data(CalendarPageModel::ChosenRole).toBool();
    const bool today = index.data(CalendarPageModel::TodayRole).toBool();
    const bool outside = index.data(CalendarPageModel::OutsideRole).toBool();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(option.rect.width(), option.rect.height()) - 6;
    QRectF circle(0, 0, side, side);
    circle.moveCenter(QRectF(option.rect).center());

    using Theme::Role;
    QColor text = Theme::color(Role::Text);
    if (chosen) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(Role::Primary));
        painter->drawEllipse(circle);
        text = Theme::color(Role::OnPrimary);
    } else {
        if (enabled && option.state.testFlag(QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::color(Role::PrimarySoft));
            painter->drawEllipse(circle);
        }
        if (today) {
            painter->setPen(QPen(Theme::color(Role::Primary), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
            text = Theme::color(Role::PrimaryText);
        }
        if (outside)
            text = Theme::color(Role::TextDisabled);
        if (!enabled)
            text = Theme::color(Role::TextFaint);
    }
    QFont font = option.font;
    font.setBold(chosen || today);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    painter->restore();
}

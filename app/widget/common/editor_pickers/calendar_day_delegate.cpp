#include "widget/common/editor_pickers/calendar_day_delegate.h"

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

    QColor text(0xFF222222);
    if (chosen) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(kChosen));
        painter->drawEllipse(circle);
        text = Qt::white;
    } else {
        if (enabled && option.state.testFlag(QStyle::State_MouseOver)) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xFFEDE7F6));
            painter->drawEllipse(circle);
        }
        if (today) {
            painter->setPen(QPen(QColor(kToday), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
            text = QColor(kToday);
        }
        if (outside)
            text = QColor(0xFFAAAAAA);
        if (!enabled)
            text = QColor(0xFFD6D6D6);
    }
    QFont font = option.font;
    font.setBold(chosen || today);
    painter->setFont(font);
    painter->setPen(text);
    painter->drawText(option.rect, Qt::AlignCenter, index.data().toString());
    painter->restore();
}

#pragma once

#include <QStyledItemDelegate>

// Paints one day of the calendar: the chosen day filled, today ringed, other months and days
// out of range faded.
class CalendarDayDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

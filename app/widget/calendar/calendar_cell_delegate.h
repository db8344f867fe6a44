#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

// Paints one day of the month page: its number, the mood of its latest note and, when it holds
// more than one note, how many. The chosen day is filled, today is tinted, other months' days are
// greyed.
class CalendarCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMoodSize = 18;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap moodPixmap(const QString &path, const QColor &colour, qreal dpr) const;

    mutable QHash<QString, QPixmap> m_moods;
};

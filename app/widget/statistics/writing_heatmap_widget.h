#pragma once

#include "dao/writing_heatmap.h"

#include <QWidget>

// The heatmap drawn: one square a day, a column a week (Monday on top), the 53 weeks that end
// with this one, shaded in five steps by the characters written; today outlined. Month names over
// the columns, weekday names beside the rows; a tool tip gives a square's date and count.
class WritingHeatmapWidget : public QWidget {
    Q_OBJECT
public:
    explicit WritingHeatmapWidget(QWidget *parent = nullptr);

    void setHeatmap(const WritingHeatmap &map);
    const WritingHeatmap &heatmap() const { return m_map; }

    // The square of day `index` of heatmap().days, and the day under `pos` (-1 for none).
    QRect cellRect(int index) const;
    int dayAt(const QPoint &pos) const;
    // What the tool tip of day `index` says.
    QString toolTipFor(int index) const;
    static QColor shade(int level);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int labelWidth() const;

    WritingHeatmap m_map;
};

#pragma once

#include <QColor>
#include <QWidget>
#include <memory>

class FitLabel;
class QPainter;

// Paints the completion arc: from 12 o'clock, clockwise through percent × 3.6 degrees (counter-
// clockwise when negative), stroke 9 in the accent colour, radius half the shorter side. No track:
// 0 % paints nothing, 100 % and more a full circle.
class CircleProgressPainter {
public:
    explicit CircleProgressPainter(int percent) : m_percent(percent) {}
    int percent() const { return m_percent; }
    void paint(QPainter &painter, QSizeF size) const;

    static constexpr qreal kStroke = 9;

private:
    int m_percent;
};

// The day card's ring: a 113 × 113 square with "完成了N%" centred over the arc. Above 999 % the
// text reads "999%+" (the tool tip has the full figure), so it stays inside the ring.
class CircleProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit CircleProgressWidget(int percent, QWidget *parent = nullptr);

    // A new painter: the ring repaints.
    void setPercent(int percent);
    int percent() const { return m_painter->percent(); }
    QString text() const;
    FitLabel *label() const { return m_label; }
    static constexpr int kMaxShownPercent = 999;

    static constexpr int kSide = 113;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<CircleProgressPainter> m_painter;
    FitLabel *m_label;
};

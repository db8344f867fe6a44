#pragma once

#include <QColor>
#include <QPointF>

class QGraphicsDropShadowEffect;
class QWidget;

// A box shadow as the pages describe it.
struct BoxShadow {
    QColor color;
    qreal spreadRadius = 0;
    qreal blurRadius = 0;
    QPointF offset;
};

// The drop shadow the cards share.
class ShadowUtil {
public:
    // Grey at 30 % opacity, spread 0.5, blur 1, no offset.
    static BoxShadow getCommonShadow();

    // Puts the common shadow on `widget` (the effect is owned by the widget).
    static QGraphicsDropShadowEffect *applyCommonShadow(QWidget *widget);
};

#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

// Draws `image` so it covers `box`: proportions kept, the overflow cropped evenly on both sides.
void drawCovering(QPainter *painter, const QRectF &box, const QImage &image);

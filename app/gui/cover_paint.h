#pragma once

#include <QImage>
#include <QRectF>

class QPainter;
class QPainterPath;

// Draws `image` so it covers `box`: proportions kept, the overflow cropped evenly on both sides.
void drawCovering(QPainter *painter, const QRectF &box, const QImage &image);

// The same, cut to `shape` (in the painter's coordinates) with smooth edges: a clip path would
// leave rounded corners jagged beside the antialiased frames drawn around them.
void drawCoveringShaped(QPainter *painter, const QRectF &box, const QImage &image, const QPainterPath &shape,
                        qreal dpr);

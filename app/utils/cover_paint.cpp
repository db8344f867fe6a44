/*
 * Fits the box's shape inside the image and draws that centred part over the whole box.
 */
#include "utils/cover_paint.h"

#include <QPainter>

void drawCovering(QPainter *painter, const QRectF &box, const QImage &image)
{
    // A 100x100 box and a 400x200 image give 200x200, taken from x = 100, y = 0.
    const QSizeF wanted = box.size().scaled(image.size(), Qt::KeepAspectRatio);
    const QRectF source((image.width() - wanted.width()) / 2, (image.height() - wanted.height()) / 2,
                        wanted.width(), wanted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, image, source);
}

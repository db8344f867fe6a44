/*
 * Fills a box with an image by cropping the source rather than distorting it. The shaped variant
 * paints a mask and then the picture into a transparent layer, using drawCovering() for the second
 * step, and puts the result on the caller's painter.
 */
#include "gui/cover_paint.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

void drawCovering(QPainter *painter, const QRectF &box, const QImage &image)
{
    // The box's proportions fitted into the image: a 100x50 box and a 400x400 image give a 400x200
    // source starting at y = 100.
    const QSizeF wanted = box.size().scaled(image.size(), Qt::KeepAspectRatio);
    const QRectF source((image.width() - wanted.width()) / 2, (image.height() - wanted.height()) / 2,
                        wanted.width(), wanted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(box, image, source);
}

void drawCoveringShaped(QPainter *painter, const QRectF &box, const QImage &image, const QPainterPath &shape,
                        qreal dpr)
{
    dpr = qMax<qreal>(1, dpr);
    QImage layer(qCeil(box.width() * dpr), qCeil(box.height() * dpr), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    // The shape first, as the mask; the picture then shows only where the mask is.
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The layer's origin is the box's top left corner, so the shape moves with it.
    p.drawPath(shape.translated(-box.topLeft()));
    // SourceIn scales the picture by the mask's alpha, which keeps half-covered edge pixels half
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    drawCovering(&p, QRectF(QPointF(0, 0), box.size()), image);
    p.end();
    painter->drawImage(box.topLeft(), layer);
}

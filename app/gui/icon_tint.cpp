/*
 * Renders an SVG into a transparent image at device pixels, then replaces the colour of each pixel
 * while keeping its alpha. icon() repeats this for three pixel ratios, in Silhouette mode, and
 * gathers the results in one QIcon.
 */
#include "gui/icon_tint.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtMath>

QImage IconTint::render(const QString &assetPath, QSizeF size, const QColor &color, qreal dpr, Mode mode)
{
    const QString path = assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
    const QSize pixels(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
    // Not premultiplied, so the loop below can write plain colour values beside any alpha.
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read and changed.
        QPainter p(&image);
        QSvgRenderer renderer(path);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (mode == Mode::Silhouette) {
                line[x] = qRgba(color.red(), color.green(), color.blue(), qAlpha(line[x]));
                continue;
            }
            const qreal light = qGray(line[x]) / 255.0;
            // With c = 100, a black pixel stays 100 and a white one becomes 100 + 155 * 0.85,
            // rounded to 232, so light parts keep a trace of the colour.
            const auto mix = [light](int c) { return qRound(c + (255 - c) * light * 0.85); };
            line[x] = qRgba(mix(color.red()), mix(color.green()), mix(color.blue()), qAlpha(line[x]));
        }
    }
    // Set only after painting: the SVG was drawn in raw pixels, and an earlier ratio would have
    // scaled it again.
    image.setDevicePixelRatio(dpr);
    return image;
}

QIcon IconTint::icon(const QString &assetPath, QSize size, const QColor &color)
{
    QIcon icon;
    for (qreal dpr : {1.0, 2.0, 3.0}) {
        QPixmap pixmap = QPixmap::fromImage(render(assetPath, QSizeF(size), color, dpr));
        pixmap.setDevicePixelRatio(dpr);
        icon.addPixmap(pixmap);
    }
    return icon;
}

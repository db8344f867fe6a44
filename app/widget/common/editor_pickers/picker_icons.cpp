#include "widget/common/editor_pickers/picker_icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtMath>

namespace {
QString resourcePath(const QString &assetPath)
{
    return assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
}
} // namespace

namespace PickerIcons {

QIcon plain(const QString &assetPath) { return QIcon(resourcePath(assetPath)); }

QIcon tinted(const QString &assetPath, QSizeF size, const QColor &color, qreal dpr)
{
    const QSize pixels(qCeil(size.width() * dpr), qCeil(size.height() * dpr));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QSvgRenderer renderer(resourcePath(assetPath));
        renderer.render(&p, QRectF(QPointF(0, 0), size * dpr));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return QIcon(pixmap);
}

} // namespace PickerIcons

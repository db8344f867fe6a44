#include "widget/common/editor_pickers/picker_icons.h"

#include "utils/icon_tint.h"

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
    return QIcon(QPixmap::fromImage(IconTint::render(assetPath, size, color, dpr, IconTint::Mode::Tones)));
}

} // namespace PickerIcons

/*
 * Turns asset paths into icons, either straight from the Qt resources or rendered in a given
 * colour.
 */
#include "widget/common/editor_pickers/picker_icons.h"

#include "gui/icon_tint.h"
#include "widget/common/editor/toolbar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QtMath>

namespace {
// "assets/images/a.svg" becomes ":/assets/images/a.svg"; a path that already starts with a colon
// is left alone.
QString resourcePath(const QString &assetPath)
{
    return assetPath.startsWith(QLatin1Char(':')) ? assetPath : QStringLiteral(":/") + assetPath;
}
} // namespace

namespace PickerIcons {

QIcon plain(const QString &assetPath) { return QIcon(resourcePath(assetPath)); }

QIcon tinted(const QString &assetPath, QSizeF size, const QColor &color, qreal dpr)
{
    const QImage image = IconTint::render(assetPath, size, color, dpr, IconTint::Mode::Tones);
    QIcon icon(QPixmap::fromImage(image));
    // With its own faded picture for the disabled state, the icon doesn't depend on the greying Qt
    // would otherwise generate.
    icon.addPixmap(QPixmap::fromImage(ToolbarIcons::faded(image)), QIcon::Disabled);
    return icon;
}

} // namespace PickerIcons

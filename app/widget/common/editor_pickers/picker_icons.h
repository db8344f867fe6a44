#pragma once

#include <QColor>
#include <QIcon>
#include <QSizeF>
#include <QString>

// Application SVG pictures ("assets/images/...") as icons for the editor's pickers.
namespace PickerIcons {
// The picture in its own colours.
QIcon plain(const QString &assetPath);
// The picture drawn in one flat colour, `size` logical pixels (fractions allowed) at `dpr`.
QIcon tinted(const QString &assetPath, QSizeF size, const QColor &color, qreal dpr);
} // namespace PickerIcons

#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>

// Draws a bundled SVG icon in one colour. Silhouette suits line icons; Tones suits the
// full-colour mood and weather faces, whose features a flat silhouette would erase (dark parts
// take the colour, light parts fade towards white).
namespace IconTint {
enum class Mode { Silhouette, Tones };

// `assetPath` is "assets/images/x.svg" or ":/..."; the image carries the device pixel ratio.
QImage render(const QString &assetPath, QSizeF size, const QColor &color, qreal dpr, Mode mode = Mode::Silhouette);
// The icon in one colour at the usual pixel ratios, for buttons and labels.
QIcon icon(const QString &assetPath, QSize size, const QColor &color);
} // namespace IconTint

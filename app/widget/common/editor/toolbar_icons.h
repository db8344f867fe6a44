#pragma once

#include <QIcon>
#include <QImage>

#include <QColor>

// The toolbar's own line icons (picture, check boxes, link), drawn in `ink` on a 24-unit grid
// in the same stroke style as the app's other icons; crisp at 1x and 2x. `paper` is the ground
// they sit on (the tick cut out of a filled box).
namespace ToolbarIcons {
QIcon picture(const QColor &ink);
QIcon checkBoxEmpty(const QColor &ink);
QIcon checkBoxTicked(const QColor &ink, const QColor &paper);
QIcon link(const QColor &ink);
// The look of a disabled button's icon (read-only notes): the same drawing, faint. Qt's own
// disabled look keeps dark line icons nearly black.
constexpr qreal kDisabledOpacity = 0.3;
QImage faded(const QImage &image);
// An icon from the resources ("assets/images/x.svg"), drawn in `ink`.
QIcon asset(const QString &assetPath, const QColor &ink);
} // namespace ToolbarIcons

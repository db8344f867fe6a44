#pragma once

#include <QIcon>
#include <QImage>

// The toolbar's own line icons (picture, check boxes, link), drawn in black on a 24-unit grid
// in the same stroke style as the app's other icons; crisp at 1x and 2x.
namespace ToolbarIcons {
QIcon picture();
QIcon checkBoxEmpty();
QIcon checkBoxTicked();
QIcon link();
// The look of a disabled button's icon (read-only notes): the same drawing, faint. Qt's own
// disabled look keeps dark line icons nearly black.
constexpr qreal kDisabledOpacity = 0.3;
QImage faded(const QImage &image);
// An icon from the resources ("assets/images/x.svg"), drawn in black.
QIcon asset(const QString &assetPath);
} // namespace ToolbarIcons

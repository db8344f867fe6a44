#pragma once

#include <QIcon>

// The toolbar's own line icons (picture, check boxes, link), drawn in black on a 24-unit grid
// in the same stroke style as the app's other icons; crisp at 1x and 2x.
namespace ToolbarIcons {
QIcon picture();
QIcon checkBoxEmpty();
QIcon checkBoxTicked();
QIcon link();
// An icon from the resources ("assets/images/x.svg"), drawn in black.
QIcon asset(const QString &assetPath);
} // namespace ToolbarIcons

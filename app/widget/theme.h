#pragma once

#include <QColor>

// Application-wide look: the "MiSans"/"DouYu" families map to the installed CJK font, white
// pages, deep purple as the primary colour.
namespace Theme {
inline const QColor kPrimary{0xFF673AB7};
// Once per process; later calls change nothing.
void apply();
} // namespace Theme

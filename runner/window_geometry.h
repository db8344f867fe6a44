#pragma once

#include <QString>

class QWidget;

// The main window's size, position and maximised state between starts, kept with QSettings in
// the user's config folder (window.conf). The first start, and a saved place that lies on no
// screen any more, get the default: 1400×800 centred on the primary screen.
namespace WindowGeometry {
constexpr int kDefaultWidth = 1400;
constexpr int kDefaultHeight = 800;

// Default: QStandardPaths' AppConfigLocation + "/window.conf".
QString settingsFile();
// Before the first show(). True when a saved geometry was used.
bool restore(QWidget &window, const QString &file = settingsFile());
void save(const QWidget &window, const QString &file = settingsFile());
// 1400×800 (or smaller to fit) centred on the primary screen's free area.
void applyDefault(QWidget &window);
} // namespace WindowGeometry

/*
 * Keeps the main window's place between starts in an INI file. save() writes two values: Qt's
 * opaque geometry, which restore() applies, and a plain rectangle, which it checks against the
 * present screens first. If either is missing or the place is off screen, applyDefault() sizes and
 * centres the window instead.
 */
#include "window_geometry.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {
const QString kGeometry = QStringLiteral("MainWindow/geometry");
// The normal (not maximised) frame, to tell whether it still lies on a screen.
const QString kFrame = QStringLiteral("MainWindow/frame");

// The centre of the title bar must be on some screen, or the user could not grab the window.
bool onAScreen(const QRect &frame)
{
    // A frame at (100, 50), 800 wide, is tested at (499, 60).
    const QPoint grip(frame.center().x(), frame.top() + 10);
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(grip))
            return true;
    return false;
}
} // namespace

namespace WindowGeometry {

QString settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/window.conf");
}

void applyDefault(QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kDefaultWidth, kDefaultHeight);
    // A free area of 1280×720 gives that size, one of 1920×1080 gives 1400×800. A minimum size
    // larger than the area wins over it, up to the default.
    const QSize size(qMin(kDefaultWidth, qMax(window.minimumWidth(), area.width())),
                     qMin(kDefaultHeight, qMax(window.minimumHeight(), area.height())));
    window.resize(size);
    QRect placed(QPoint(), size);
    placed.moveCenter(area.center());
    window.move(placed.topLeft());
}

bool restore(QWidget &window, const QString &file)
{
    const QSettings settings(file, QSettings::IniFormat);
    const QByteArray geometry = settings.value(kGeometry).toByteArray();
    const QRect frame = settings.value(kFrame).toRect();
    // restoreGeometry() stands last because it changes the window; the checks before it leave it
    // alone.
    if (geometry.isEmpty() || !frame.isValid() || !onAScreen(frame) || !window.restoreGeometry(geometry)) {
        applyDefault(window);
        return false;
    }
    return true;
}

void save(const QWidget &window, const QString &file)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kGeometry, window.saveGeometry());
    const bool special = window.isMaximized() || window.isFullScreen();
    // A maximised frame says nothing about where the window returns to, so the normal rectangle is
    // stored then.
    settings.setValue(kFrame, special ? window.normalGeometry() : window.frameGeometry());
    settings.sync();
}

} // namespace WindowGeometry

#include "first_frame.h"

#include "utils/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FirstFrameLog::FirstFrameLog(QWidget &window) : QObject(&window), m_window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameLog::eventFilter(QObject *watched, QEvent *event)
{
    // The window's surface is painted and flushed while its expose event is handled.
    if (event->type() == QEvent::Expose && watched == m_window.windowHandle() && m_window.windowHandle()->isExposed()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Queued: the paint and the flush to the screen finish before the line is written.
        QTimer::singleShot(0, this, [this] {
            qCDebug(lcApp).noquote() << QStringLiteral("first frame shown");
            emit shown();
        });
    }
    return false;
}

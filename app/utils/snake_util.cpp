/*
 * Shows short messages in a bar at the bottom of the window that holds the given widget. Each call
 * finds that window's bar by object name, and the showing calls create it when absent. A timed
 * message covers the sticky one; when the timer ends, the sticky text returns or the bar hides.
 * The window owns its bar, which goes away with it.
 */
#include "utils/snake_util.h"

#include "utils/log.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kBarHeight = 48;
const char *kBarName = "snakeBar";

// One bar per window, an overlay child kept at the bottom edge while the window resizes.
class SnakeBar : public QLabel {
public:
    explicit SnakeBar(QWidget *window) : QLabel(window)
    {
        setObjectName(QLatin1String(kBarName));
        // Messages may hold any text; markup in them is shown literally.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setStyleSheet(QStringLiteral("QLabel { background: #323232; color: white; padding: 0 16px; }"));
        QFont f(QStringLiteral("MiSans"));
        f.setPixelSize(14);
        setFont(f);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_sticky.isEmpty())
                hide();
            else
                present(m_sticky);
        });
        window->installEventFilter(this);
    }

    void showMessage(const QString &message)
    {
        present(message);
        // Starting a running timer restarts it, so a newer message gets its full time.
        m_timer.start(SnakeUtil::kDisplayMs);
    }

    void setSticky(const QString &message)
    {
        m_sticky = message;
        if (message.isEmpty()) {
            // While a timed message shows, only the stored text changes; the timeout then reads it
            // and decides what follows.
            if (!m_timer.isActive())
                hide();
            return;
        }
        if (!m_timer.isActive())
            present(message);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        // The event is passed on, so the window still handles its own resize.
        return QLabel::eventFilter(watched, event);
    }

private:
    void present(const QString &message)
    {
        setText(message);
        // Placed before showing, and raised because siblings added later would otherwise cover it.
        place();
        raise();
        QLabel::show();
    }

    void place()
    {
        const QWidget *window = parentWidget();
        setGeometry(0, window->height() - kBarHeight, window->width(), kBarHeight);
    }

    QTimer m_timer;
    QString m_sticky;
};

SnakeBar *barOf(QWidget *context, bool create)
{
    if (!context)
        return nullptr;
    // Direct children only: a dialog's own bar lies deeper in the tree and must not be taken for
    // its parent window's.
    QWidget *window = context->window();
    // Only this file names a child kBarName, so the cast is safe.
    auto *bar = static_cast<SnakeBar *>(
        window->findChild<QLabel *>(QLatin1String(kBarName), Qt::FindDirectChildrenOnly));
    if (!bar && create)
        bar = new SnakeBar(window);
    return bar;
}
} // namespace

void SnakeUtil::show(QWidget *context, const QString &message)
{
    SnakeBar *bar = barOf(context, true);
    if (!bar) {
        logLine(QStringLiteral("snake no context = ") + message);
        return;
    }
    bar->showMessage(message);
}

QString SnakeUtil::currentMessage(QWidget *context)
{
    const SnakeBar *bar = barOf(context, false);
    // isHidden() rather than isVisible(): the text still counts while the window itself is not on
    // screen.
    return bar && !bar->isHidden() ? bar->text() : QString();
}

void SnakeUtil::showSticky(QWidget *context, const QString &message)
{
    if (SnakeBar *bar = barOf(context, true))
        bar->setSticky(message);
}

void SnakeUtil::clearSticky(QWidget *context)
{
    // Looks without creating, so clearing never makes a bar.
    if (SnakeBar *bar = barOf(context, false))
        bar->setSticky(QString());
}

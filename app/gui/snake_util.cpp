/*
 * Keeps one message label per top-level window and routes the static calls to it. barOf() finds
 * the label among the window's direct children or creates it on demand, so no pointer is stored
 * here and the window owns it as its parent. A transient message runs a single-shot timer; on
 * timeout, on a press of the button or when the offering widget is destroyed, expire() brings back
 * the sticky text or hides the bar. The sticky text is stored apart from the shown one, so a
 * transient message can cover it without losing it.
 */
#include "gui/snake_util.h"

#include "gui/theme/theme_colors.h"
#include "utils/log.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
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
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont f(QStringLiteral("MiSans"));
        f.setPixelSize(14);
        setFont(f);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { expire(); });
        m_button = new QPushButton(this);
        m_button->setObjectName(QStringLiteral("snakeAction"));
        m_button->setFlat(true);
        m_button->setCursor(Qt::PointingHandCursor);
        // follow() runs the lambda at once, so m_button must exist by now.
        Theme::follow(this, [this] {
            setStyleSheet(Theme::css(QStringLiteral("QLabel { background: @snack; color: @onSnack; padding: 0 16px; }")));
            m_button->setStyleSheet(
                Theme::css(QStringLiteral("QPushButton { color: @snackAction; border: none; padding: 0 16px; }")));
        });
        m_button->setFont(f);
        m_button->hide();
        QObject::connect(m_button, &QPushButton::clicked, this, [this] {
            // Once only: the bar goes before the action runs.
            const std::function<void()> action = std::exchange(m_action, {});
            // Read before expire(), which sets m_owner to null: read afterwards, it would make the
            // action look orphaned and it would not run.
            const bool ownerAlive = !m_owner.isNull();
            // The cleanup is finished before the action runs, so an action that shows a new
            // message on this bar does not have it wiped.
            m_timer.stop();
            expire();
            if (action && ownerAlive)
                action();
        });
        window->installEventFilter(this);
    }

    // `owner` is the widget that offers the action: the action usually captures it, so the bar
    // leaves (and drops the action) when the owner goes, e.g. when the user switches pages.
    void showMessage(QWidget *owner, const QString &message, const QString &actionText = {},
                     std::function<void()> action = {})
    {
        // Replaces the previous owner first, so that the end of an earlier page cannot take this
        // message away.
        setOwner(owner);
        m_action = std::move(action);
        // Text and visibility are set before present(), whose place() sizes the button to its
        // text. Without an action, a button left by an earlier offer disappears.
        m_button->setText(actionText);
        m_button->setVisible(bool(m_action));
        present(message);
        // Starting a running timer restarts it, so a replacing message gets its full 4000 ms.
        m_timer.start(SnakeUtil::kDisplayMs);
    }

    // A running timer means a transient message is on the bar: the new sticky text is then only
    // stored, and expire() shows it later. An empty message ends the sticky one.
    void setSticky(const QString &message)
    {
        m_sticky = message;
        if (message.isEmpty()) {
            if (!m_timer.isActive())
                hide();
            return;
        }
        if (!m_timer.isActive())
            present(message);
    }

    // Ends the transient message. Callers that come before the timeout stop the timer first, since
    // setSticky() takes a running timer as a sign that a transient message is shown.
    void expire()
    {
        setOwner(nullptr);
        m_action = {};
        m_button->hide();
        if (m_sticky.isEmpty())
            hide();
        else
            present(m_sticky);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The resize event arrives after the window has its new size, so place() reads the right
        // values; the event is passed on, not consumed.
        if (watched == parent() && event->type() == QEvent::Resize)
            place();
        return QLabel::eventFilter(watched, event);
    }

private:
    // Drops the connection to the old owner before making a new one, so at most one owner can end
    // the message. Null means that the message belongs to no widget.
    void setOwner(QWidget *owner)
    {
        QObject::disconnect(m_ownerGone);
        m_owner = owner;
        // The window itself owns nothing: it outlives the bar anyway.
        if (owner && owner != parentWidget())
            m_ownerGone = QObject::connect(owner, &QObject::destroyed, this, [this] {
                m_timer.stop();
                expire();
            });
    }

    void present(const QString &message)
    {
        setText(message);
        place();
        // Lifts the bar above siblings that were created or raised after it.
        raise();
        QLabel::show();
    }

    void place()
    {
        QWidget *window = parentWidget();
        // Beside a side bar that asks for it (the navigation panel keeps its settings entry
        // at the bottom), else along the whole bottom edge.
        int left = 0;
        // The side bar reaching furthest right decides. With one ending at 200 in a window 1000
        // wide, left is 200 and the bar is 800 wide.
        for (const QWidget *w : window->findChildren<QWidget *>())
            if (w->property(SnakeUtil::kBesideProperty).toBool() && w->isVisible())
                left = qMax(left, w->mapTo(window, QPoint(w->width(), 0)).x());
        // A side bar as wide as the window leaves no room beside it; the bar then takes the whole
        // width.
        if (left >= window->width())
            left = 0;
        setGeometry(left, window->height() - kBarHeight, window->width() - left, kBarHeight);
        m_button->adjustSize();
        // Keeps 16 pixels free at the right: in a bar 800 wide, a button 80 wide starts at 704.
        m_button->setGeometry(width() - m_button->width() - 16, 0, m_button->width(), kBarHeight);
    }

    QTimer m_timer;
    QString m_sticky;
    QPushButton *m_button = nullptr;
    std::function<void()> m_action;
    QPointer<QWidget> m_owner;
    QMetaObject::Connection m_ownerGone;
};

// Returns null for a null context, or when no bar exists and create is false, so that a mere query
// adds no widget to the window.
SnakeBar *barOf(QWidget *context, bool create)
{
    if (!context)
        return nullptr;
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
        qCDebug(lcUi).noquote() << QStringLiteral("snake no context = ") + message;
        return;
    }
    bar->showMessage(nullptr, message);
}

QString SnakeUtil::currentMessage(QWidget *context)
{
    const SnakeBar *bar = barOf(context, false);
    // isHidden() looks at the bar's own state; isVisible() would also be false while the window
    // itself is not shown.
    return bar && !bar->isHidden() ? bar->text() : QString();
}

void SnakeUtil::showWithAction(QWidget *context, const QString &message, const QString &actionText,
                               std::function<void()> action)
{
    SnakeBar *bar = barOf(context, true);
    if (!bar)
        return;
    bar->showMessage(context, message, actionText, std::move(action));
}

void SnakeUtil::showSticky(QWidget *context, const QString &message)
{
    if (SnakeBar *bar = barOf(context, true))
        bar->setSticky(message);
}

void SnakeUtil::clearSticky(QWidget *context)
{
    if (SnakeBar *bar = barOf(context, false))
        bar->setSticky(QString());
}

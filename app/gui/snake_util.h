#pragma once

#include <QString>
#include <functional>

class QWidget;

// The transient message bar along the bottom of the window that holds `context`.
class SnakeUtil {
public:
    static constexpr int kDisplayMs = 4000;
    // A widget with this property set to true (a side bar) is never covered: the bar starts at
    // its right edge.
    static constexpr const char *kBesideProperty = "messageBarBeside";

    // Shows `message` as plain text; a newer message replaces the shown one and restarts the time.
    static void show(QWidget *context, const QString &message);

    // Shows `message` with a button (e.g. "撤销") at the right edge for the same few seconds;
    // pressing it runs `action` once and hides the bar. The offer belongs to `context`: when that
    // widget goes (its page was left), the bar leaves and the action is never run.
    static void showWithAction(QWidget *context, const QString &message, const QString &actionText,
                               std::function<void()> action);

    // Shows `message` until clearSticky(): a fault the user must keep seeing (a note that cannot
    // be saved). Transient messages still show; the sticky one comes back when they expire.
    static void showSticky(QWidget *context, const QString &message);
    static void clearSticky(QWidget *context);

    // The text the bar of `context`'s window shows now, or empty when no bar is shown.
    static QString currentMessage(QWidget *context);
};

#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Stops the window from closing while a note's change could not be written, unless the user
// says so: closing then would lose what they typed.
class UnsavedCloseGuard : public QObject {
    Q_OBJECT
public:
    explicit UnsavedCloseGuard(QWidget *window);

    static constexpr const char *kTitle = QT_TR_NOOP("日记尚未保存"); // translated where shown
    // True when the user still wants to close. A question box unless replaced (tests); an empty
    // function restores the box.
    static void setAsker(std::function<bool(QWidget *window, const QString &cause)> asker);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

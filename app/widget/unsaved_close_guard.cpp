/*
 * Filters a window's events and, when a close arrives while a note save has failed, asks the user
 * before letting it through. The question goes through a replaceable function held in one static,
 * so a replacement applies to every guard.
 */
#include "widget/unsaved_close_guard.h"

#include "widget/common/editor/note_saver.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {
bool askInBox(QWidget *window, const QString &cause)
{
    QMessageBox box(QMessageBox::Warning, UnsavedCloseGuard::tr(UnsavedCloseGuard::kTitle),
                    UnsavedCloseGuard::tr("有日记的修改没能保存（%1）。\nTavelle 会继续重试；现在关闭，这些修改就会丢失。")
                        .arg(cause),
                    QMessageBox::NoButton, window);
    QPushButton *wait = box.addButton(UnsavedCloseGuard::tr("继续等待"), QMessageBox::RejectRole);
    QPushButton *close = box.addButton(UnsavedCloseGuard::tr("仍然关闭"), QMessageBox::DestructiveRole);
    box.setDefaultButton(wait);
    box.exec();
    // Escape counts as the lone reject-role button, so only a click on the destructive button
    // returns true.
    return box.clickedButton() == close;
}

std::function<bool(QWidget *, const QString &)> &asker()
{
    static std::function<bool(QWidget *, const QString &)> a = askInBox;
    return a;
}
} // namespace

UnsavedCloseGuard::UnsavedCloseGuard(QWidget *window) : QObject(window) { window->installEventFilter(this); }

void UnsavedCloseGuard::setAsker(std::function<bool(QWidget *, const QString &)> a)
{
    asker() = a ? std::move(a) : askInBox;
}

bool UnsavedCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && NoteSaver::anyFailed()) {
        if (!asker()(qobject_cast<QWidget *>(watched), NoteSaver::firstFailure())) {
            // Both steps matter: ignore() tells the caller the close was refused, and true keeps
            // the event from the window itself.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Turns a press on a card into a menu choice and hands it on as an Operation number.
 */
#include "widget/category/category_menu_util.h"

#include "widget/common/note_list/note_menu_util.h"

#include <QMouseEvent>

std::function<int(const QStringList &)> CategoryMenuUtil::chooser;

QFuture<void> CategoryMenuUtil::showOperationMenu(QWidget *context, const QMouseEvent &event,
                                                  std::function<void(int)> callback)
{
    if (!NoteMenuUtil::isMenuPress(event))
        return QtFuture::makeReadyFuture();
    // The order must follow Operation, whose values are position + 1: "编辑" at position 1 becomes
    // Edit, 2.
    const QStringList labels{tr("删除"), tr("编辑"), tr("修改封面")};
    QFuture<int> choice = chooser ? QtFuture::makeReadyFuture(chooser(labels))
                                  : NoteMenuUtil::choose(context, event.globalPosition().toPoint(), labels);
    // A dismissed menu gives a negative position and skips the callback.
    return choice.then([callback](int position) {
        if (position >= 0 && callback)
            callback(position + 1);
    });
}

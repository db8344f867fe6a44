#include "widget/category/category_menu_util.h"

#include "widget/common/note_list/note_menu_util.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPromise>

std::function<int(const QStringList &)> CategoryMenuUtil::chooser;

QFuture<void> CategoryMenuUtil::showOperationMenu(QWidget *context, const QMouseEvent &event,
                                                  std::function<void(int)> callback)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // Runs once: on a choice, or when the menu goes away without one.
    const auto finish = [promise, callback](int position) {
        if (promise->future().isFinished())
            return;
        if (position >= 0 && callback)
            callback(position + 1);
        promise->finish();
    };
    if (!NoteMenuUtil::isMenuPress(event)) {
        finish(-1);
        return future;
    }
    const QStringList labels{QStringLiteral("删除"), QStringLiteral("编辑"), QStringLiteral("修改封面")};
    if (chooser) {
        finish(chooser(labels));
        return future;
    }

    auto *menu = new QMenu(context);
    menu->setStyleSheet(QStringLiteral("QMenu::item { height: 48px; padding: 0px 24px; }"));
    for (int i = 0; i < labels.size(); ++i)
        menu->addAction(labels[i])->setData(i);
    // The choice arrives right after the menu hides; the menu goes away after both.
    QObject::connect(menu, &QMenu::triggered, menu, [finish](QAction *action) { finish(action->data().toInt()); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater, Qt::QueuedConnection);
    QObject::connect(menu, &QObject::destroyed, [finish] { finish(-1); });
    menu->popup(event.globalPosition().toPoint());
    return future;
}

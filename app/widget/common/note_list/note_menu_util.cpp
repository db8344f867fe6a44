/*
 * Shows the card menus without blocking and hands the outcome back as a future. The two menu
 * builders keep the labels and a parallel list of operations or ids, pass the labels to choose(),
 * and map the position it yields back through that list. A position outside the list, such as the
 * -1 of a dismissed menu, becomes no choice.
 */
#include "widget/common/note_list/note_menu_util.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPromise>

std::function<int(const QStringList &)> NoteMenuUtil::chooser;

bool NoteMenuUtil::isMenuPress(const QMouseEvent &event)
{
    const QInputDevice *device = event.device();
    const bool fromMouse = !device || device->type() == QInputDevice::DeviceType::Mouse;
    // buttons() holds everything pressed at that moment, so a right press while the left button is
    // still down does not count.
    return event.type() == QEvent::MouseButtonPress && fromMouse && event.buttons() == Qt::RightButton;
}

QFuture<int> NoteMenuUtil::showNoteOperationMenu(QWidget *context, const QPoint &globalPos, bool inTrash)
{
    QStringList labels{tr("删除"), tr("修改分类")};
    QList<int> operations{Delete, ChangeCategory};
    if (inTrash) {
        // Both lists must grow at the same end: in the trash, position 0 is Restore, 1 Delete and
        // 2 ChangeCategory.
        labels.prepend(tr("恢复"));
        operations.prepend(Restore);
    }
    return choose(context, globalPos, labels).then([operations](int position) {
        return position < 0 || position >= operations.size() ? int(None) : operations[position];
    });
}

QFuture<std::optional<qint64>> NoteMenuUtil::showCategoryListMenu(QWidget *context, const QPoint &globalPos,
                                                                  const QList<Category> &categories)
{
    QStringList labels;
    QList<qint64> ids;
    for (const Category &c : categories) {
        labels << c.categoryName;
        ids << c.id;
    }
    return choose(context, globalPos, labels).then([ids](int position) -> std::optional<qint64> {
        if (position < 0 || position >= ids.size())
            return std::nullopt;
        return ids[position];
    });
}

QFuture<int> NoteMenuUtil::choose(QWidget *context, const QPoint &globalPos, const QStringList &labels)
{
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    promise->start();
    const auto finish = [promise](int position) {
        // The first answer wins. After a choice the menu's destruction calls this again with -1,
        // which must not add a second result.
        if (promise->future().isFinished())
            return;
        promise->addResult(position);
        promise->finish();
    };
    if (labels.isEmpty()) {
        finish(-1);
        return future;
    }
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
    // This also completes the future when the menu is destroyed together with its parent, context.
    QObject::connect(menu, &QObject::destroyed, [finish] { finish(-1); });
    menu->popup(globalPos);
    return future;
}

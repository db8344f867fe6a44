#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QStringList>
#include <functional>

class QMouseEvent;
class QWidget;

// The context menu of a category card.
class CategoryMenuUtil {
    Q_DECLARE_TR_FUNCTIONS(CategoryMenuUtil)

public:
    enum Operation { Delete = 1, Edit = 2, ChangeCover = 3 };

    CategoryMenuUtil() = delete;

    // Acts only on a real mouse press of exactly the secondary button: pops up "删除", "编辑"
    // and "修改封面" at the pointer and calls `callback` with the chosen entry's Operation. A
    // dismissed menu calls nothing. Does not block; the future completes after the callback
    // returned (at once when there is no menu).
    static QFuture<void> showOperationMenu(QWidget *context, const QMouseEvent &event,
                                           std::function<void(int)> callback);

    // When set, answers menus instead of showing them: given the entry labels, the chosen
    // position or -1 for a dismissed menu (tests).
    static std::function<int(const QStringList &labels)> chooser;
};

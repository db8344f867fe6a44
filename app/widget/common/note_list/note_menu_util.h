#pragma once

#include "model/category.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <optional>

class QMouseEvent;
class QWidget;

// The context menus of a note card. Menus pop up at the pointer and do not block: each future
// completes when the menu closes, with the choice or with nothing.
class NoteMenuUtil {
    Q_DECLARE_TR_FUNCTIONS(NoteMenuUtil)

public:
    enum Operation { None = 0, Delete = 1, ChangeCategory = 2, Restore = 3 };

    // Only a real mouse press of exactly the secondary button opens the menu.
    static bool isMenuPress(const QMouseEvent &event);

    // "删除" (Delete) or "修改分类" (ChangeCategory); None when dismissed. A card in the trash
    // also offers "恢复" (Restore) first: a note moved there can come back.
    static QFuture<int> showNoteOperationMenu(QWidget *context, const QPoint &globalPos, bool inTrash = false);
    // One entry per category, in the given order; the chosen category's id. No categories: no
    // menu and no choice.
    static QFuture<std::optional<qint64>> showCategoryListMenu(QWidget *context, const QPoint &globalPos,
                                                               const QList<Category> &categories);

    // When set, answers menus instead of showing them: given the entry labels, the chosen
    // position or -1 for a dismissed menu (tests).
    static std::function<int(const QStringList &labels)> chooser;

    // A popup of `labels` (entries 48 high) at the pointer: the chosen position, or -1.
    static QFuture<int> choose(QWidget *context, const QPoint &globalPos, const QStringList &labels);
};

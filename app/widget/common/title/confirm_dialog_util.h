#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <functional>

class QWidget;

// Confirmations before something cannot be undone (emptying the trash, deleting a note for good).
class ConfirmDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(ConfirmDialogUtil)

public:
    // A modal dialog "清空" with "取消" and "确定"; true only for "确定". Does not block.
    static QFuture<bool> showConfirmDialog(QWidget *parent);
    // "永久删除这篇日记？" before a note in the trash is deleted for good.
    static QFuture<bool> showDeleteForeverDialog(QWidget *parent);
    // Any such question: "取消" is the default button, so Enter never destroys anything.
    static QFuture<bool> ask(QWidget *parent, const QString &title, const QString &text);

    // When set, answers instead of showing the dialog (tests); the text asked is remembered.
    static std::function<bool()> answer;
    static QString lastText;
};

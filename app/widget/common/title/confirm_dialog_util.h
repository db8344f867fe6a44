#pragma once

#include <QFuture>
#include <functional>

class QWidget;

// The confirmation before the trash is emptied.
class ConfirmDialogUtil {
public:
    // A modal dialog "清空" with "取消" and "确定"; true only for "确定". Does not block.
    static QFuture<bool> showConfirmDialog(QWidget *parent);

    // When set, answers instead of showing the dialog (tests).
    static std::function<bool()> answer;
};

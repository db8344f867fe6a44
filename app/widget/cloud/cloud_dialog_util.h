#pragma once

#include <QFuture>
#include <functional>

class QWidget;

// The cloud page's dialogs.
class CloudDialogUtil {
public:
    // "恢复" / "恢复会覆盖当前数据，确定恢复？" with "取消" and "确定"; true only for "确定". Does not block.
    static QFuture<bool> showConfirmRestoreDialog(QWidget *parent);

    // When set, answers instead of showing the confirmation (tests).
    static std::function<bool()> confirmAnswer;
};

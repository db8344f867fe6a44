#include "widget/cloud/cloud_dialog_util.h"

#include "widget/common/title/confirm_dialog_util.h"

std::function<bool()> CloudDialogUtil::confirmAnswer;

QFuture<bool> CloudDialogUtil::showConfirmRestoreDialog(QWidget *parent)
{
    if (confirmAnswer)
        return QtFuture::makeReadyFuture(confirmAnswer());
    // The same question box as the trash's: "取消" is the default, so Enter replaces nothing.
    return ConfirmDialogUtil::ask(parent, tr("恢复"), tr("恢复会覆盖当前数据，确定恢复？"));
}

QFuture<bool> CloudDialogUtil::showConfirmTurnOffEncryption(QWidget *parent)
{
    if (confirmAnswer)
        return QtFuture::makeReadyFuture(confirmAnswer());
    return ConfirmDialogUtil::ask(parent, tr("关闭加密"), tr("关闭后, 新的备份和同步数据将不再加密。确定关闭？"));
}

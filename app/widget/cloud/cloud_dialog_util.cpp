#include "widget/cloud/cloud_dialog_util.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool()> CloudDialogUtil::confirmAnswer;

QFuture<bool> CloudDialogUtil::showConfirmRestoreDialog(QWidget *parent)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    const auto finish = [promise](bool confirmed) {
        if (promise->future().isFinished())
            return;
        promise->addResult(confirmed);
        promise->finish();
    };
    if (confirmAnswer) {
        finish(confirmAnswer());
        return future;
    }

    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("confirmRestoreDialog"));
    dialog->setWindowTitle(QStringLiteral("恢复"));
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("恢复"), dialog);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("恢复会覆盖当前数据，确定恢复？"), dialog));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto *ok = new QPushButton(QStringLiteral("确定"), dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::finished, dialog, [finish](int result) { finish(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(false); });
    dialog->open();
    return future;
}

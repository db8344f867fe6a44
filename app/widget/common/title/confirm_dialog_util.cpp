#include "widget/common/title/confirm_dialog_util.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool()> ConfirmDialogUtil::answer;
QString ConfirmDialogUtil::lastText;

QFuture<bool> ConfirmDialogUtil::showConfirmDialog(QWidget *parent)
{
    return ask(parent, QStringLiteral("清空"), QStringLiteral("清空的日记无法恢复,您确定要清空回收站吗？"));
}

QFuture<bool> ConfirmDialogUtil::showDeleteForeverDialog(QWidget *parent)
{
    return ask(parent, QStringLiteral("删除"), QStringLiteral("永久删除这篇日记？"));
}

QFuture<bool> ConfirmDialogUtil::ask(QWidget *parent, const QString &titleText, const QString &text)
{
    lastText = text;
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    const auto finish = [promise](bool confirmed) {
        if (promise->future().isFinished())
            return;
        promise->addResult(confirmed);
        promise->finish();
    };
    if (answer) {
        finish(answer());
        return future;
    }

    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(titleText);
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(titleText, dialog);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(new QLabel(text, dialog));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("取消"), dialog);
    auto *ok = new QPushButton(QStringLiteral("确定"), dialog);
    // Enter must not destroy anything.
    cancel->setDefault(true);
    cancel->setAutoDefault(true);
    ok->setAutoDefault(false);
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

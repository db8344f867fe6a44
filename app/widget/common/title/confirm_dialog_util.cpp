/*
 * Asks a yes/no question and returns a future at once instead of waiting for the user. The two
 * ready-made questions pass their wording to one routine, which either takes the answer from the
 * static hook or opens a window-modal dialog whose closing or destruction settles the promise.
 */
#include "widget/common/title/confirm_dialog_util.h"

#include "widget/common/dialog_frame.h"

#include <QDialog>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool()> ConfirmDialogUtil::answer;
QString ConfirmDialogUtil::lastText;

QFuture<bool> ConfirmDialogUtil::showConfirmDialog(QWidget *parent)
{
    return ask(parent, tr("清空"), tr("清空的日记无法恢复,您确定要清空回收站吗？"));
}

QFuture<bool> ConfirmDialogUtil::showDeleteForeverDialog(QWidget *parent)
{
    return ask(parent, tr("删除"), tr("永久删除这篇日记？"));
}

QFuture<bool> ConfirmDialogUtil::ask(QWidget *parent, const QString &titleText, const QString &text)
{
    lastText = text;
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    // Only the first result counts: a closed dialog can report again with false when it is
    // destroyed, and a second result must not be added.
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

    const DialogFrame frame = DialogFrame::create(parent, titleText);
    QDialog *dialog = frame.dialog();
    frame.content()->addWidget(new QLabel(text, dialog));
    // Enter must not destroy anything.
    QPushButton *cancel = frame.addButton(tr("取消"), true);
    QPushButton *ok = frame.addButton(tr("确定"));
    cancel->setAutoDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise, so focusing this one would
    // make Enter press it.
    ok->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::finished, dialog, [finish](int result) { finish(result == QDialog::Accepted); });
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(false); });
    dialog->open();
    return future;
}

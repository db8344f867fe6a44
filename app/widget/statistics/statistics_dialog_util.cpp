/*
 * Asks for the daily goal in a dialog and delivers the answer through a future. The confirm button
 * runs the typed text through parseGoal: a refusal is shown under the field and leaves the dialog
 * open, while a valid number is put aside and the dialog accepted. The future completes when the
 * dialog is destroyed, whichever way it was closed.
 */
#include "widget/statistics/statistics_dialog_util.h"

#include "dao/settings_schema.h"
#include "gui/theme/theme_colors.h"
#include "widget/common/dialog_frame.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

namespace {
// Set on the dialog when it is built and used to find it again, so both places must share this
// constant.
const char *const kGoalDialogName = "goalDialog";
} // namespace

std::optional<int> StatisticsDialogUtil::parseGoal(const QString &text, QString *refusal)
{
    // A whole number of any length is "an integer"; only its size can be wrong then.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    const SettingsSchema::Setting &dayGoal = SettingsSchema::get(SettingsSchema::Key::DayGoal);
    bool ok = false;
    // `ok` turns false both for text that is no number and for one too long for 64 bits. The
    // pattern is therefore tested first: "abc" gets the whole-number message, while
    // "99999999999999999999" matches the pattern and gets the range message.
    const qint64 goal = trimmed.toLongLong(&ok);
    QString why;
    if (!integer.match(trimmed).hasMatch())
        why = tr("请输入整数");
    else if (!ok || !SettingsSchema::refusal(dayGoal, BoxValue::integer(goal)).isEmpty())
        why = tr("目标需在 %1 到 %2 之间").arg(dayGoal.min).arg(dayGoal.max);
    // Written on success too, as an empty string, so a message from an earlier call does not
    // linger.
    if (refusal)
        *refusal = why;
    return why.isEmpty() ? std::optional<int>(int(goal)) : std::nullopt;
}

QDialog *StatisticsDialogUtil::openGoalDialog(QWidget *context)
{
    // A dialog that was closed but not yet deleted is still among the children, so hidden ones are
    // passed over.
    for (QDialog *d : context->findChildren<QDialog *>(QLatin1String(kGoalDialogName)))
        if (d->isVisible())
            return d;
    return nullptr;
}

QFuture<std::optional<int>> StatisticsDialogUtil::buildGoalDialog(QWidget *context)
{
    // Shared, because this function returns while the dialog is still open, and because QPromise
    // can only be moved while the handler below keeps a copy of the pointer.
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    promise->start();
    // Holds no value until a goal is confirmed, so every other way of closing yields none.
    auto result = std::make_shared<std::optional<int>>();

    const DialogFrame frame = DialogFrame::create(context, tr("今日目标"));
    QDialog *dialog = frame.dialog();
    dialog->setObjectName(QLatin1String(kGoalDialogName));
    QVBoxLayout *layout = frame.content();

    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("goalField"));
    field->setPlaceholderText(tr("填入新目标"));
    field->setMinimumWidth(260);
    layout->addWidget(field);

    auto *refusal = new QLabel(dialog);
    refusal->setObjectName(QStringLiteral("goalRefusal"));
    Theme::follow(refusal, [refusal] { refusal->setStyleSheet(Theme::css(QStringLiteral("color: @error;"))); });
    refusal->hide();
    layout->addWidget(refusal);

    QPushButton *cancel = frame.addButton(tr("取消"));
    QPushButton *confirm = frame.addButton(tr("确定"), true);

    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, field, refusal, result] {
        // Tests the raw text: a field of blanks is not empty, goes on to parseGoal and is refused
        // as no whole number.
        if (field->text().isEmpty())
            return;
        QString why;
        const std::optional<int> goal = parseGoal(field->text(), &why);
        if (!goal) {
            refusal->setText(why);
            refusal->show();
            return;
        }
        *result = goal;
        // The result is stored before the dialog closes, since the destroyed handler reads it.
        dialog->accept();
    });
    // A refusal belongs to the text it was given for, so the next edit hides it.
    QObject::connect(field, &QLineEdit::textChanged, refusal, &QLabel::hide);
    // Cancelled, dismissed or gone with its page: the future always completes.
    QObject::connect(dialog, &QObject::destroyed, [promise, result] {
        promise->addResult(*result);
        promise->finish();
    });
    // open() returns at once, so the caller normally receives a future that is still pending.
    dialog->open();
    return promise->future();
}

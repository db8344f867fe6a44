// CloudDialogUtil::showWebDavLoginDialog: the WebDAV account form.
#include "widget/cloud/cloud_dialog_util.h"

#include "config/app_config.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "utils/future_util.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

std::function<std::optional<WebDavInfo>(const std::optional<WebDavInfo> &)> CloudDialogUtil::loginAnswer;
// In this dialog's code it is set only when loginAnswer stands in for the form; the form shows the
// cause in its status line instead.
QString CloudDialogUtil::lastLoginFailure;

namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    return label;
}

QLineEdit *field(const QString &name, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setFixedHeight(32);
    return edit;
}

} // namespace

// Both ways in, the loginAnswer hook and the form, end in finish(), and both run `check` when
// there is one, so an account is delivered only after passing it. They differ on a failed check:
// the hook ends with nothing, while the form stays open for another try.
QFuture<std::optional<WebDavInfo>> CloudDialogUtil::showWebDavLoginDialog(QWidget *parent,
                                                                          const std::optional<WebDavInfo> &record,
                                                                          LoginCheck check)
{
    auto promise = std::make_shared<QPromise<std::optional<WebDavInfo>>>();
    QFuture<std::optional<WebDavInfo>> future = promise->future();
    // Started before anything can answer, so whoever watches the future sees it running and not
    // merely pending.
    promise->start();
    const auto finish = [promise](const std::optional<WebDavInfo> &answer) {
        // After a successful login the deletion of the dialog calls this once more with nothing;
        // the account delivered first has to stand.
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    };
    // Cleared at the start, so a cause found afterwards belongs to this call and not to an earlier
    // one.
    lastLoginFailure.clear();
    if (loginAnswer) {
        const std::optional<WebDavInfo> answer = loginAnswer(record);
        // With no account there is nothing to try, and with no check the account is taken as it
        // is.
        if (!answer || !check) {
            finish(answer);
            return future;
        }
        whenReady(parent, check(*answer), [finish, answer] { finish(answer); },
                  [finish](const QString &cause) {
                      // Stored before the future is finished, so code that wakes on the empty
                      // answer already finds the cause.
                      lastLoginFailure = cause;
                      finish(std::nullopt);
                  });
        return future;
    }

    auto *dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("webDavLoginDialog"));
    dialog->setWindowTitle(tr("登录WebDav"));
    dialog->setModal(true);
    // The width is the 300 of the preset box plus the content margin of 20 on each side, 340 in
    // all, so changing one means changing the others.
    dialog->setFixedSize(300 + 2 * 20, 500);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    // The dialog's height is fixed while the status line can wrap over several lines, so the form
    // has to be able to scroll.
    auto *scroll = new QScrollArea(dialog);
    // Lets the content follow the width of the viewport, which is what makes a long status text
    // wrap instead of running out sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);

    auto *title = new QLabel(tr("登录WebDav"), content);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addSpacing(12);

    layout->addWidget(fieldLabel(tr("常用网址"), content));
    auto *presets = new QComboBox(content);
    presets->setObjectName(QStringLiteral("presets"));
    presets->setFixedSize(300, 32);
    presets->addItems(AppConfig::instance().webdavPresets);
    layout->addWidget(presets);

    layout->addWidget(fieldLabel(tr("网址"), content));
    // A saved record fills all three fields, the password included; without one they start empty.
    auto *url = field(QStringLiteral("url"), record ? record->url : QString(), content);
    layout->addWidget(url);
    layout->addWidget(fieldLabel(tr("用户名"), content));
    auto *account = field(QStringLiteral("account"), record ? record->account : QString(), content);
    layout->addWidget(account);
    layout->addWidget(fieldLabel(tr("密码"), content));
    auto *password = field(QStringLiteral("password"), record ? record->password : QString(), content);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;")); // "•"
    layout->addWidget(password);
    layout->addSpacing(16);

    auto *login = new QPushButton(tr("登录"), content);
    login->setObjectName(QStringLiteral("login"));
    login->setFixedHeight(36);
    layout->addWidget(login);
    // What the last try said: "正在登录…", or why the server refused.
    auto *status = new QLabel(content);
    status->setObjectName(QStringLiteral("loginStatus"));
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    // Grey while a try runs, red otherwise; the state is a property so a change of look keeps it.
    const auto showStatusColour = [status] {
        // Before the first try the property is unset and reads as false, which means red, but the
        // label is hidden until then.
        const bool trying = status->property("trying").toBool();
        status->setStyleSheet(Theme::css(trying ? QStringLiteral("color: @textHint;") : QStringLiteral("color: @error;")));
    };
    Theme::follow(status, showStatusColour);
    status->hide();
    layout->addWidget(status);
    layout->addStretch(1);

    // activated fires only when the user picks an entry, so opening the dialog does not overwrite
    // a saved address with the first preset. A pick replaces the whole text.
    QObject::connect(presets, &QComboBox::activated, url, [presets, url](int index) { url->setText(presets->itemText(index)); });
    QObject::connect(login, &QPushButton::clicked, dialog, [dialog, url, account, password, login, status, finish, check,
                                                            showStatusColour] {
        // The texts are kept as typed, only checked for emptiness.
        if (url->text().isEmpty())
            return SnakeUtil::show(dialog, tr("url不能为空"));
        // The fields are checked from top to bottom and only the first empty one is reported. A
        // text of spaces alone counts as filled.
        if (account->text().isEmpty())
            return SnakeUtil::show(dialog, tr("用户名不能为空"));
        if (password->text().isEmpty())
            return SnakeUtil::show(dialog, tr("密码不能为空"));
        // Copied out once: the fields stay editable during the try, and the account delivered has
        // to be the one that was checked.
        const WebDavInfo info{url->text(), account->text(), password->text(), -1};
        if (!check) {
            finish(info);
            dialog->accept();
            return;
        }
        // Prevents a second try while one is running. Only the failure callback enables the button
        // again, since success closes the dialog.
        login->setEnabled(false);
        // Has to be set before showStatusColour(), which reads it to choose between grey and red.
        status->setProperty("trying", true);
        showStatusColour();
        status->setText(tr("正在登录…"));
        status->show();
        // Closing the form during a try answers with nothing at once, and a check that succeeds
        // afterwards can no longer change that.
        whenReady(dialog, check(info), [dialog, finish, info] {
            finish(info);
            dialog->accept();
        }, [login, status, showStatusColour](const QString &cause) {
            // The dialog stays with what was typed, so only the wrong part needs changing.
            login->setEnabled(true);
            // Again the property goes first, so the cause appears in red.
            status->setProperty("trying", false);
            showStatusColour();
            status->setText(tr("登录失败: %1").arg(cause));
        });
    });
    // Covers Escape and the window's close button. Accepting needs no handler, because the account
    // is delivered before accept() is called.
    QObject::connect(dialog, &QDialog::rejected, dialog, [finish] { finish(std::nullopt); });
    // The last way out, for a dialog deleted along with its parent without being rejected.
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return future;
}

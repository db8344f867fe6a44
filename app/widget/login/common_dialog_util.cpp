/*
 * Builds the sign-in dialog and hands its outcome back as a future, so the caller goes on without
 * a nested event loop. LoginUtil::doLogin waits on that future and starts the browser sign-in only
 * when it holds a non-empty choice.
 */
#include "widget/login/common_dialog_util.h"

#include "gui/theme/theme_colors.h"
#include "widget/common/editor_pickers/dialog_future.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

std::function<std::optional<QString>()> CommonDialogUtil::answer;

QFuture<std::optional<QString>> CommonDialogUtil::showLoginDialog(QWidget *parent)
{
    // The future is already finished here and no widget is created, so parent goes unused on this
    // path.
    if (answer)
        return QtFuture::makeReadyFuture(answer());

    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("loginDialog"));
    dialog->setWindowTitle(tr("登录Tavelle"));
    dialog->setMaximumHeight(180);
    dialog->setMinimumWidth(300);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(4);

    auto *title = new QLabel(tr("登录Tavelle"), dialog);
    QFont f = title->font();
    f.setPixelSize(24);
    title->setFont(f);
    column->addWidget(title);
    auto *hint = new QLabel(tr("未注册用户自动注册"), dialog);
    f.setPixelSize(16);
    hint->setFont(f);
    Theme::follow(hint, [hint] { hint->setStyleSheet(Theme::css(QStringLiteral("color: @textHint;"))); });
    column->addWidget(hint);

    auto *wechat = new QToolButton(dialog);
    wechat->setObjectName(QStringLiteral("wechatButton"));
    wechat->setIcon(QIcon(QStringLiteral(":/assets/images/ic_wechat.svg")));
    wechat->setIconSize(QSize(80, 80));
    wechat->setAutoRaise(true);
    wechat->setCursor(Qt::PointingHandCursor);
    wechat->setAccessibleName(tr("微信登录"));
    column->addWidget(wechat, 0, Qt::AlignHCenter);
    // The icon is the only control added to the dialog, and accepting is how its click becomes the
    // "wechat" answer below.
    QObject::connect(wechat, &QToolButton::clicked, dialog, &QDialog::accept);

    return openForResult<QString>(dialog, [] { return std::optional<QString>(QStringLiteral("wechat")); });
}

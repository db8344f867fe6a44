#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The sign-in dialog ("登录Tavelle") the account area opens.
class CommonDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(CommonDialogUtil)

public:
    // The sign-in choice: "登录Tavelle", "未注册用户自动注册" and the WeChat icon. Answers "wechat"
    // when the icon is tapped, nothing when the dialog is closed otherwise. Does not block.
    static QFuture<std::optional<QString>> showLoginDialog(QWidget *parent);

    // When set, answers instead of showing the dialog (tests).
    static std::function<std::optional<QString>()> answer;
};

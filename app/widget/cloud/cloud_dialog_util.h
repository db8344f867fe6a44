#pragma once

#include "model/asset_item.h"
#include "model/web_dav_info.h"

#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The cloud page's dialogs.
class CloudDialogUtil {
    Q_DECLARE_TR_FUNCTIONS(CloudDialogUtil)

public:
    // "恢复" / "恢复会覆盖当前数据，确定恢复？" with "取消" and "确定"; true only for "确定". Does not block.
    static QFuture<bool> showConfirmRestoreDialog(QWidget *parent);
    // "关闭加密": new backups and the sync go unencrypted; "取消" is the default.
    static QFuture<bool> showConfirmTurnOffEncryption(QWidget *parent);

    // When set, answers instead of showing either confirmation (tests).
    static std::function<bool()> confirmAnswer;

    // Tries an account against its server; fails with the reason in words.
    using LoginCheck = std::function<QFuture<void>(const WebDavInfo &)>;

    // "登录WebDav": preset addresses, address, user name, hidden password; the new record, or
    // nothing when closed otherwise. Does not block. With `check`, "登录" tries the account while
    // the dialog stays open: a failure is said in the dialog and the fields keep what was typed;
    // the dialog answers only an account that passed. (webdav_login_dialog.cpp)
    static QFuture<std::optional<WebDavInfo>> showWebDavLoginDialog(QWidget *parent, const std::optional<WebDavInfo> &record,
                                                                    LoginCheck check = {});
    // "选择恢复文件": one row per backup (name, date); the tapped item, or nothing. (webdav_list_dialog.cpp)
    static QFuture<std::optional<AssetItem>> showWebdavList(QWidget *parent, const QList<AssetItem> &items);

    // When set, answer instead of showing the dialogs (tests). An answer that fails the login
    // check ends the login like closing the dialog; lastLoginFailure then holds the reason.
    static std::function<std::optional<WebDavInfo>(const std::optional<WebDavInfo> &)> loginAnswer;
    static QString lastLoginFailure;
    static std::function<std::optional<AssetItem>(const QList<AssetItem> &)> listAnswer;
};

#pragma once

#include "cloud/asset_item.h"
#include "model/web_dav_info.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <optional>

class QWidget;

// The cloud page's dialogs.
class CloudDialogUtil {
public:
    // "恢复" / "恢复会覆盖当前数据，确定恢复？" with "取消" and "确定"; true only for "确定". Does not block.
    static QFuture<bool> showConfirmRestoreDialog(QWidget *parent);

    // When set, answers instead of showing the confirmation (tests).
    static std::function<bool()> confirmAnswer;

    // "登录WebDav": preset addresses, address, user name, hidden password; the new record, or
    // nothing when closed otherwise. Does not block. (webdav_login_dialog.cpp)
    static QFuture<std::optional<WebDavInfo>> showWebDavLoginDialog(QWidget *parent, const std::optional<WebDavInfo> &record);
    // "选择恢复文件": one row per backup (name, date); the tapped item, or nothing. (webdav_list_dialog.cpp)
    static QFuture<std::optional<AssetItem>> showWebdavList(QWidget *parent, const QList<AssetItem> &items);

    // When set, answer instead of showing the dialogs (tests).
    static std::function<std::optional<WebDavInfo>(const std::optional<WebDavInfo> &)> loginAnswer;
    static std::function<std::optional<AssetItem>(const QList<AssetItem> &)> listAnswer;
};

#pragma once

#include "widget/cloud/cloud_card.h"

class QPushButton;

// The WebDAV card as drawn from the stored account: "登录WebDav" without one, "已登录" and the
// last-login date with one, then "备份" and "还原" side by side.
class CloudWebdavItemWidget : public CloudCard {
    Q_OBJECT
public:
    explicit CloudWebdavItemWidget(const CloudInfo &info, QWidget *parent = nullptr);

    QPushButton *loginButton() const { return m_login; }
    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }

private:
    QPushButton *m_login;
    QPushButton *m_backup;
    QPushButton *m_restore;
};

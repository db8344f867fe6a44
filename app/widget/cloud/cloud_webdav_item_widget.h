#pragma once

#include "widget/cloud/cloud_card.h"

#include <memory>

class ChainProgressRow;
class QCheckBox;
class QLabel;
class QPushButton;
class BackupService;
class CloudApi;
class SyncService;

// The WebDAV card: "登录WebDav" without a stored account, "已登录", the last-login date and
// "退出登录" with one; "备份" uploads a new archive into "dayLume/", "还原" restores one chosen from there,
// "同步" syncs the diary both ways (with an account only). Under them "自动同步" and, once a sync
// has worked, its time. Every button is disabled while the card talks to the server, its chain
// runs or a sync runs (the card's or an automatic one).
class CloudWebdavItemWidget : public CloudCard {
    Q_OBJECT
public:
    CloudWebdavItemWidget(const CloudInfo &info, BackupService *service, QWidget *parent = nullptr);
    // The cell's account: a WebDavImpl of the stored record, not logged in yet.
    static std::shared_ptr<CloudApi> storedAccount();

    void showLoginLogic();
    // Makes the service's CloudApi from the stored account; stamps the account's last-login time.
    bool doLogin();
    void doBackup();
    void doRestore();
    void doSync();
    // "退出登录": forgets the stored account and its password in the keyring.
    void signOut();
    // The account part of the card, drawn again from the stored record (which the command line
    // may have changed while the page was hidden).
    void buildCloudInfo();

    QPushButton *loginButton() const { return m_login; }
    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *syncButton() const { return m_syncButton; }
    // "上次同步 …", hidden while no sync has worked yet.
    QLabel *lastSyncLabel() const { return m_lastSync; }
    QCheckBox *autoSyncBox() const { return m_autoSync; }
    // Null while no time is known.
    QLabel *lastLoginLabel() const { return m_last; }
    // Null while no account is stored.
    QPushButton *signOutButton() const { return m_signOut; }
    ChainProgressRow *progressRow() const { return m_progress; }

private:
    void setTalking(bool talking);
    void updateActions();
    void showLastSync();
    void setAutoSync(bool on);

    BackupService *m_service;
    QWidget *m_account;
    QPushButton *m_login = nullptr;
    QWidget *m_line = nullptr; // the date and "退出登录"
    QLabel *m_last = nullptr;
    QPushButton *m_signOut = nullptr;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QPushButton *m_syncButton;
    QCheckBox *m_autoSync;
    QLabel *m_lastSync;
    ChainProgressRow *m_progress;
    SyncService *m_sync;
    bool m_talking = false; // a login check or a listing is running
    bool m_hasAccount = false;
    bool m_syncAsked = false;       // from the press until its answer (the password is read first)
    bool m_syncCancelAsked = false; // "取消" was pressed during the running sync
};

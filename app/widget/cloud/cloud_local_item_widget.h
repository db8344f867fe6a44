#pragma once

#include "widget/cloud/cloud_card.h"

class ChainProgressRow;
class BackupService;
class QPushButton;

// The local card: "备份" writes an archive into a chosen folder, "恢复" restores from a chosen
// archive or data.json (after a confirmation). Both are disabled while the card's job runs.
class CloudLocalItemWidget : public CloudCard {
    Q_OBJECT
public:
    CloudLocalItemWidget(const CloudInfo &info, BackupService *service, QWidget *parent = nullptr);

    void doBackup();
    void doRestore();

    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }
    ChainProgressRow *progressRow() const { return m_progress; }

private:
    void restoreFrom(const QString &path);

    BackupService *m_service;
    QPushButton *m_backup;
    QPushButton *m_restore;
    ChainProgressRow *m_progress;
};

#include "widget/cloud/cloud_local_item_widget.h"

#include "app_proxy/app_path.h"
#include "cloud/backup_folders.h"
#include "cloud/local_manager.h"
#include "cloud/ui_handler.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "utils/future_util.h"
#include "widget/cloud/chain_progress_row.h"

#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CloudLocalItemWidget::CloudLocalItemWidget(const CloudInfo &info, LocalManager *manager, QWidget *parent)
    : CloudCard(info, parent), m_manager(manager)
{
    m_backup = button(QStringLiteral("备份"), true, this);
    m_restore = button(QStringLiteral("恢复"), true, this);
    m_progress = new ChainProgressRow(manager, this);
    body()->addWidget(m_backup);
    body()->addWidget(m_restore);
    body()->addWidget(m_progress);
    connect(m_backup, &QPushButton::clicked, this, &CloudLocalItemWidget::doBackup);
    connect(m_restore, &QPushButton::clicked, this, &CloudLocalItemWidget::doRestore);
    connect(manager, &BaseCloudManager::runningChanged, this, [this](bool running) {
        m_backup->setEnabled(!running);
        m_restore->setEnabled(!running);
    });
}

void CloudLocalItemWidget::doBackup()
{
    UIHandler *ui = m_manager->handler();
    AssetItem item;
    try {
        item.assetPath = AppPath::getAssetsDir();
        item.backupInfo.backupJsonPath = AppPath::getBackupJsonPath();
        item.backupInfo.backupPath = AppPath::getBackupDir();
        item.backupInfo.backupAssetsPath = AppPath::getBackupAssetDir();
    } catch (const std::exception &e) {
        ui->onFailed(QStringLiteral("备份失败: ") + QString::fromUtf8(e.what()));
        return;
    }
    const QString folder = Platform::instance().chooseFolderIn(this, QString(), BackupFolders::startFolder());
    if (folder.isEmpty())
        return;
    BackupFolders::remember(folder);
    const QString name = AppPath::getBackupZipName();
    item.backupInfo.backupZipPath = folder + QLatin1Char('/') + name;
    whenReady(
        this, m_manager->backup(item),
        [this, folder, name](const InterceptorResp &) {
            // The offer holds the card only as a guarded pointer: it stays safe when the card goes.
            SnakeUtil::showWithAction(this, QStringLiteral("备份成功: ") + name, QStringLiteral("打开文件夹"),
                                      [folder, card = QPointer<QWidget>(this)] {
                                          if (!Platform::instance().openUrl(QUrl::fromLocalFile(folder)) && card)
                                              SnakeUtil::show(card, QStringLiteral("无法打开文件夹"));
                                      });
        },
        [this](const QString &cause) {
            m_manager->handler()->onFailed(m_manager->lastRunCancelled() ? QStringLiteral("已取消备份")
                                                                         : QStringLiteral("备份失败: ") + cause);
        });
}

void CloudLocalItemWidget::doRestore() { m_manager->pickFile(); }

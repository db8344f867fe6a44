#include "widget/cloud/cloud_local_item_widget.h"

#include "app_proxy/app_path.h"
#include "cloud/local_manager.h"
#include "cloud/ui_handler.h"
#include "platform/platform.h"
#include "utils/future_util.h"
#include "widget/cloud/chain_progress_row.h"

#include <QPushButton>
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
    const QString folder = Platform::instance().chooseFolderIn(this, QString(), AppPath::getDocumentDir());
    if (folder.isEmpty())
        return;
    item.backupInfo.backupZipPath = folder + QLatin1Char('/') + AppPath::getBackupZipName();
    // Success shows nothing: the archive is in the folder the user chose.
    whenReady(
        this, m_manager->backup(item), [](const InterceptorResp &) {},
        [this](const QString &cause) {
            m_manager->handler()->onFailed(m_manager->lastRunCancelled() ? QStringLiteral("已取消备份")
                                                                         : QStringLiteral("备份失败: ") + cause);
        });
}

void CloudLocalItemWidget::doRestore() { m_manager->pickFile(); }

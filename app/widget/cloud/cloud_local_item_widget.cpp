/*
 * Runs backups to a local folder and restores from a local file. Each click goes through a chooser
 * and then starts a job on the BackupService, whose result comes back through whenReady() as a
 * short message. A restore passes two more gates, the file type and a confirmation, before
 * restoreFrom() begins. The buttons follow the service's runningChanged signal, not the click.
 */
#include "widget/cloud/cloud_local_item_widget.h"

#include "cloud/backup_folders.h"
#include "cloud/backup_service.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "utils/future_util.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_dialog_util.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

CloudLocalItemWidget::CloudLocalItemWidget(const CloudInfo &info, BackupService *service, QWidget *parent)
    : CloudCard(info, parent), m_service(service)
{
    m_backup = button(tr("备份"), true, this);
    m_restore = button(tr("恢复"), true, this);
    m_progress = new ChainProgressRow(service, this);
    body()->addWidget(m_backup);
    body()->addWidget(m_restore);
    body()->addWidget(m_progress);
    connect(m_backup, &QPushButton::clicked, this, &CloudLocalItemWidget::doBackup);
    connect(m_restore, &QPushButton::clicked, this, &CloudLocalItemWidget::doRestore);
    // Both buttons depend on the same service, so either job blocks the other.
    connect(service, &BackupService::runningChanged, this, [this](bool running) {
        m_backup->setEnabled(!running);
        m_restore->setEnabled(!running);
    });
}

void CloudLocalItemWidget::doBackup()
{
    const QString folder = Platform::instance().chooseFolderIn(this, QString(), BackupFolders::startFolder());
    // No folder was chosen: nothing is started and nothing is said.
    if (folder.isEmpty())
        return;
    // The next chooser, for a backup or a restore, can start from this place through
    // startFolder().
    BackupFolders::remember(folder);
    whenReady(
        this, m_service->backupTo(folder),
        [this, folder](const QString &zip) {
            // The offer holds the card only as a guarded pointer: it stays safe when the card goes.
            SnakeUtil::showWithAction(this, tr("备份成功: %1").arg(QFileInfo(zip).fileName()),
                                      tr("打开文件夹"), [folder, card = QPointer<QWidget>(this)] {
                                          // The action may be clicked long after the backup, when
                                          // the card could be gone. The folder is opened even
                                          // then; just the failure message needs the card.
                                          if (!Platform::instance().openUrl(QUrl::fromLocalFile(folder)) && card)
                                              SnakeUtil::show(card, tr("无法打开文件夹"));
                                      });
        },
        [this](const QString &cause) {
            // A cancelled run also ends in this failure callback, so the service is asked which of
            // the two it was.
            SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消备份") : tr("备份失败: %1").arg(cause));
        });
}

void CloudLocalItemWidget::doRestore()
{
    const QStringList chosen = Platform::instance().chooseFilesIn(this, QString(), BackupFolders::restoreFilter(),
                                                                  BackupFolders::startFolder());
    // Just the first file is used; an empty list becomes an empty path and is reported below.
    const QString path = chosen.isEmpty() ? QString() : chosen.first();
    if (path.isEmpty()) {
        SnakeUtil::show(this, tr("选中的路径为空"));
        return;
    }
    // Remembered before the type check, so after an unsupported file the next chooser can still
    // start there.
    BackupFolders::remember(path);
    // Checked before the question, so nobody confirms a restore that could not start.
    if (!BackupService::isSupportedRestoreFile(path)) {
        SnakeUtil::show(this, tr("不支持的导入格式,目前仅支持json和zip"));
        return;
    }
    // A restore deletes every note the archive does not hold, so it is confirmed first.
    whenReady(this, CloudDialogUtil::showConfirmRestoreDialog(this), [this, path](bool confirmed) {
        if (!confirmed) {
            SnakeUtil::show(this, tr("取消恢复"));
            return;
        }
        // `path` was captured by value because the answer can arrive after doRestore() has
        // returned.
        restoreFrom(path);
    });
}

// Starts the job without asking; the caller must have checked the file type and got the
// confirmation.
void CloudLocalItemWidget::restoreFrom(const QString &path)
{
    whenReady(
        this, m_service->restore(path), [this] { SnakeUtil::show(this, tr("操作成功")); },
        [this](const QString &cause) {
            SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消恢复") : tr("恢复失败: %1").arg(cause));
        });
}

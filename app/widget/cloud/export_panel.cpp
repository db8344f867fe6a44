/*
 * Runs an export from one button. start() loads the categories, opens ExportDialog and asks for a
 * folder, then exportTo() picks the target name there and hands the request to ExportService. Each
 * step starts in the callback of the one before it, and a cancelled dialog or folder chooser ends
 * the chain without a message. The progress row and the button both follow the service, so its
 * state decides when a new export can be started.
 */
#include "widget/cloud/export_panel.h"

#include "cloud/backup_folders.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "exchange/export/export_service.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "print/pdf_export.h"
#include "utils/future_util.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_card.h"
#include "widget/cloud/export_dialog.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

ExportPanel::ExportPanel(QWidget *parent) : QWidget(parent), m_service(new ExportService(this))
{
    PdfExport::install();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_button = CloudCard::button(tr("导出"), true, this);
    m_button->setObjectName(QStringLiteral("exportNotes"));
    layout->addWidget(m_button);
    m_progress = new ChainProgressRow(this);
    m_progress->follow(m_service);
    layout->addWidget(m_progress);
    connect(m_button, &QPushButton::clicked, this, &ExportPanel::start);
    connect(m_service, &ExportService::runningChanged, m_button,
            [this](bool running) { m_button->setEnabled(!running); });
}

void ExportPanel::start()
{
    // runningChanged comes only with the export itself, so without this a second click while the
    // categories load would start a second chain.
    m_button->setEnabled(false);
    whenReady(
        this, AppDB::instance().categoryDao().getByTimeDesc(),
        [this](const QList<Category> &categories) {
            // The service is asked again instead of enabling outright: if a run has begun
            // meanwhile, the button has to wait for runningChanged(false).
            m_button->setEnabled(!m_service->isRunning());
            whenReady(
                this, ExportDialog::choose(this, categories), [this](const std::optional<ExportRequest> &request) {
                    if (!request)
                        return;
                    const QString folder =
                        Platform::instance().chooseFolderIn(this, tr("导出到文件夹"), BackupFolders::startFolder());
                    if (folder.isEmpty())
                        return;
                    // Reached only with a folder chosen, so cancelling the chooser leaves the
                    // remembered one as it was.
                    BackupFolders::remember(folder);
                    exportTo(folder, *request);
                });
        },
        [this](const QString &cause) {
            m_button->setEnabled(!m_service->isRunning());
            SnakeUtil::show(this, tr("导出失败: %1").arg(cause));
        });
}

void ExportPanel::exportTo(const QString &folder, ExportRequest request)
{
    request.target = ExportService::freeTarget(folder, request.format, Platform::instance().nowMs());
    whenReady(
        this, m_service->exportNotes(request),
        [this, folder](const ExportResult &result) {
            // The offer holds the panel only as a guarded pointer: it stays safe when the page goes.
            SnakeUtil::showWithAction(
                this, tr("已导出 %n 篇日记: %1", nullptr, int(result.notes)).arg(QFileInfo(result.path).fileName()),
                tr("打开文件夹"), [folder, panel = QPointer<QWidget>(this)] {
                    // The folder is opened even when the panel is gone; only the message about a
                    // failure needs the panel.
                    if (!Platform::instance().openUrl(QUrl::fromLocalFile(folder)) && panel)
                        SnakeUtil::show(panel, tr("无法打开文件夹"));
                });
        },
        [this](const QString &cause) {
            // A cancelled run arrives as a failure too, and lastRunCancelled() is what tells the
            // two apart.
            SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消导出") : tr("导出失败: %1").arg(cause));
        });
}

/*
 * Starts imports from a file or a folder and reports how they ended; the export panel sits below
 * in the same card. Both choosers lead to importFrom(), which hands the path to the card's own
 * ImportService and waits for its future. The same service drives the progress row and, through
 * runningChanged, the import button.
 */
#include "widget/cloud/exchange_card.h"

#include "exchange/import/import_service.h"
#include "gui/snake_util.h"
#include "platform/platform.h"
#include "utils/future_util.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/export_panel.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
CloudInfo exchangeInfo()
{
    return {CloudInfo::Exchange, ExchangeCard::tr("导入与导出"), QStringLiteral("assets/images/ic_folder.svg"),
            ExchangeCard::tr("带入其他日记应用的日记, 导出为开放格式")};
}
} // namespace

ExchangeCard::ExchangeCard(QWidget *parent) : CloudCard(exchangeInfo(), parent), m_service(new ImportService(this))
{
    setObjectName(QStringLiteral("exchangeCard"));
    m_import = button(tr("导入"), true, this);
    m_import->setObjectName(QStringLiteral("importButton"));
    m_menu = new QMenu(this);
    m_fromFile = m_menu->addAction(tr("从文件导入 (Day One、SwashbucklerDiary、jrnl、Markdown)…"));
    m_fromFile->setObjectName(QStringLiteral("importFileAction"));
    m_fromFolder = m_menu->addAction(tr("从文件夹导入 (RedNotebook、Markdown 文件夹)…"));
    m_fromFolder->setObjectName(QStringLiteral("importFolderAction"));
    m_progress = new ChainProgressRow(this);
    m_progress->follow(m_service);
    body()->addWidget(m_import);
    body()->addWidget(m_progress);
    body()->addWidget(m_export = new ExportPanel(this));

    // The point (0, height) is the button's lower left corner, so the menu opens right under it.
    // popup() returns at once, and the choice arrives through the actions' triggered signals.
    connect(m_import, &QPushButton::clicked, this,
            [this] { m_menu->popup(m_import->mapToGlobal(QPoint(0, m_import->height()))); });
    connect(m_fromFile, &QAction::triggered, this, &ExchangeCard::chooseFile);
    connect(m_fromFolder, &QAction::triggered, this, &ExchangeCard::chooseFolder);
    connect(m_service, &ImportService::runningChanged, this, [this](bool running) { m_import->setEnabled(!running); });
}

void ExchangeCard::chooseFile()
{
    const QStringList chosen = Platform::instance().chooseFilesIn(
        this, tr("选择要导入的文件"), tr("日记导出 (*.zip *.json *.md *.markdown);;所有文件 (*)"), QString());
    // An empty list means nothing was chosen. One run takes one path, so only the first is used.
    if (!chosen.isEmpty())
        importFrom(chosen.first());
}

void ExchangeCard::chooseFolder()
{
    const QString folder = Platform::instance().chooseFolderIn(this, tr("选择要导入的文件夹"), QString());
    if (!folder.isEmpty())
        importFrom(folder);
}

void ExchangeCard::importFrom(const QString &path)
{
    // The disabled button stops presses only; this method is public and can be called during a
    // run.
    if (m_service->isRunning())
        return;
    whenReady(
        this, m_service->importFrom(path),
        [this](const ImportResult &result) {
            const ImportCounts &c = result.counts;
            // With 0 imported and 5 skipped only "没有新的日记" is shown, with the 5. With 3 imported, 2
            // skipped and 1 category the parts join into "已导入 3 篇日记, 跳过 2 篇已有的, 新建 1 个分类"; a zero
            // count leaves its part out, except the imported one.
            SnakeUtil::show(this, c.imported == 0 && c.skipped > 0
                                      ? tr("没有新的日记: %n 篇已导入过", nullptr, c.skipped)
                                      : tr("已导入 %n 篇日记", nullptr, c.imported)
                                            + (c.skipped ? tr(", 跳过 %n 篇已有的", nullptr, c.skipped) : QString())
                                            + (c.categories ? tr(", 新建 %n 个分类", nullptr, c.categories) : QString()));
        },
        [this](const QString &cause) {
            // A cancelled run ends here too, so the service is asked which it was before the cause
            // is shown as a failure.
            SnakeUtil::show(this, m_service->lastRunCancelled() ? tr("已取消导入") : tr("导入失败: %1").arg(cause));
        });
}

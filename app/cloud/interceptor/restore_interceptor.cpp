#include "cloud/interceptor/restore_interceptor.h"

#include "cloud/asset_swap.h"
#include "cloud/fault_point.h"
#include "cloud/restore_plan.h"
#include "dao/app_db.h"
#include "dao/database/diary_restore.h"
#include "utils/log.h"

#include <QDir>

QString RestoreInterceptor::jsonPathIn(const QString &unzipPath)
{
    return QDir::cleanPath(unzipPath) + QStringLiteral("/backup/data.json");
}

QString RestoreInterceptor::filesPathIn(const QString &unzipPath)
{
    return QDir::cleanPath(unzipPath) + QStringLiteral("/backup/files");
}

QFuture<InterceptorResp> RestoreInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    DbWorker &worker = AppDB::instance().worker();
    const bool archive = m_source == Source::Archive;
    const QString jsonPath = archive ? jsonPathIn(item.unzipPath) : item.localPath;
    const QString filesPath = filesPathIn(item.unzipPath);
    const QString assetsDir = item.assetPath;
    return runOffThread(control, [=, &worker] {
        FaultPoint::hit("read-json");
        RestorePlan plan = RestorePlan::read(jsonPath);
        plan.relinkCovers(archive ? filesPath : assetsDir, assetsDir);
        control->throwIfCancelled();

        auto swap = std::make_shared<AssetSwap>(assetsDir);
        if (archive) {
            swap->recover();
            swap->stage(filesPath, *control);
        }
        try {
            control->throwIfCancelled();
            DiaryRestoreSteps steps;
            steps.afterTable = [](const char *table) {
                FaultPoint::hit(qstrcmp(table, "note") == 0 ? "replace-notes" : "replace-categories");
            };
            steps.beforeCommit = [control] {
                FaultPoint::hit("commit");
                control->beginCommit();
            };
            if (archive)
                steps.afterCommit = [swap] { swap->swapIn(); };
            restoreDiary(worker, DiaryTables{plan.notes, plan.categories}, std::move(steps)).waitForFinished();
        } catch (...) {
            if (archive)
                swap->discard();
            throw;
        }
        if (archive)
            swap->finish();
        qCDebug(lcBackup) << "restore done";
    });
}

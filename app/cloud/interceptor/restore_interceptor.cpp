/*
 * Replaces the diary's tables, and for an archive its pictures, from one pool thread job. The plan
 * is read and the pictures are staged first, while a cancel can still stop the work. The callbacks
 * in DiaryRestoreSteps then tie the picture swap and the crash marker to the database transaction,
 * and the job waits for that to end. AssetSwap and the marker are used for an archive only; a JSON
 * file changes just the tables.
 */
#include "cloud/interceptor/restore_interceptor.h"

#include "cloud/asset_swap.h"
#include "cloud/fault_point.h"
#include "cloud/restore_plan.h"
#include "cloud/restore_recovery.h"
#include "dao/app_db.h"
#include "dao/database/diary_restore.h"
#include "utils/log.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The diary is whole either way: a marker left behind is settled at the next open.
void dropMarker(const QString &diaryDir)
{
    // Logged and swallowed, so that a marker that cannot be removed neither fails a finished
    // restore nor replaces the error being handled.
    try {
        RestoreRecovery::removeMarker(diaryDir);
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << e.what();
    }
}
} // namespace

// "/t/u" and "/t/u/" both give "/t/u/backup/data.json". The unzip step extracts by the same names,
// so the two must change together.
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
        // The first folder is where the pictures lie now, the second where they belong after the
        // restore; for a JSON file both are the live folder.
        plan.relinkCovers(archive ? filesPath : assetsDir, assetsDir);
        control->throwIfCancelled();

        auto swap = std::make_shared<AssetSwap>(assetsDir);
        // The parent of the assets folder. cleanPath matters: "/d/assets/" must give "/d", but
        // with the trailing slash absolutePath would return "/d/assets".
        const QString diaryDir = QFileInfo(QDir::cleanPath(assetsDir)).absolutePath();
        if (archive) {
            swap->recover();
            swap->stage(filesPath, *control);
        }
        // Set on the database thread while this one waits for it.
        auto marked = std::make_shared<bool>(false);
        try {
            control->throwIfCancelled();
            DiaryRestoreSteps steps;
            steps.afterTable = [](const char *table) {
                FaultPoint::hit(qstrcmp(table, "note") == 0 ? "replace-notes" : "replace-categories");
            };
            steps.beforeCommit = [control] {
                FaultPoint::hit("commit");
                // The last point for a cancel: one that came earlier throws here, and a later one
                // is ignored.
                control->beginCommit();
            };
            if (archive) {
                // From here a crash is finished or undone at the next open (RestoreRecovery).
                steps.markCommit = [swap, diaryDir, marked](QSqlDatabase &db) {
                    // The same token goes into the database and into the marker file, so that one
                    // can be matched with the other.
                    const qint32 token = RestoreRecovery::stampToken(db);
                    RestoreRecovery::writeMarker(diaryDir, {token, swap->hasNew()});
                    *marked = true;
                    FaultPoint::hit("marked");
                };
                steps.unmarkCommit = [](QSqlDatabase &db) { RestoreRecovery::clearToken(db); };
                steps.afterCommit = [swap] { swap->swapIn(); };
            }
            restoreDiary(worker, DiaryTables{plan.notes, plan.categories}, std::move(steps)).waitForFinished();
        } catch (...) {
            if (archive) {
                swap->discard();
                // Set only after writeMarker has returned, so a failure before that leaves no
                // marker of this run to drop.
                if (*marked)
                    dropMarker(diaryDir);
            }
            // Rethrown as it is, so that runOffThread can still tell a ChainCancelled from a
            // failure.
            throw;
        }
        if (archive) {
            FaultPoint::hit("swap-done");
            // The marker goes last: if the process dies before that, the next open still finds it
            // and can settle the restore.
            swap->finish();
            FaultPoint::hit("finished");
            dropMarker(diaryDir);
        }
        qCDebug(lcBackup) << "restore done";
    });
}

/*
 * Exports the diary's notes and categories to a JSON file. Both queries are started before the
 * pool work, which then waits for their results, encodes them and writes the file.
 */
#include "cloud/interceptor/backup_interceptor.h"

#include "cloud/data_wrap.h"
#include "cloud/fault_point.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "utils/log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

QFuture<InterceptorResp> BackupInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    // Queued now, on the GUI thread; the database thread answers while the pool thread waits.
    QFuture<NoteRefList> notes = AppDB::instance().noteDao().getByTimeDesc();
    QFuture<QList<Category>> categories = AppDB::instance().categoryDao().getByTimeDesc();
    const QString jsonPath = item.backupInfo.backupJsonPath;
    return runOffThread(control, [=] {
        FaultPoint::hit("backup-json");
        // result() blocks this pool thread until the query is answered and rethrows its error,
        // which then fails the step.
        const std::string text = BackupData::encode(BackupData::getTablesJson(notes.result(), categories.result()));
        QDir().mkpath(QFileInfo(jsonPath).absolutePath());
        // QSaveFile writes to a temporary file and puts it in place at commit, so a short write or
        // a full disk leaves no partial file under jsonPath.
        QSaveFile file(jsonPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
            !file.flush() || !file.commit())
            throw AppError(tr("无法写入 %1: %2").arg(jsonPath, file.errorString()));
        qCDebug(lcBackup).noquote() << "BackupInterceptor jsonPath = " + jsonPath;
    });
}

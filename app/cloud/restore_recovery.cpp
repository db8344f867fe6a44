/*
 * Decides at each open of the diary whether an interrupted restore is completed or undone, by
 * comparing the token in the marker file with the one in the database. The database token is the
 * proof: it changes only if the transaction that replaced the tables committed. So the marker has
 * to be on disk before that transaction commits, and it is removed only after the pictures match
 * the outcome. The marker also records whether the restored diary has pictures, which the roll
 * forward needs.
 */
#include "cloud/restore_recovery.h"

#include "cloud/asset_swap.h"
#include "cloud/working_folders.h"
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "platform/diary_folder.h"
#include "utils/app_error.h"
#include "utils/await.h"
#include "utils/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>
#include <limits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Renames and removals in a folder reach the disk only with the folder itself.
void syncFolder(const QString &dir)
{
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// SQLite keeps application_id as a 32-bit integer in the database header, 0 unless set. It is
// written as part of the transaction, so a rollback also brings back the earlier value.
qint32 readToken(QSqlDatabase &db)
{
    QSqlQuery q(db);
    DbWorker::check(q.exec(QStringLiteral("PRAGMA application_id")), q, "read the restore mark");
    return q.next() ? q.value(0).toInt() : 0;
}

void setToken(QSqlDatabase &db, qint32 token)
{
    QSqlQuery q(db);
    DbWorker::check(q.exec(QStringLiteral("PRAGMA application_id = %1").arg(token)), q, "write the restore mark");
}

} // namespace

QString RestoreRecovery::markerPath(const QString &diaryDir)
{
    return QDir::cleanPath(diaryDir) + QLatin1Char('/') + DiaryFolder::kRestoreMarkerName;
}

void RestoreRecovery::writeMarker(const QString &diaryDir, const Marker &marker)
{
    const QString path = markerPath(diaryDir);
    QJsonObject o;
    o.insert(QStringLiteral("token"), marker.token);
    o.insert(QStringLiteral("pictures"), marker.hasPictures);
    const QByteArray text = QJsonDocument(o).toJson(QJsonDocument::Compact);
    QSaveFile file(path); // synced before it is renamed into place
    // Until commit() succeeds an earlier marker stays as it was, so a reader sees either the old
    // or the new marker and not a part of one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw AppError(QCoreApplication::translate("RestoreRecovery", "无法写入 %1: %2").arg(path, file.errorString()));
    syncFolder(QFileInfo(path).absolutePath());
}

void RestoreRecovery::removeMarker(const QString &diaryDir)
{
    // An absent marker counts as removed, so calling this twice does no harm; the folder is synced
    // in either case.
    const QString path = markerPath(diaryDir);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw AppError(QCoreApplication::translate("RestoreRecovery", "无法删除 %1").arg(path));
    syncFolder(QFileInfo(path).absolutePath());
}

std::optional<RestoreRecovery::Marker> RestoreRecovery::readMarker(const QString &diaryDir)
{
    QFile file(markerPath(diaryDir));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QCoreApplication::translate("RestoreRecovery", "无法读取 %1: %2").arg(file.fileName(), file.errorString()));
    // Text that is not valid JSON yields an empty object, so the token test below rejects a torn
    // file as well as one without a numeric token. Throwing here matters: treating the file as
    // absent would pick an outcome without evidence.
    const QJsonObject o = QJsonDocument::fromJson(file.read(4096)).object();
    if (!o.value(QStringLiteral("token")).isDouble())
        throw AppError(QCoreApplication::translate("RestoreRecovery", "恢复进度文件 %1 已损坏").arg(file.fileName()));
    return Marker{o.value(QStringLiteral("token")).toInt(), o.value(QStringLiteral("pictures")).toBool()};
}

// The token lies between 1 and one below the qint32 maximum, since bounded() excludes its upper
// end, and 0 stays free for "no restore". It must also differ from the current one: if the file
// held 7 and 7 were drawn again, a transaction that rolled back would still leave 7, and the next
// open would take the restore for committed.
qint32 RestoreRecovery::stampToken(QSqlDatabase &db)
{
    const qint32 current = readToken(db);
    qint32 token;
    do {
        token = qint32(QRandomGenerator::global()->bounded(1, std::numeric_limits<qint32>::max()));
    } while (token == current);
    setToken(db, token);
    return token;
}

// Since stampToken never hands out 0, a marker still on disk no longer matches, and
// finishInterrupted rolls the pictures back to go with the undone tables.
void RestoreRecovery::clearToken(QSqlDatabase &db) { setToken(db, 0); }

QString RestoreRecovery::finishInterrupted(const QString &diaryDir)
{
    const QString assets = QDir::cleanPath(diaryDir) + QStringLiteral("/assets");
    const AssetSwap swap(assets);
    QString note;
    if (const std::optional<Marker> marker = readMarker(diaryDir)) {
        // Read on the database worker and waited for, because the swap can't choose a direction
        // before the answer is known.
        const qint32 stamped =
            awaitFuture(AppDB::instance().worker().run([](QSqlDatabase &db) { return readToken(db); }));
        if (stamped == marker->token) {
            swap.rollForward(marker->hasPictures);
            note = QCoreApplication::translate(
                "RestoreRecovery", "上次的恢复在中途被打断，已把它完成：日记和图片都是恢复的备份");
        } else {
            swap.rollBack();
            note = QCoreApplication::translate(
                "RestoreRecovery", "上次的恢复在中途被打断，已撤销：日记和图片都和恢复前一样");
        }
        // What the swap changed directly in the diary folder must be on disk before the marker
        // goes. In the other order a power cut could lose those changes and the marker that tells
        // how to redo them.
        syncFolder(QDir::cleanPath(diaryDir));
        removeMarker(diaryDir);
        qCDebug(lcBackup).noquote() << "interrupted restore = " + QString(stamped == marker->token ? "finished" : "undone");
    } else {
        // Without a marker there is no token to compare, so the swap settles any state from the
        // folders alone.
        swap.recover();
    }
    // Only one process holds the diary, and this one has started no chain yet.
    WorkingFolders::clearAll();
    // Empty unless a marker was found; a repair by recover() alone is not reported.
    return note;
}

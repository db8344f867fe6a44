#include "cloud/interceptor/zip_interceptor.h"

#include "app_proxy/app_archive.h"
#include "app_proxy/app_path.h"
#include "cloud/fault_point.h"
#include "crypto/diary_encryption.h"
#include "crypto/sealing_follower.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool renameOver(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    return !error;
}

// Puts the finished archive at `target` in one step. Across file systems it is copied to a hidden
// file beside the target first, so the target is never half written.
void moveIntoPlace(const QString &built, const QString &target, ChainControl &control)
{
    if (renameOver(built, target))
        return;
    QTemporaryFile copy(QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!copy.open())
        throw AppError(ZipInterceptor::tr("无法写入 %1: %2").arg(target, copy.errorString()));
    QFile in(built);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(ZipInterceptor::tr("无法读取 %1: %2").arg(built, in.errorString()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (qint64 n; (n = in.read(buffer.data(), buffer.size())) > 0;) {
        control.throwIfCancelled();
        if (copy.write(buffer.constData(), n) != n)
            throw AppError(ZipInterceptor::tr("无法写入 %1: %2").arg(target, copy.errorString()));
    }
    if (in.error() != QFileDevice::NoError || !copy.flush())
        throw AppError(ZipInterceptor::tr("无法写入 %1: %2").arg(target, copy.errorString()));
    copy.setPermissions(kOwnerOnly);
    if (!renameOver(copy.fileName(), target))
        throw AppError(ZipInterceptor::tr("无法写入 %1").arg(target));
    copy.setAutoRemove(false);
}

} // namespace

QFuture<InterceptorResp> ZipInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const QString folder = item.backupInfo.backupPath;
    const QString zipPath = item.backupInfo.backupZipPath;
    const QString pictures = item.backupInfo.backupAssetsPath;
    const QString assets = item.assetPath;
    return runOffThread(control, [=] {
        qCDebug(lcBackup).noquote() << "ZipInterceptor Path = " + folder + "  zipPath = " + zipPath;
        FaultPoint::hit("zip");
        // Built in the private working folder, where a kill leaves libzip's temporary file for the
        // next open to clear; only the finished archive reaches the chosen folder.
        const QString buildDir = AppPath::getTempDir() + QStringLiteral("/build");
        if (!QDir().mkpath(buildDir))
            throw AppError(tr("无法创建文件夹 %1").arg(buildDir));
        const QString built = buildDir + QLatin1Char('/') + QFileInfo(zipPath).fileName();
        const auto progress = [control](qint64 done, qint64 total) {
            control->setProgress(done, total);
            FaultPoint::hit("zip-progress");
        };
        const auto cancelled = [control] { return control->isCancelled(); };
        const DiaryEncryption::State encryption = DiaryEncryption::state();
        if (encryption.enabled) {
            // Only the sealed archive leaves the working folder; its header carries the passphrase
            // wrap, so it opens on any machine with the passphrase. It is sealed on a second thread
            // while libzip writes, as far as the archive has settled.
            const KeyPtr key = DiaryEncryption::diaryKey();
            {
                SealingFollower sealer(built, zipPath, key, encryption.wrap, [control] {
                    control->throwIfCancelled();
                    FaultPoint::hit("seal-progress");
                });
                AppArchive::zip(folder, built, progress, cancelled, {{pictures, assets}},
                                [&sealer](qint64 bytes) { sealer.settled(bytes); });
                sealer.finish();
            }
            qCDebug(lcBackup) << "archive sealed with key" << key->id();
        } else {
            AppArchive::zip(folder, built, progress, cancelled, {{pictures, assets}});
            // A copy of the whole diary: for the owner only.
            if (!QFile::setPermissions(built, kOwnerOnly))
                throw AppError(tr("无法设置 %1 的权限").arg(built));
            moveIntoPlace(built, zipPath, *control);
        }
        QFile::remove(built);
        qCDebug(lcBackup) << "ZipInterceptor success";
    });
}

/*
 * Unpacks the chosen archive for a restore, on a pool thread. A sealed archive is first decrypted
 * to a temporary zip and that one is unpacked; a plain one is used where it lies. Both stages
 * report to the same ChainControl, each under its own label.
 */
#include "cloud/interceptor/unzip_interceptor.h"

#include "app_proxy/app_archive.h"
#include "app_proxy/app_path.h"
#include "cloud/fault_point.h"
#include "crypto/diary_encryption.h"
#include "crypto/sealed_stream.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>

QFuture<InterceptorResp> UnzipInterceptor::process(const AssetItem &item, std::shared_ptr<ChainControl> control)
{
    const QString zipPath = item.localPath;
    const QString folder = item.unzipPath;
    return runOffThread(control, [=] {
        QDir dir(folder);
        // Files left from an earlier unpacking must go, or the restore step could read some that
        // this archive does not hold.
        if (dir.exists() && !dir.removeRecursively())
            throw AppError(tr("无法清空 %1").arg(folder));
        qCDebug(lcBackup).noquote() << "unzip " + zipPath + " => " + folder;
        FaultPoint::hit("unzip");
        // A restore reads nothing else; other entries are never written.
        AppArchive::Limits limits;
        // These are the paths RestoreInterceptor builds in jsonPathIn and filesPathIn; a change of
        // layout has to be made in both places.
        limits.only = {QStringLiteral("backup/data.json"), QStringLiteral("backup/files/")};
        // A sealed archive is opened into the private working folder first; the chain's end clears it.
        QString archive = zipPath;
        if (SealedFile::isSealed(zipPath)) {
            const SealedHeader header = SealedFile::header(zipPath);
            const KeyPtr key = DiaryEncryption::keyFor(header.keyId, header.wrap,
                                                       tr("此备份已加密, 请输入它的密码"));
            archive = AppPath::getTempDir() + QStringLiteral("/opened-archive.zip");
            // setStep also resets the progress, so the bytes counted while decrypting do not show
            // up in the unpacking that follows.
            control->setStep(tr("正在解密"));
            SealedFile::open(
                zipPath, archive, *key, [control](qint64 done, qint64 total) { control->setProgress(done, total); },
                [control] {
                    // Throwing is how a cancel leaves the decryption. The unzip call below asks
                    // through a bool instead, and runOffThread turns the error it may end with
                    // into ChainCancelled.
                    control->throwIfCancelled();
                    FaultPoint::hit("open-progress");
                });
            control->setStep(tr("正在解压"));
        }
        AppArchive::unzip(
            archive, folder, [control](qint64 done, qint64 total) { control->setProgress(done, total); },
            [control] { return control->isCancelled(); }, limits);
        // The paths differ only when a decrypted copy was made, so the user's own archive is not
        // removed.
        if (archive != zipPath)
            QFile::remove(archive);
        qCDebug(lcBackup) << "unzip success";
    });
}

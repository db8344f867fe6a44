#include "cloud/asset_swap.h"

#include "cloud/chain_control.h"
#include "cloud/fault_point.h"
#include "cloud/tree_copy.h"
#include "platform/diary_folder.h"
#include "utils/app_error.h"
#include "utils/log.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool exists(const QString &path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

void removeTree(const QString &path)
{
    if (QFileInfo(path).isSymLink() || QFileInfo(path).isFile()) {
        if (!QFile::remove(path))
            throw AppError(AssetSwap::tr("无法删除 %1").arg(path));
    } else if (QFileInfo(path).isDir() && !QDir(path).removeRecursively()) {
        throw AppError(AssetSwap::tr("无法删除 %1").arg(path));
    }
}
} // namespace

AssetSwap::AssetSwap(const QString &assetsDir)
{
    m_assets = QDir::cleanPath(assetsDir);
    m_staged = m_assets + DiaryFolder::kStagedAssetsSuffix;
    m_aside = m_assets + DiaryFolder::kAsideAssetsSuffix;
}

void AssetSwap::recover() const
{
    if (exists(m_aside)) {
        if (!exists(m_assets)) {
            if (!QDir().rename(m_aside, m_assets))
                throw AppError(tr("无法放回上次恢复留下的图片文件夹 %1").arg(m_aside));
        } else {
            removeTree(m_aside);
        }
    }
    removeTree(m_staged);
}

void AssetSwap::rollForward(bool hasNew) const
{
    if (hasNew && exists(m_staged)) {
        // Cut off before the new folder was moved in: the current one (if any) is the old one.
        if (exists(m_assets)) {
            removeTree(m_aside);
            if (!QDir().rename(m_assets, m_aside))
                throw AppError(tr("无法移开原来的图片文件夹 %1").arg(m_assets));
        }
        if (!QDir().rename(m_staged, m_assets))
            throw AppError(tr("无法放入恢复的图片文件夹 %1").arg(m_assets));
    } else if (hasNew && !exists(m_assets) && exists(m_aside)) {
        // Nothing staged and nothing in place cannot come from a restore; keep the pictures there are.
        qCWarning(lcBackup).noquote() << "no restored pictures to move in; the previous ones stay";
        if (!QDir().rename(m_aside, m_assets))
            throw AppError(tr("无法放回图片文件夹 %1").arg(m_aside));
    } else if (!hasNew) {
        // The restored diary has no assets folder: whatever is in place is the old one.
        removeTree(m_staged);
        removeTree(m_assets);
    }
    removeTree(m_aside);
}

void AssetSwap::rollBack() const
{
    if (exists(m_aside)) {
        if (!exists(m_assets)) {
            if (!QDir().rename(m_aside, m_assets))
                throw AppError(tr("无法放回原来的图片文件夹 %1").arg(m_aside));
        } else {
            // Both can only come from a failure this code does not make; lose neither.
            qCWarning(lcBackup).noquote() << "the previous pictures stay in" << m_aside;
        }
    }
    removeTree(m_staged);
}

void AssetSwap::stage(const QString &filesDir, ChainControl &control)
{
    FaultPoint::hit("stage-pictures");
    removeTree(m_staged);
    m_hasNew = QFileInfo(filesDir).isDir();
    if (!m_hasNew)
        return;
    if (QDir().rename(filesDir, m_staged))
        return;
    // Another file system: copy, then the unzip folder keeps its copy until the next restore.
    TreeCopy::copy(filesDir, m_staged, control);
}

void AssetSwap::swapIn()
{
    FaultPoint::hit("swap-aside");
    if (exists(m_assets)) {
        if (!QDir().rename(m_assets, m_aside))
            throw AppError(tr("无法移开原来的图片文件夹 %1").arg(m_assets));
        m_movedAside = true;
    }
    try {
        FaultPoint::hit("swap-in");
        if (m_hasNew && !QDir().rename(m_staged, m_assets))
            throw AppError(tr("无法放入恢复的图片文件夹 %1").arg(m_assets));
    } catch (...) {
        if (m_movedAside && QDir().rename(m_aside, m_assets))
            m_movedAside = false;
        else if (m_movedAside)
            qCWarning(lcBackup).noquote() << "the previous pictures stay in" << m_aside;
        throw;
    }
}

void AssetSwap::finish() const
{
    try {
        removeTree(m_aside);
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "cannot remove the previous pictures:" << e.what();
    }
}

void AssetSwap::discard() const
{
    try {
        removeTree(m_staged);
    } catch (const std::exception &e) {
        qCWarning(lcBackup).noquote() << "cannot remove the staged pictures:" << e.what();
    }
}

#pragma once

#include <QCoreApplication>
#include <QString>

class ChainControl;

// Replaces the assets folder as a whole, in two renames beside it, so a failure at any point can
// put the old pictures back. Order of use: recover(), stage(), [database commit], swapIn(),
// finish(); discard() after any failure before swapIn() succeeded.
class AssetSwap {
    Q_DECLARE_TR_FUNCTIONS(AssetSwap)

public:
    // `assetsDir` is D/assets/ (with or without the trailing separator).
    explicit AssetSwap(const QString &assetsDir);

    // Puts back an old folder a crashed restore left aside, and drops a stale staged one.
    void recover() const;
    // After a restore whose database commit happened but whose swap was cut off: the staged
    // content (none when `hasNew` is false) becomes the assets folder, the old one goes.
    void rollForward(bool hasNew) const;
    // After a restore cut off before its commit: the old assets folder stays or comes back.
    void rollBack() const;
    // Moves (or, across file systems, copies) the new content next to the assets folder. A
    // missing `filesDir` means the restored diary has no assets folder.
    void stage(const QString &filesDir, ChainControl &control);
    // The old folder aside, the staged one in its place; on failure the old one is put back.
    void swapIn();
    // Removes the old folder once everything is committed; a failure only leaves it behind.
    void finish() const;
    // Removes the staged content after a failed or cancelled restore.
    void discard() const;

    // After stage(): whether the restored diary has an assets folder.
    bool hasNew() const { return m_hasNew; }
    QString stagedPath() const { return m_staged; }
    QString asidePath() const { return m_aside; }

private:
    QString m_assets;
    QString m_staged;
    QString m_aside;
    bool m_hasNew = false;
    bool m_movedAside = false;
};

// The diary lock's modes, with "another process" played by a FileLock of its own on the same
// file (kernel locks of two open files conflict within one process just as between two).
#include "platform/diary_lock.h"
#include "platform/file_lock.h"
#include "utils/app_error.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestDiaryLock : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString home() const { return dir->path() + QStringLiteral("/diary"); }
    QString lockPath() const { return home() + QLatin1Char('/') + DiaryLock::kFileName; }

    // Whether a process that opens the diary now would have it alone.
    bool othersCouldHaveItAlone()
    {
        FileLock other(lockPath());
        return other.tryLock(FileLock::Mode::Exclusive);
    }
    bool othersCouldShareIt()
    {
        FileLock other(lockPath());
        return other.tryLock(FileLock::Mode::Shared);
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { DiaryLock::release(); }

    void firstToOpenHasItAloneUntilShared()
    {
        DiaryLock::acquire(home());
        QVERIFY(DiaryLock::alone());
        QVERIFY(!othersCouldShareIt());
        DiaryLock::share();
        QVERIFY(!DiaryLock::alone());
        QVERIFY(othersCouldShareIt());
        QVERIFY(!othersCouldHaveItAlone());
        DiaryLock::release();
        QVERIFY(othersCouldHaveItAlone());
        QVERIFY(QFile::exists(lockPath())); // a lock file locks nothing by being there
    }

    void openingBesideAnotherIsShared()
    {
        QVERIFY(QDir().mkpath(home()));
        FileLock app(lockPath());
        QVERIFY(app.tryLock(FileLock::Mode::Shared));
        DiaryLock::acquire(home());
        QVERIFY(DiaryLock::held());
        QVERIFY(!DiaryLock::alone());
    }

    // A refused restore keeps the diary open in shared use: the process it was refused for may
    // go, and still nobody else gets the diary alone from under this one.
    void restoreBesideAnotherIsRefusedAndKeepsTheDiary()
    {
        DiaryLock::acquire(home());
        DiaryLock::share();
        auto cli = std::make_unique<FileLock>(lockPath());
        QVERIFY(cli->tryLock(FileLock::Mode::Shared));
        try {
            const DiaryLock::Restore restore = DiaryLock::exclusiveForRestore();
            QFAIL("the restore should be refused");
        } catch (const AppError &e) {
            QCOMPARE(e.fault(), Fault::InUse);
            QVERIFY2(e.message().contains("close the Tavelle app"), qPrintable(e.message()));
        }
        cli.reset();
        QVERIFY(!othersCouldHaveItAlone());
        QVERIFY(othersCouldShareIt());
    }

    void restoreHasTheDiaryAloneUntilItEnds()
    {
        DiaryLock::acquire(home());
        {
            // Started while opening still has it alone: sharing waits for the restore.
            const DiaryLock::Restore restore = DiaryLock::exclusiveForRestore();
            DiaryLock::share();
            QVERIFY(DiaryLock::alone());
            {
                const DiaryLock::Restore nested = DiaryLock::exclusiveForRestore();
            }
            QVERIFY(DiaryLock::alone());
            QVERIFY(!othersCouldShareIt());
        }
        QVERIFY(!DiaryLock::alone());
        QVERIFY(othersCouldShareIt());
        {
            const DiaryLock::Restore again = DiaryLock::exclusiveForRestore();
            QVERIFY(DiaryLock::alone());
        }
        QVERIFY(othersCouldShareIt());
    }

    // A guard that outlives its lock (the diary closed and opened again meanwhile) changes nothing.
    void restoreGuardOfAnEarlierOpenCountsForNothing()
    {
        DiaryLock::acquire(home());
        DiaryLock::share();
        auto stale = std::make_unique<DiaryLock::Restore>(DiaryLock::exclusiveForRestore());
        DiaryLock::release();
        DiaryLock::acquire(home());
        const DiaryLock::Restore current = DiaryLock::exclusiveForRestore();
        stale.reset();
        QVERIFY(DiaryLock::alone());
    }

    void withoutTheDiaryLockARestoreIsNotChecked()
    {
        QVERIFY(!DiaryLock::held());
        const DiaryLock::Restore restore = DiaryLock::exclusiveForRestore();
        QVERIFY(!DiaryLock::alone());
    }

    // A removed lock file (the settings boxes remove theirs after each use): whoever waited on the
    // old one locks the new one, so two holders never think they are alone.
    void removedLockFileIsNotLockedTwice()
    {
        const QString path = dir->filePath(QStringLiteral("box.lock"));
        FileLock first(path);
        QVERIFY(first.tryLock(FileLock::Mode::Exclusive));
        QVERIFY(FileLock::heldByAnyone(path));
        FileLock second(path);
        QVERIFY(!second.tryLock(FileLock::Mode::Exclusive)); // opened the old file, refused
        first.removeAndUnlock();
        QVERIFY(!QFile::exists(path));
        QVERIFY(second.tryLock(FileLock::Mode::Exclusive)); // on a new file at the path
        FileLock third(path);
        QVERIFY(!third.tryLock(FileLock::Mode::Exclusive));
        second.unlock();
        QVERIFY(!FileLock::heldByAnyone(path));
    }
};

QTEST_GUILESS_MAIN(TestDiaryLock)
#include "test_diary_lock.moc"

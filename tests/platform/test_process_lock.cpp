/*
 * Tries tryLockForProcess on lock files left in different states. A row gives the file's content,
 * its age in seconds and whether the lock must be obtained; the test body builds that file, sets
 * back its modification time and then tries the lock. A live owner is played by a second QLockFile
 * in this same process, so no child process is needed.
 */
#include "platform/process_lock.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// Lock files left behind by a killed process must not lock the diary for good; a live owner's must.
class TestProcessLock : public QObject {
    Q_OBJECT
private slots:
    void leftLockFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // what the file holds; "self" = this live process, "dead" = a process that is gone
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("taken");
        QTest::newRow("empty, old: killed between create and write") << QByteArray() << 60 << true;
        QTest::newRow("garbage, old") << QByteArray("\x01\x02") << 60 << true;
        QTest::newRow("empty, just made: an owner still writing") << QByteArray() << 0 << false;
        QTest::newRow("names a dead process") << QByteArray("dead") << 0 << true;
        QTest::newRow("names this live process, old") << QByteArray("self") << 3600 << false;
    }
    void leftLockFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, ageSeconds);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.lock"));
        std::unique_ptr<QLockFile> owner;
        if (content == "self") {
            owner = std::make_unique<QLockFile>(path);
            QVERIFY(owner->tryLock(0));
        } else {
            // QLockFile keeps the pid, the application name and the host name on lines of their
            // own. The pid here is above the largest one Linux hands out (4194304), and the host
            // is this machine, where a pid can be looked up.
            if (content == "dead")
                content = "999999999\nghost\n" + QSysInfo::machineHostName().toUtf8() + "\n";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The age is set last, since writing the content renews the modification time.
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        touched.close();

        QLockFile lock(path);
        QCOMPARE(tryLockForProcess(lock), taken);
        if (!taken)
            QCOMPARE(lock.error(), QLockFile::LockFailedError);
        else
            QVERIFY(lock.isLocked());
    }
};

QTEST_GUILESS_MAIN(TestProcessLock)
#include "test_process_lock.moc"

// Several holders of one box (the app and command-line runs, or two Boxes in one process): each
// change is made under the box's lock after reading what the others wrote, so no change is lost,
// whoever compacts the file, and a reader never takes another writer's unfinished frame for damage.
#include "dao/box/box.h"
#include "dao/box/box_file.h"
#include "dao/box/box_frame.h"
#include "utils/app_error.h"
#include "support/fixture_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {
const char *const kWrite = "--write";           // child: write child0..child<N-1>, overwriting "turn" each time
const char *const kHold = "--hold";             // child: take the box's lock and keep it until killed
const char *const kSlowWrite = "--slow-write";  // child: append one frame in two halves, pausing between

constexpr int kChildKeys = 150;

std::unique_ptr<Box> openIn(const QString &dir) { return Box::open(dir, "setting", std::make_shared<TypeRegistry>()); }

void say(const char *word)
{
    std::puts(word);
    std::fflush(stdout);
}

// Child modes: exit 0 when done, 2 with the error on standard output otherwise.
int runChild(const QString &mode, const QString &dir)
{
    try {
        if (mode == QLatin1String(kWrite)) {
            auto box = openIn(dir);
            say("started");
            for (int i = 0; i < kChildKeys; ++i) {
                box->put(QStringLiteral("child%1").arg(i), BoxValue::integer(i));
                box->put("turn", BoxValue::text(QStringLiteral("child %1").arg(i))); // dead frames: compactions
            }
            return 0;
        }
        BoxFile file(dir, "setting");
        const BoxFile::Locked locked = file.lock();
        if (mode == QLatin1String(kSlowWrite)) {
            const QByteArray frame =
                box_frame::encode(BoxFrame{QStringLiteral("slow"), BoxValue::boolean(true)}, TypeRegistry());
            file.append(frame.left(5));
            say("half");
            QThread::msleep(300);
            file.append(frame.mid(5));
            return 0;
        }
        say("holding");
        for (;;)
            QThread::sleep(60);
    } catch (const AppError &e) {
        std::puts(e.message().toUtf8().constData());
        return 2;
    }
}
} // namespace

class TestBoxLock : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;

    std::unique_ptr<Box> openBox() { return openIn(dir->path()); }
    QString boxPath() const { return dir->path() + "/setting" + BoxFile::kExtension; }
    QString lockPath() const { return dir->path() + "/setting" + BoxFile::kLockExtension; }
    QStringList damagedCopies() const { return QDir(dir->path()).entryList({"setting.box.damaged-*"}, QDir::Files); }

    // Runs this test binary in a child mode on the test's folder and waits for its first line.
    void startChild(QProcess &p, const char *mode, const QByteArray &firstLine)
    {
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), dir->path()});
        QVERIFY(p.waitForStarted());
        QVERIFY(p.waitForReadyRead(60000));
        QCOMPARE(p.readLine().trimmed(), firstLine);
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    // The lock lives only as long as one operation: nothing of it stays beside an idle box.
    void noLockFileBetweenOperations()
    {
        auto box = openBox();
        QVERIFY(!QFile::exists(lockPath()));
        box->put("a", BoxValue::integer(1));
        QVERIFY(!QFile::exists(lockPath()));
        auto second = openBox(); // a second holder is no longer refused
        QCOMPARE(second->getInteger("a", 0), qint64(1));
    }

    // Interleaved changes from two holders: each sees the other's, also after a compaction by
    // either one had put a new file in place under the other.
    void twoHoldersSeeEachOthersChanges_data()
    {
        QTest::addColumn<int>("firstOverwrites");  // rewrites of one key by the first holder between the
        QTest::addColumn<int>("secondOverwrites"); // second's changes; over 60 dead frames compacts
        QTest::newRow("appends only") << 1 << 1;
        QTest::newRow("the first compacts while the second writes") << 70 << 1;
        QTest::newRow("both compact") << 70 << 70;
    }
    void twoHoldersSeeEachOthersChanges()
    {
        QFETCH(int, firstOverwrites);
        QFETCH(int, secondOverwrites);
        auto first = openBox();
        auto second = openBox();
        first->put("gone", BoxValue::text("soon"));
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < firstOverwrites; ++i)
                first->put("first", BoxValue::integer(round * 1000 + i));
            for (int i = 0; i < secondOverwrites; ++i)
                second->put("second", BoxValue::integer(round * 1000 + i));
            first->put(QStringLiteral("f%1").arg(round), BoxValue::boolean(true));
            second->put(QStringLiteral("s%1").arg(round), BoxValue::boolean(true));
        }
        second->remove("gone");
        const QStringList expected{"f0", "f1", "f2", "first", "s0", "s1", "s2", "second"};
        QCOMPARE(first->keys(), expected);
        QCOMPARE(second->keys(), expected);
        QCOMPARE(first->getInteger("second", -1), qint64(2000 + secondOverwrites - 1));
        QCOMPARE(second->getInteger("first", -1), qint64(2000 + firstOverwrites - 1));
        QVERIFY(!first->containsKey("gone"));
        QCOMPARE(openBox()->keys(), expected);
        if (firstOverwrites > 60) // it did compact: far fewer frames than it wrote
            QVERIFY(first->frameCount() < 3 * firstOverwrites);
    }

    // Real processes writing at the same time, each compacting now and then: nothing is lost.
    void writerInAnotherProcessLosesNothing()
    {
        auto box = openBox();
        QProcess child;
        startChild(child, kWrite, "started");
        int written = 0;
        while (written < 100 || child.state() != QProcess::NotRunning) {
            box->put(QStringLiteral("parent%1").arg(written), BoxValue::integer(written));
            box->put("turn", BoxValue::text(QStringLiteral("parent %1").arg(written)));
            ++written;
            child.waitForFinished(0);
        }
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());

        const auto fresh = openBox();
        for (const Box *reader : {box.get(), fresh.get()}) {
            for (int i = 0; i < kChildKeys; ++i)
                QCOMPARE(reader->getInteger(QStringLiteral("child%1").arg(i), -1), qint64(i));
            for (int i = 0; i < written; ++i)
                QCOMPARE(reader->getInteger(QStringLiteral("parent%1").arg(i), -1), qint64(i));
            QCOMPARE(reader->length(), kChildKeys + written + 1);
        }
        QVERIFY(damagedCopies().isEmpty());
    }

    // A frame another process is still writing is waited for, not cut off as a damaged end.
    void readerWaitsForAFrameBeingWritten()
    {
        auto box = openBox();
        box->put("before", BoxValue::integer(1));
        QProcess child;
        startChild(child, kSlowWrite, "half");
        QVERIFY(box->getBool("slow", false));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QVERIFY(!box->repair());
        QVERIFY(damagedCopies().isEmpty());
        QCOMPARE(openBox()->keys(), QStringList({"before", "slow"}));
    }

    // A holder stuck in an operation keeps a change out (after a short wait, naming the lock, with
    // nothing changed); once it is killed, the lock file it left behind locks nothing.
    void lockOfALiveHolderRefusesAndOfAKilledOneNothing()
    {
        auto box = openBox();
        box->put("kept", BoxValue::integer(1));
        const QByteArray before = readFile(boxPath());
        QProcess child;
        startChild(child, kHold, "holding");
        try {
            box->put("refused", BoxValue::integer(2));
            QFAIL("the change should be refused");
        } catch (const AppError &e) {
            QCOMPARE(e.fault(), Fault::InUse);
            QVERIFY2(e.message().contains("in use by another Tavelle process: " + lockPath()), qPrintable(e.message()));
        }
        QVERIFY(!box->containsKey("refused"));
        QCOMPARE(readFile(boxPath()), before);

        child.kill();
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(QFile::exists(lockPath()));
        box->put("after", BoxValue::boolean(true));
        QCOMPARE(openBox()->keys(), QStringList({"after", "kept"}));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && (qstrcmp(argv[1], kWrite) == 0 || qstrcmp(argv[1], kHold) == 0 || qstrcmp(argv[1], kSlowWrite) == 0))
        return runChild(QString::fromLatin1(argv[1]), QString::fromLocal8Bit(argv[2]));
    TestBoxLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_box_lock.moc"

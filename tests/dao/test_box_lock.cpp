#include "dao/box/box.h"
#include "dao/box/box_file.h"
#include "utils/app_error.h"
#include "support/fixture_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {
const char *const kTryOpen = "--try-open"; // child: open the box, write a key, report, exit
const char *const kHold = "--hold";        // child: open the box and keep it until killed

// Child modes: exit 0 after a successful open, 2 with the error on standard output otherwise.
int runChild(const QString &mode, const QString &dir)
{
    try {
        auto box = Box::open(dir, "setting", std::make_shared<TypeRegistry>());
        if (mode == QLatin1String(kTryOpen)) {
            box->put("child", BoxValue::boolean(true));
            return 0;
        }
        std::puts("holding");
        std::fflush(stdout);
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

    std::unique_ptr<Box> openBox() { return Box::open(dir->path(), "setting", std::make_shared<TypeRegistry>()); }
    QString boxPath() const { return dir->path() + "/setting" + BoxFile::kExtension; }
    QString lockPath() const { return dir->path() + "/setting" + BoxFile::kLockExtension; }

    // Runs this test binary in a child mode on the test's folder.
    void startChild(QProcess &p, const char *mode)
    {
        p.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), dir->path()});
        QVERIFY(p.waitForStarted());
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void lockFileSitsBesideTheBoxWhileOpen()
    {
        auto box = openBox();
        QVERIFY(QFile::exists(lockPath()));
        box.reset();
        QVERIFY(!QFile::exists(lockPath()));
    }

    void secondOpenInTheSameProcessIsRefused()
    {
        auto box = openBox();
        box->put("a", BoxValue::integer(1));
        try {
            openBox();
            QFAIL("second open should fail");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains("in use by another Tavelle process"), qPrintable(e.message()));
            QVERIFY(e.message().contains(dir->path()));
        }
        box->put("b", BoxValue::integer(2)); // the first holder is unaffected
        QCOMPARE(box->keys(), QStringList({"a", "b"}));
    }

    void anotherProcessIsRefusedAndChangesNothing()
    {
        auto box = openBox();
        box->put("a", BoxValue::integer(1));
        const QByteArray before = readFile(boxPath());

        QProcess child;
        startChild(child, kTryOpen);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 2);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.contains("settings store is in use by another Tavelle process: " + lockPath()), qPrintable(out));
        QCOMPARE(readFile(boxPath()), before);
        QVERIFY(QFile::exists(lockPath()));

        box.reset(); // released: now the other process may open
        QProcess second;
        startChild(second, kTryOpen);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(openBox()->getBool("child", false));
    }

    void lockOfAProcessThatDiedIsTakenOver()
    {
        QProcess child;
        startChild(child, kHold);
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("holding"));
        QVERIFY_THROWS_EXCEPTION(AppError, openBox());

        child.kill(); // no chance to clean up: the lock file stays behind
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(QFile::exists(lockPath()));
        auto box = openBox();
        box->put("after", BoxValue::boolean(true));
        QVERIFY(box->getBool("after", false));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && (qstrcmp(argv[1], kTryOpen) == 0 || qstrcmp(argv[1], kHold) == 0)) {
        QCoreApplication app(argc, argv);
        return runChild(QString::fromLatin1(argv[1]), QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestBoxLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_box_lock.moc"

/*
 * Saves a window's geometry to a settings file, restores it into a second window and compares the
 * two. restore() must return false when there is no usable record, and the window then has to show
 * at its default size and centred. The numbers hold for the one 1920×1080 screen that main()
 * describes to Qt's offscreen platform before the application object exists.
 */
#include "window_geometry.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Size, place and maximised state between starts, on one 1920×1080 offscreen screen.
class TestWindowGeometry : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("window.conf")); }
    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static void expectDefault(QMainWindow &window)
    {
        QCOMPARE(window.size(), QSize(1400, 800));
        // A window of 1400×800 centred on 1920×1080 has its top left corner at 260,140 and its
        // centre at 959,539, the same as the screen's, so the offset is 0,0 before any frame is
        // counted.
        const QPoint off = window.geometry().center() - area().center();
        // Centred up to the frame's margins.
        QVERIFY2(qAbs(off.x()) <= 20 && qAbs(off.y()) <= 40,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
    }

private slots:
    // Runs before each test and each data row, so no record is carried from one to the next.
    void init() { QFile::remove(file()); }

    void firstStartIs1400By800Centred()
    {
        QCOMPARE(area().size(), QSize(1920, 1080));
        QMainWindow window;
        QVERIFY(!WindowGeometry::restore(window, file()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        expectDefault(window);
    }

    void sizeAndPlaceComeBack()
    {
        const QRect placed(130, 90, 1100, 700);
        {
            QMainWindow window;
            window.setGeometry(placed);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_COMPARE(window.geometry(), placed);
            WindowGeometry::save(window, file());
        }
        QMainWindow again;
        QVERIFY(WindowGeometry::restore(again, file()));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QTRY_COMPARE(again.geometry(), placed);
    }

    void maximisedComesBackMaximisedWithItsNormalSize()
    {
        const QRect placed(200, 150, 1000, 640);
        {
            QMainWindow window;
            // Set before maximising, so that the window has a normal geometry to go back to;
            // showNormal() on the restored window must bring back its size.
            window.setGeometry(placed);
            window.showMaximized();
            QTRY_VERIFY(window.isMaximized());
            WindowGeometry::save(window, file());
        }
        QMainWindow again;
        QVERIFY(WindowGeometry::restore(again, file()));
        again.show();
        QTRY_VERIFY(again.isMaximized());
        again.showNormal();
        QTRY_COMPARE(again.geometry().size(), placed.size());
    }

    // A place on no screen (the screen it was on is gone) or a damaged record gives the default.
    void placeOnNoScreenOrDamagedRecordFallsBack_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("screen gone") << false;
        QTest::newRow("damaged record") << true;
    }
    void placeOnNoScreenOrDamagedRecordFallsBack()
    {
        QFETCH(bool, damaged);
        {
            QMainWindow window;
            window.setGeometry(QRect(2500, 300, 900, 600)); // where a second screen was
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            WindowGeometry::save(window, file());
        }
        if (damaged) {
            QSettings settings(file(), QSettings::IniFormat);
            // This frame lies wholly on the screen, so the row cannot fall back for the place; the
            // unreadable geometry bytes have to be the reason.
            settings.setValue(QStringLiteral("MainWindow/frame"), QRect(100, 100, 900, 600));
            settings.setValue(QStringLiteral("MainWindow/geometry"), QByteArray("not a geometry"));
        }
        QMainWindow again;
        QVERIFY(!WindowGeometry::restore(again, file()));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        expectDefault(again);
    }
};

int main(int argc, char *argv[])
{
    // One large screen, whatever the machine has.
    QTemporaryDir config;
    const QString json = config.filePath(QStringLiteral("screens.json"));
    QFile f(json);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1920, "height": 1080,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    // The platform plugin reads this variable while QApplication is being constructed, so it must
    // be set, and the file closed and complete, before that. The temporary folder is declared
    // first and therefore outlives the application.
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(json).toUtf8());
    QApplication app(argc, argv);
    TestWindowGeometry test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_geometry.moc"

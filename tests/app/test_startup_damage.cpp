// Start-up over damaged files: the user is told which file and what was done, and no damaged
// file is ever overwritten or deleted.
#include "app_main.h"
#include "dao/app_db.h"
#include "dao/box/box_frame.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "my_app.h"
#include "platform/platform.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/await.h"

#include <QDir>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTest>

// Start-up would speak to the user through three presenters. initTestCase() replaces them once, so
// their texts land in failures, questions and notices, which init() empties before each test.
// Tests damage files under the documents folder and then start the app over them.
class TestStartupDamage : public QObject {
    Q_OBJECT
    std::unique_ptr<QMainWindow> window;
    QStringList failures;
    QStringList questions;
    QStringList notices;
    // The answer given to the question about a damaged database. It is read when the question
    // comes, so a test sets it before start().
    bool agree = false;

    QString docs() const { return Platform::instance().documentsDir(); }
    QString dbPath() const { return docs() + QStringLiteral("/databases/note.db"); }
    QStringList asideCopies() const
    {
        return QDir(docs() + QStringLiteral("/databases")).entryList({QStringLiteral("note.db.damaged-*")});
    }

    // Makes a new window for each start and returns the exit value: 0 when the app is up, 1 when
    // it gave up. To start again within a test, destroy the window first and then stop the app, as
    // cleanup() does.
    int start()
    {
        window = std::make_unique<QMainWindow>();
        return AppMain::start(*window);
    }

private slots:
    void initTestCase()
    {
        AppMain::setFailurePresenter([this](QMainWindow &, const QString &text) { failures << text; });
        AppMain::setDamageChooser([this](QMainWindow &, const QString &text) {
            questions << text;
            return agree;
        });
        AppMain::setNoticePresenter([this](QMainWindow &, const QString &text) { notices << text; });
    }
    void init()
    {
        FakePlatform::install();
        failures.clear();
        questions.clear();
        notices.clear();
    }
    void cleanup()
    {
        window.reset();
        AppMain::stop();
    }

    void damagedDatabaseIsMovedAsideOnlyWhenTheUserAgrees_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("agree");
        QTest::newRow("not a database, quit") << "garbage" << false;
        QTest::newRow("not a database, fresh diary") << "garbage" << true;
        QTest::newRow("truncated, fresh diary") << "truncated" << true;
        QTest::newRow("a folder, quit") << "folder" << false;
        QTest::newRow("a folder, fresh diary") << "folder" << true;
    }
    void damagedDatabaseIsMovedAsideOnlyWhenTheUserAgrees()
    {
        QFETCH(QString, damage);
        QFETCH(bool, agree);
        // The fetched value hides the member of the same name, and the chooser reads the member.
        this->agree = agree;
        QByteArray before;
        if (damage == QLatin1String("folder")) {
            // Makes a folder at the very path of the database file, so there is no file to read.
            QVERIFY(QDir().mkpath(dbPath()));
        } else if (damage == QLatin1String("garbage")) {
            before = QByteArray(4096, 'g');
            writeFile(dbPath(), before);
        } else {
            QCOMPARE(start(), 0);
            // Fills the database with 50 notes of 3000 characters, 150,000 in all, so that the
            // file is large enough to lose real content when it is cut. The ids differ by one, as
            // each note needs its own.
            for (int i = 0; i < 50; ++i) {
                Note n;
                n.id = n.time = 1700000000000 + i;
                n.content = QString(3000, QChar(u'文'));
                awaitFuture(AppDB::instance().noteDao().insert(n));
            }
            window.reset();
            QVERIFY(AppMain::stop());
            // Only read once the app has stopped, so the file is no longer in use. The first third
            // is kept: of 300,000 bytes, 100,000 would remain.
            before = readFile(dbPath()).left(QFileInfo(dbPath()).size() / 3);
            writeFile(dbPath(), before);
        }

        // Refusing ends the start with 1, yet it is not reported as a failure: the question is all
        // the user sees.
        QCOMPARE(start(), agree ? 0 : 1);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().contains(dbPath()), qPrintable(questions.first()));
        QVERIFY(failures.isEmpty());
        if (!agree) {
            QVERIFY(asideCopies().isEmpty());
            if (damage == QLatin1String("folder"))
                QVERIFY(QFileInfo(dbPath()).isDir());
            else
                QCOMPARE(readFile(dbPath()), before);
            return;
        }
        // The damaged file is kept, byte for byte, under a time-stamped name; the diary is new.
        const QStringList copies = asideCopies();
        // The pattern allows nothing after the time stamp, so exactly one file may have the plain
        // name. Names come sorted, which puts it ahead of longer names that begin with it, and
        // first() below picks it.
        QCOMPARE(copies.filter(QRegularExpression(QStringLiteral("^note\\.db\\.damaged-\\d{8}-\\d{6}$"))).size(), 1);
        const QString aside = docs() + QStringLiteral("/databases/") + copies.first();
        if (damage == QLatin1String("folder"))
            QVERIFY(QFileInfo(aside).isDir());
        else
            QCOMPARE(readFile(aside), before);
        QVERIFY(qobject_cast<MyApp *>(window->centralWidget()));
        // The notice names the full path of the kept copy, so the user can find it.
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(aside), qPrintable(notices.first()));
    }

    void damagedSettingsAreReportedAndKept()
    {
        QCOMPARE(start(), 0);
        // Two writes, so the file holds a later entry behind the one that is damaged below. The
        // value 1 has to survive.
        DevaDiru::instance().putDayGoal(450);
        DevaDiru::instance().putSettingExpand(1);
        window.reset();
        AppMain::stop();
        // A flipped byte inside the first frame: not a torn write at the end.
        const QString box = docs() + QStringLiteral("/setting.box");
        QByteArray bytes = readFile(box);
        QVERIFY(bytes.size() > 40);
        const QByteArray original = bytes;
        // Changes one byte and keeps the length. The size check above makes sure that plenty of
        // data follows it.
        bytes[10] = char(bytes[10] ^ 0x5a);
        writeFile(box, bytes);

        QCOMPARE(start(), 0);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("setting.box")), qPrintable(notices.first()));
        QCOMPARE(QDir(docs()).entryList({QStringLiteral("setting.box.damaged-*")}).size(), 1);
        QCOMPARE(DevaDiru::instance().getSettingExpand(), 1); // the last frame, still read
        // The copy is compared with the damaged bytes, not with the original ones: it has to be
        // the file as it was found.
        QCOMPARE(readFile(docs() + QStringLiteral("/") +
                          QDir(docs()).entryList({QStringLiteral("setting.box.damaged-*")}).first()),
                 bytes);
        Q_UNUSED(original);
    }

    void unreadablePicturesFolderIsReported()
    {
        // A file where the pictures folder belongs: nothing can be read from it.
        writeFile(docs() + QStringLiteral("/assets/image"), "not a folder");
        // Pictures that cannot be read do not stop the app, unlike a refused database: the start
        // returns 0 and leaves one notice. The file in the way stays untouched.
        QCOMPARE(start(), 0);
        QCOMPARE(notices.size(), 1);
        QVERIFY(notices.first().contains(QStringLiteral("image")));
        QCOMPARE(readFile(docs() + QStringLiteral("/assets/image")), QByteArray("not a folder"));
    }
};

QTEST_MAIN(TestStartupDamage)
#include "test_startup_damage.moc"

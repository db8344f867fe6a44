// The cloud page with its local card, clicked as a user would, over a real diary.
#include "app_proxy/app_path.h"
#include "cloud/backup_service.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "gui/snake_util.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "utils/await.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_dialog_util.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_local_item_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/cloud_widget.h"

#include <QDateTime>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

namespace {
// Collects the text of the labels below a widget at any depth. findChildren also returns hidden
// ones, so an empty or invisible label still takes a place in the list.
QStringList labels(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out << l->text();
    return out;
}

// Screenshots for review when TAVELLE_SHOTS names a folder.
void shot(QWidget *w, const QString &name)
{
    // An unset variable reads as an empty string, so an ordinary run saves nothing. The grab is of
    // the whole top-level window, whichever widget is passed in.
    const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->window()->grab().save(dir + QLatin1Char('/') + name);
}
} // namespace

// Drives the page through its real buttons while FakePlatform stands in for the choosers, the
// clock and the opening of links. A test queues its answers in the scripted lists first, then
// opens the page and clicks, since the choosers take their answer during the click. After that it
// polls the service and the message until the work has ended.
class TestCloudPage : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // The folder that backups go to. It is replaced at the next init, which deletes the old one
    // with its contents.
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<CloudWidget> page;

    // The local card sits in the first cell. The cast gives null for another card type, so this
    // helper and manager() both depend on the order of the cells.
    CloudLocalItemWidget *localCard() const
    {
        return qobject_cast<CloudLocalItemWidget *>(page->cells().at(0)->card());
    }
    // The service behind the local card. Its isRunning() tells the tests when a backup or restore
    // is over.
    BackupService *manager() const { return page->cells().at(0)->service(); }
    QString message() const { return SnakeUtil::currentMessage(page.get()); }

    void openPage()
    {
        // Built here rather than in init, so a test can put files and notes in the diary before
        // the page exists.
        page = std::make_unique<CloudWidget>();
        page->resize(1180, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

private slots:
    // Runs before each test and again before each data row, so no row sees notes or files of the
    // one before. The home folder has to be set before the diary opens in it.
    void init()
    {
        platform = &FakePlatform::install();
        DevaDiru::instance().setHome(platform->documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        out = std::make_unique<QTemporaryDir>();
        // Confirms without asking, so no test waits on a dialog. A test that needs a refusal
        // replaces this after init.
        CloudDialogUtil::confirmAnswer = [] { return true; };
    }
    void cleanup()
    {
        // The scheme is global. Cleanup also runs after a failed test, so one that stops in the
        // dark look does not hand it to the next.
        Theme::setScheme(Theme::Scheme::Light);
        // The page goes before the database closes, as its widgets and services work on the open
        // diary.
        page.reset();
        CloudDialogUtil::confirmAnswer = {};
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void pageShowsTitleAndBothCards()
    {
        openPage();
        QVERIFY(labels(page.get()).contains(QStringLiteral("云中心")));
        QCOMPARE(page->cells().size(), 2);
        // The third, empty text belongs to a label that exists before any work has begun.
        QCOMPARE(labels(localCard()), QStringList({"本地备份", "压缩包备份/还原", ""}));
        auto *webdav = qobject_cast<CloudWebdavItemWidget *>(page->cells().at(1)->card());
        QVERIFY(webdav);
        QCOMPARE(webdav->loginButton()->text(), QStringLiteral("登录WebDav"));
        QCOMPARE(localCard()->backupButton()->text(), QStringLiteral("备份"));
        QCOMPARE(localCard()->restoreButton()->text(), QStringLiteral("恢复"));
        QVERIFY(!localCard()->progressRow()->isVisible());
        // Cells side by side, 20 apart, at most 375 × 258.
        const QRect a = page->cells().at(0)->geometry();
        const QRect b = page->cells().at(1)->geometry();
        // The lower bound catches a cell squeezed by the layout: in a window 1180 wide two cells
        // have room to come near their full 375.
        QVERIFY(a.width() <= 375 && a.width() > 300);
        // At least the 375:258 shape, and as high as the card needs.
        QVERIFY(a.height() >= a.width() * 258 / 375);
        QVERIFY(a.height() >= page->cells().at(0)->sizeHint().height());
        QCOMPARE(b.height(), a.height());
        // QRect::right() is left + width - 1, hence the extra 1. A cell at 0 with width 375 has
        // right 374, so the next one starts at 395: 395 - 374 - 1 = 20.
        QCOMPARE(b.left() - a.right() - 1, 20);
        QCOMPARE(page->palette().color(QPalette::Window), QColor(0xFFF7F7F7));
        shot(page.get(), QStringLiteral("cloud_page.png"));
    }

    // Each part takes the other look's colour when the look changes while the page is open, and
    // its own again when it changes back.
    void partsFollowTheLook_data()
    {
        QTest::addColumn<QString>("part"); // object name; empty for the page itself
        // Says where the colour is looked for: "window" and "text" read the palette, "sheet"
        // searches the style sheet, and "drawn" falls through to a search of the painted pixels.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("roleValue"); // Theme::Role
        QTest::newRow("page background") << QString() << "window" << int(Theme::Role::Page);
        QTest::newRow("card subtitle") << "cardDesc" << "text" << int(Theme::Role::TextHint);
        QTest::newRow("encryption state") << "encryptionState" << "text" << int(Theme::Role::TextHint);
        QTest::newRow("auto sync box") << "autoSync" << "text" << int(Theme::Role::TextHint);
        QTest::newRow("sync button") << "sync" << "sheet" << int(Theme::Role::Primary);
        QTest::newRow("card face") << "encryptionCard" << "drawn" << int(Theme::Role::Surface);
        QTest::newRow("card icon") << "cardIcon" << "drawn" << int(Theme::Role::TextMuted);
    }
    void partsFollowTheLook()
    {
        QFETCH(QString, part);
        QFETCH(QString, how);
        QFETCH(int, roleValue);
        const auto role = Theme::Role(roleValue);
        openPage();
        // The parts are found by object name, so renaming one in the widget breaks its row here.
        QWidget *w = part.isEmpty() ? page.get() : page->findChild<QWidget *>(part);
        QVERIFY(w);
        // Takes the wanted colour from the scheme passed in, not from the one in force, so the
        // same check can also show that the other look's colour is absent.
        const auto shown = [&](Theme::Scheme scheme) {
            const QColor want = Theme::color(role, scheme);
            if (how == QLatin1String("window"))
                return w->palette().color(QPalette::Window) == want;
            if (how == QLatin1String("text"))
                return w->palette().color(QPalette::WindowText) == want;
            // QColor::name() gives lower-case #rrggbb while a sheet may be written in capitals, so
            // case is ignored.
            if (how == QLatin1String("sheet"))
                return w->styleSheet().contains(want.name(), Qt::CaseInsensitive);
            // For parts that paint themselves. RGB32 has no alpha, so pixels compare as opaque
            // colours, and a single exact match is enough; blended edge pixels do not count.
            const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == want)
                        return true;
            return false;
        };
        QVERIFY(shown(Theme::Scheme::Light));
        // The opposite check matters: if both looks had the same colour for a role, the row would
        // pass without showing that anything changed.
        QVERIFY(!shown(Theme::Scheme::Dark));
        Theme::setScheme(Theme::Scheme::Dark);
        QVERIFY(shown(Theme::Scheme::Dark));
        QVERIFY(!shown(Theme::Scheme::Light));
        Theme::setScheme(Theme::Scheme::Light);
        QVERIFY(shown(Theme::Scheme::Light));
    }

    void backupWritesTheArchiveNamedByTheMinute()
    {
        // Twelve files of 2 << 20 bytes, 24 MiB together, give the backup enough work to be seen
        // running. Each file is filled with its own number.
        for (int i = 0; i < 12; ++i)
            writeFile(AppPath::getAssetsDir() + QStringLiteral("image/p%1.bin").arg(i), QByteArray(2 << 20, char(i)));
        awaitFuture(AppDB::instance().noteDao().insert(Note()));
        // 09:05:30 must become 09-05 in the name: padded with zeros, seconds dropped. Building it
        // in local time keeps the result the same in any time zone.
        platform->fixedNow = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 30), Qt::LocalTime).toMSecsSinceEpoch();
        platform->scriptedFolders << out->path();
        openPage();
        localCard()->backupButton()->click();
        // Checked straight after the click, with no event loop in between, so the running state
        // and the locked buttons must be set during the click itself.
        QVERIFY(manager()->isRunning());
        QVERIFY(!localCard()->backupButton()->isEnabled());
        QVERIFY(!localCard()->restoreButton()->isEnabled());
        QVERIFY(localCard()->progressRow()->isVisible());
        // Caught while a step with a byte count runs, for the screenshot; a fast machine may miss it.
        (void)QTest::qWaitFor([&] { return localCard()->progressRow()->stepText().contains(QLatin1Char('/')); }, 20000);
        shot(page.get(), QStringLiteral("cloud_backup_running.png"));
        QVERIFY(QTest::qWaitFor([&] { return !manager()->isRunning(); }, 60000));
        QCOMPARE(QDir(out->path()).entryList(QDir::Files), QStringList{"2024-03-05-09-05-backup.zip"});
        // The buttons are waited for separately, because the card may hear of the end a little
        // after the service stops running.
        QTRY_VERIFY(localCard()->backupButton()->isEnabled());
        QVERIFY(!localCard()->progressRow()->isVisible());
        // Said with the file's name, and its folder one press away.
        QTRY_COMPARE(message(), QStringLiteral("备份成功: 2024-03-05-09-05-backup.zip"));
        auto *open = page->findChild<QPushButton *>(QStringLiteral("snakeAction"));
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->text(), QStringLiteral("打开文件夹"));
        shot(page.get(), QStringLiteral("cloud_backup_done.png"));
        open->click();
        // Pressing the action opens the folder, not the archive, and also takes the message away.
        QCOMPARE(platform->openedUrls, QList<QUrl>{QUrl::fromLocalFile(out->path())});
        QCOMPARE(message(), QString());
    }

    // The choosers open in Documents, then in the folder last used, never in the diary's own
    // data folder; the restore chooser lists only archives and data files.
    void choosersStartInDocumentsThenTheLastFolder()
    {
        openPage();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!documents.isEmpty());
        // With nothing scripted the chooser counts as cancelled. It still records its start
        // folder, the first "documents" below, and leaves the remembered folder alone.
        localCard()->restoreButton()->click(); // cancelled
        platform->scriptedFolders << out->path();
        // Starts in Documents again, the second entry, and then remembers the chosen folder, which
        // the next restore click shows as the third.
        localCard()->backupButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!manager()->isRunning(), 60000);
        localCard()->restoreButton()->click();
        QCOMPARE(platform->chooserStartDirs, QStringList({documents, documents, out->path()}));
        // Two entries for two restore clicks: the folder chooser of the backup adds no filter.
        QCOMPARE(platform->chooserFilters, QStringList(2, QStringLiteral("备份文件 (*.zip *.json)")));
        for (const QString &dir : std::as_const(platform->chooserStartDirs))
            QVERIFY(!QDir::cleanPath(dir).startsWith(QDir::cleanPath(AppPath::getDocumentDir())));

        // A restore file chosen elsewhere moves the start there; a folder that is gone falls back.
        QTemporaryDir elsewhere;
        // A .tar is refused as a restore file, yet its folder is remembered. The first click takes
        // this file; the second finds the list empty and serves to show the start folder.
        platform->scriptedFiles << QStringList{elsewhere.path() + QStringLiteral("/x.tar")};
        localCard()->restoreButton()->click();
        localCard()->restoreButton()->click();
        QCOMPARE(platform->chooserStartDirs.last(), elsewhere.path());
        elsewhere.remove();
        localCard()->restoreButton()->click();
        QCOMPARE(platform->chooserStartDirs.last(), documents);
    }

    void cancelledFolderChooserDoesNothing()
    {
        openPage();
        localCard()->backupButton()->click();
        QVERIFY(!manager()->isRunning());
        QCOMPARE(message(), QString());
    }

    void cancelButtonStopsTheBackup()
    {
        for (int i = 0; i < 12; ++i)
            writeFile(AppPath::getAssetsDir() + QStringLiteral("image/p%1.bin").arg(i), QByteArray(2 << 20, char(i)));
        platform->scriptedFolders << out->path();
        openPage();
        localCard()->backupButton()->click();
        localCard()->progressRow()->cancelButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !manager()->isRunning(); }, 60000));
        QTRY_COMPARE(message(), QStringLiteral("已取消备份"));
        // Hidden files are listed too, so a half-written archive under a dot name would also fail
        // this.
        QCOMPARE(QDir(out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(localCard()->backupButton()->isEnabled());
    }

    void restoreReportsEachOutcome_data()
    {
        // The expected text is matched as a beginning, so a row may leave out what follows it.
        QTest::addColumn<QString>("file"); // "" = chooser cancelled; "backup" = a real archive
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("cancelled chooser") << "" << true << "选中的路径为空";
        // The ending is compared with its case: .ZIP is refused like any unknown format.
        QTest::newRow("upper-case ending") << "x.ZIP" << true << "不支持的导入格式,目前仅支持json和zip";
        QTest::newRow("other format") << "x.tar" << true << "不支持的导入格式,目前仅支持json和zip";
        QTest::newRow("not confirmed") << "backup" << false << "取消恢复";
        // Has the right ending, so it gets past the format check and fails on its content.
        QTest::newRow("not a zip") << "fake.zip" << true << "恢复失败: 不是有效的 zip 压缩包";
        QTest::newRow("restored") << "backup" << true << "操作成功";
    }
    void restoreReportsEachOutcome()
    {
        QFETCH(QString, file);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        awaitFuture(AppDB::instance().noteDao().insert(Note()));
        QString path;
        if (file == QLatin1String("backup")) {
            BackupService service;
            // Waited for inside the block, so the service is not destroyed while it works.
            path = awaitFuture(service.backupTo(out->path()));
        } else if (!file.isEmpty()) {
            path = out->path() + "/" + file;
            writeFile(path, "not an archive");
        }
        if (!path.isEmpty())
            platform->scriptedFiles << QStringList{path};
        // Captured by value, as the function stays installed until cleanup, after this local is
        // gone.
        CloudDialogUtil::confirmAnswer = [confirm] { return confirm; };
        // Added after the archive was made, so the counts tell the outcomes apart: the archive
        // holds one note, the diary now two. A restore replaces the contents and leaves 1; a
        // refused one leaves 2.
        awaitFuture(AppDB::instance().noteDao().insert(Note()));
        openPage();
        localCard()->restoreButton()->click();
        QTRY_VERIFY2(message().startsWith(expected), qPrintable(message()));
        QTRY_VERIFY_WITH_TIMEOUT(!manager()->isRunning(), 60000);
        const int count = int(awaitFuture(AppDB::instance().noteDao().noteRepository.all()).size());
        QCOMPARE(count, expected == QStringLiteral("操作成功") ? 1 : 2);
    }
};

// Provides the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCloudPage)
#include "test_cloud_page.moc"

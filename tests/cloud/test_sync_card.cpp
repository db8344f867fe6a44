// Sync on the WebDAV card and automatic sync in the running app, over a real diary, a real Apache
// WebDAV and a real keyring on a private bus.
#include "app_proxy/keychain_credential_store.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "my_app.h"
#include "provider/app_providers.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "support/private_keyring.h"
#include "support/webdav_servers.h"
#include "sync/sync_service.h"
#include "utils/await.h"
#include "widget/cloud/auto_sync.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/cloud/sync_outcome.h"
#include "widget/home_page.h"

#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A platform whose diary lies in a folder of the test's, so that two diaries can take turns.
class DiaryAt : public FakePlatform {
public:
    explicit DiaryAt(QString home) : FakePlatform(std::make_unique<KeychainCredentialStore>()), m_docs(std::move(home)) {}
    QString documentsDir() const override { return m_docs; }

private:
    QString m_docs;
};

// Screenshots for review when TAVELLE_SHOTS names a folder.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->window()->grab().save(dir + QLatin1Char('/') + name);
}
} // namespace

class TestSyncCard : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    ApacheDavServer apache;
    AppWindow app;
    CloudWidget *page = nullptr;

    CloudWebdavItemWidget *card() const { return qobject_cast<CloudWebdavItemWidget *>(page->cells().at(1)->card()); }
    AutoSync *autoSync() const { return qobject_cast<MyApp *>(app.window()->centralWidget())->autoSync(); }
    SyncService &service() const { return AppProviders::of(page)->sync(); }
    QString message() const { return SnakeUtil::currentMessage(page); }
    QString waitForMessage(const QString &prefix, int timeoutMs = 60000)
    {
        (void)QTest::qWaitFor([&] { return message().startsWith(prefix); }, timeoutMs);
        return message();
    }
    // Starts the app over the diary made so far and shows its cloud page.
    void openPage()
    {
        AppDB::instance().close();
        DevaDiru::instance().close();
        QCOMPARE(app.start(), 0);
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        app.home()->getItemFunctions(HomePage::Page::Cloud);
        page = qobject_cast<CloudWidget *>(app.home()->contentPage());
        QVERIFY(page);
    }
    // Opens the diary of the installed platform to lay it out before the app starts.
    static void openDiary()
    {
        DevaDiru::instance().setHome(Platform::instance().documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        DevaDiru::instance().setFirst(); // no welcome note: each case has the notes it writes
    }
    void store(const DavAccount &a)
    {
        DevaDiru::instance().putWebDav(WebDavInfo{a.url, a.user, a.password, -1});
        awaitFuture(DevaDiru::instance().pendingCredentialWrite());
    }
    // An address where nothing listens.
    static DavAccount nobodyThere()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return {QStringLiteral("http://127.0.0.1:%1/dav/").arg(probe.serverPort()), QStringLiteral("u"),
                QStringLiteral("pw"), QString()};
    }
    static Note note(const QString &title)
    {
        Note n;
        n.title = title;
        n.content = title + QStringLiteral(" body");
        return n;
    }
    // Every button of the card disabled and the progress row shown; or all the other way.
    bool cardIs(bool busy) const
    {
        const QList<QWidget *> controls{card()->syncButton(), card()->backupButton(), card()->restoreButton(),
                                        card()->loginButton(), card()->signOutButton()};
        for (QWidget *w : controls)
            if (w->isEnabled() == busy)
                return false;
        return card()->progressRow()->isVisible() == busy;
    }
    // Whether the card was busy each time a sync started, looked at as the run starts.
    void recordStarts(QList<bool> &busyAtStart)
    {
        connect(&service(), &SyncService::runningChanged, page, [this, &busyAtStart](bool running) {
            if (running)
                busyAtStart << cardIs(true);
        });
    }

private slots:
    void initTestCase()
    {
        if (!PrivateKeyring::toolsAvailable() || !ApacheDavServer::available())
            QSKIP("the keyring tools or apache2 with mod_dav are not installed");
        // Before anything in this process talks to D-Bus.
        QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = apache.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init()
    {
        // Each case syncs a diary of its own: none finds another's notes on the server.
        for (const DavAccount &a : {apache.digest(), apache.basic()}) {
            const QDir data(a.dataDir);
            for (const QFileInfo &entry : data.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
        }
        FakePlatform::install(std::make_unique<KeychainCredentialStore>());
        openDiary();
    }
    void cleanup()
    {
        page = nullptr;
        app.stop(); // a sync still running is cancelled and awaited with the app's root
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void summarySaysWhatASyncDid_data()
    {
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("received");
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no conflict") << 2 << 0 << QStringList() << "已同步: 发送 2 篇，接收 0 篇";
        QTest::newRow("two conflicts") << 0 << 3 << QStringList{"甲", "乙"} << "已同步: 发送 0 篇，接收 3 篇，冲突副本 2 篇: 甲、乙";
        QTest::newRow("more than three named")
            << 1 << 4 << QStringList{"a", "b", "c", "d"} << "已同步: 发送 1 篇，接收 4 篇，冲突副本 4 篇: a、b、c…";
    }
    void summarySaysWhatASyncDid()
    {
        QFETCH(int, sent);
        QFETCH(int, received);
        QFETCH(QStringList, conflicts);
        QFETCH(QString, expected);
        SyncResult result;
        result.sent = sent;
        result.received = received;
        result.conflicts = int(conflicts.size());
        result.conflictTitles = conflicts;
        QCOMPARE(syncSummary(result), expected);
    }

    // Pressed on the card: the card waits while it runs, then says what it did and when.
    void syncFromTheCardSaysWhatItDid()
    {
        const DavAccount a = apache.digest();
        store(a);
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("早上"))));
        openPage();
        QVERIFY(card()->syncButton()->isEnabled());
        QVERIFY(!card()->lastSyncLabel()->isVisible());
        QVERIFY(!card()->autoSyncBox()->isChecked());

        QList<bool> busyAtStart;
        recordStarts(busyAtStart);
        // The picture of a running sync: its first step counted (what it sends), else its first step.
        int shots = 0; // 1: a step shown, 2: a counted one
        connect(&service(), &SyncService::progressChanged, page, [this, &shots](const QString &step, qint64, qint64 total) {
            const int kind = total > 0 ? 2 : step.isEmpty() ? 0 : 1;
            if (kind > shots) {
                shots = kind;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                shot(page, QStringLiteral("webdav-sync.png"));
            }
        });
        card()->syncButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("已同步")), QStringLiteral("已同步: 发送 1 篇，接收 0 篇"));
        QCOMPARE(busyAtStart, QList<bool>{true});
        QVERIFY(cardIs(false));
        const QDateTime last = awaitFuture(SyncService::lastSyncTime());
        QVERIFY(last.isValid());
        QTRY_VERIFY(card()->lastSyncLabel()->isVisible());
        QCOMPARE(card()->lastSyncLabel()->text(),
                 QStringLiteral("上次同步 ") + last.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
        QVERIFY(QRegularExpression(QStringLiteral("^上次同步 \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"))
                    .match(card()->lastSyncLabel()->text()).hasMatch());
    }

    // The same note changed on two machines: the summary names the conflict copy it made.
    void conflictCopiesAreNamed()
    {
        const DavAccount a = apache.digest();
        QTemporaryDir here;
        QTemporaryDir there;
        const auto openDiaryAt = [&](const QString &home) {
            AppDB::instance().close();
            DevaDiru::instance().close();
            Platform::install(std::make_unique<DiaryAt>(home));
            openDiary();
            store(a);
        };
        // The note as this diary holds it (a received one has a local id of its own).
        const auto edit = [](const QString &title, const QString &content) {
            const NoteRefList notes = awaitFuture(AppDB::instance().noteDao().getByTimeDesc());
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes.first().title, title);
            Note n = notes.first();
            n.content = content;
            awaitFuture(AppDB::instance().noteDao().update(n));
        };
        Note dinner = note(QStringLiteral("晚饭"));
        SyncService &sync = AppProviders::of(nullptr)->sync();

        openDiaryAt(here.path());
        awaitFuture(AppDB::instance().noteDao().insert(dinner));
        QCOMPARE(awaitFuture(sync.syncStored()).sent, 1);
        openDiaryAt(there.path());
        QCOMPARE(awaitFuture(sync.syncStored()).received, 1);
        edit(dinner.title, QStringLiteral("那边写的"));
        QCOMPARE(awaitFuture(sync.syncStored()).sent, 1);

        openDiaryAt(here.path());
        edit(dinner.title, QStringLiteral("这边写的"));
        openPage();
        card()->syncButton()->click();
        const QString shown = waitForMessage(QStringLiteral("已同步"));
        shot(page, QStringLiteral("webdav-sync-conflict.png"));
        const QRegularExpression said(QStringLiteral("^已同步: 发送 \\d+ 篇，接收 \\d+ 篇，冲突副本 1 篇: 晚饭 \\(冲突副本 [-0-9: ]+\\)$"));
        QVERIFY2(said.match(shown).hasMatch(), qPrintable(shown));
        page = nullptr;
        app.stop(); // before the diaries' folders go
    }

    void failedSyncSaysWhy()
    {
        store(nobodyThere());
        openPage();
        card()->syncButton()->click();
        const QString shown = waitForMessage(QStringLiteral("同步"));
        QVERIFY2(shown.startsWith(QStringLiteral("同步失败: ")) && shown.size() > 6, qPrintable(shown));
        QVERIFY(!shown.contains(QStringLiteral("pw")));
        QVERIFY(cardIs(false));
        QVERIFY(!card()->lastSyncLabel()->isVisible());
    }

    // "取消" on the card stops a sync, the card's own or an automatic one, and says so.
    void cancelStopsASync_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("pressed on the card") << false;
        QTest::newRow("started by automatic sync") << true;
    }
    void cancelStopsASync()
    {
        QFETCH(bool, automatic);
        QTcpServer silent; // takes the connection and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        store({QStringLiteral("http://127.0.0.1:%1/dav/").arg(silent.serverPort()), QStringLiteral("u"),
               QStringLiteral("pw"), QString()});
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(automatic));
        openPage();
        if (!automatic)
            card()->syncButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(service().isRunning(), 10000);
        QVERIFY(cardIs(true));
        card()->progressRow()->cancelButton()->click();
        // Well before the client's own time-out would end it.
        QCOMPARE(waitForMessage(QStringLiteral("同步"), 15000), QStringLiteral("同步已取消"));
        QTest::qWait(100); // the run's answer, queued behind its end: no failure said over it
        QCOMPARE(message(), QStringLiteral("同步已取消"));
        QVERIFY(cardIs(false));
        QVERIFY(!card()->lastSyncLabel()->isVisible());
    }

    void syncNeedsAnAccount()
    {
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(true));
        openPage();
        QVERIFY(!card()->syncButton()->isEnabled());
        QVERIFY(card()->backupButton()->isEnabled());
        QVERIFY(card()->autoSyncBox()->isChecked());
        QVERIFY(!autoSync()->syncNow());
        // The switch is the stored setting.
        card()->autoSyncBox()->click();
        QCOMPARE(DevaDiru::instance().setting(SettingsSchema::Key::AutoSync).toBool(), false);
    }

    // On, the app syncs once its window is up and after a pause in the edits made here; quietly,
    // with the card showing the run.
    void autoSyncFollowsTheEditsMadeHere()
    {
        store(apache.basic());
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("早上"))));
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(true));
        openPage();
        QTRY_VERIFY_WITH_TIMEOUT(card()->lastSyncLabel()->isVisible(), 60000);
        QVERIFY(card()->autoSyncBox()->isChecked());
        QTRY_VERIFY(!service().isRunning());
        const QDateTime first = awaitFuture(SyncService::lastSyncTime());

        autoSync()->setIntervals(200, 60 * 60 * 1000);
        QSignalSpy runs(&service(), &SyncService::runningChanged);
        QList<bool> busyAtStart;
        recordStarts(busyAtStart);
        AppDB::instance().noteDao().insert(note(QStringLiteral("午后")));
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 2, 60000); // started and ended
        QVERIFY(awaitFuture(SyncService::lastSyncTime()) > first);
        // Running, the card offered no second one.
        QCOMPARE(busyAtStart, QList<bool>{true});
        QCOMPARE(message(), QString());
    }

    // A sync that keeps failing is said once, and again only after one has worked.
    void autoSyncSaysARepeatedFailureOnce()
    {
        store(nobodyThere());
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(true));
        openPage();
        QVERIFY(waitForMessage(QStringLiteral("同步失败: ")).startsWith(QStringLiteral("同步失败: ")));
        QSignalSpy runs(&service(), &SyncService::runningChanged);
        autoSync()->setIntervals(60 * 60 * 1000, 100);
        SnakeUtil::show(page, QStringLiteral("盖住"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.count() >= 6, 60000); // three more failed
        QVERIFY(!message().startsWith(QStringLiteral("同步失败")));

        store(apache.basic());
        QTRY_VERIFY_WITH_TIMEOUT(card()->lastSyncLabel()->isVisible(), 60000);
        QVERIFY(!message().startsWith(QStringLiteral("同步失败")));
        store(nobodyThere());
        QCOMPARE(waitForMessage(QStringLiteral("同步失败: ")).left(6), QStringLiteral("同步失败: "));
    }
};

QTEST_MAIN(TestSyncCard)
#include "test_sync_card.moc"

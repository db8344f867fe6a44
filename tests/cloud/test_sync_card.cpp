// Sync on the WebDAV card and automatic sync, over a real diary, a real Apache WebDAV and a real
// keyring on a private bus.
#include "app_proxy/keychain_credential_store.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "provider/app_providers.h"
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

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {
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
    std::unique_ptr<CloudWidget> page;

    CloudWebdavItemWidget *card() const { return qobject_cast<CloudWebdavItemWidget *>(page->cells().at(1)->card()); }
    SyncService &service() const { return AppProviders::of(page.get())->sync(); }
    QString message() const { return SnakeUtil::currentMessage(page.get()); }
    QString waitForMessage(const QString &prefix, int timeoutMs = 60000)
    {
        (void)QTest::qWaitFor([&] { return message().startsWith(prefix); }, timeoutMs);
        return message();
    }
    void openPage()
    {
        page = std::make_unique<CloudWidget>();
        page->resize(1180, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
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
        connect(&service(), &SyncService::runningChanged, page.get(), [this, &busyAtStart](bool running) {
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
        FakePlatform &platform = FakePlatform::install(std::make_unique<KeychainCredentialStore>());
        DevaDiru::instance().setHome(platform.documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
    }
    void cleanup()
    {
        page.reset();
        QTRY_VERIFY(!AppProviders::of(nullptr)->sync().isRunning());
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
        // The picture of a running sync once it names its step.
        connect(&service(), &SyncService::progressChanged, page.get(), [this](const QString &step) {
            if (!step.isEmpty() && !property("shot").toBool()) {
                setProperty("shot", true);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                shot(page.get(), QStringLiteral("webdav-sync.png"));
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

    void syncNeedsAnAccount()
    {
        openPage();
        QVERIFY(!card()->syncButton()->isEnabled());
        QVERIFY(card()->backupButton()->isEnabled());
        AutoSync autoSync(&service(), page.get());
        card()->autoSyncBox()->click();
        QCOMPARE(DevaDiru::instance().setting(SettingsSchema::Key::AutoSync).toBool(), true);
        QVERIFY(!autoSync.syncNow());
    }

    // On, it syncs once the window is up and after a pause in the edits made here; quietly.
    void autoSyncFollowsTheEditsMadeHere()
    {
        store(apache.basic());
        openPage();
        QSignalSpy runs(&service(), &SyncService::runningChanged);
        QList<bool> busyAtStart;
        recordStarts(busyAtStart);
        card()->autoSyncBox()->click();
        QCOMPARE(DevaDiru::instance().setting(SettingsSchema::Key::AutoSync).toBool(), true);
        AutoSync autoSync(&service(), page.get());
        autoSync.setIntervals(200, 60 * 60 * 1000);
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 2, 60000); // started and ended
        QTRY_VERIFY(card()->lastSyncLabel()->isVisible());
        const QDateTime first = awaitFuture(SyncService::lastSyncTime());

        AppDB::instance().noteDao().insert(note(QStringLiteral("午后")));
        QTRY_COMPARE_WITH_TIMEOUT(runs.count(), 4, 60000);
        QVERIFY(awaitFuture(SyncService::lastSyncTime()) > first);
        // The card showed each automatic run as running: a press would not start a second one.
        QCOMPARE(busyAtStart, (QList<bool>{true, true}));
        QCOMPARE(message(), QString());
    }

    // A sync that keeps failing is said once, and again only after one has worked.
    void autoSyncSaysARepeatedFailureOnce()
    {
        store(nobodyThere());
        DevaDiru::instance().putSetting(SettingsSchema::Key::AutoSync, BoxValue::boolean(true));
        openPage();
        QSignalSpy runs(&service(), &SyncService::runningChanged);
        AutoSync autoSync(&service(), page.get());
        autoSync.setIntervals(60 * 60 * 1000, 100);
        QVERIFY(waitForMessage(QStringLiteral("同步失败: ")).startsWith(QStringLiteral("同步失败: ")));
        SnakeUtil::show(page.get(), QStringLiteral("盖住"));
        const qsizetype seen = runs.count();
        QTRY_VERIFY_WITH_TIMEOUT(runs.count() >= seen + 6, 60000); // three more failed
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

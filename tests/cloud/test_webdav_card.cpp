// The WebDAV card over a real diary and real servers, pressed as a user would.
#include "app_proxy/app_path.h"
#include "cloud/webdav_manager.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/snake_util.h"
#include "support/diary_snapshot.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/webdav_servers.h"
#include "webdav_samples.h"
#include "utils/await.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_dialog_util.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/cloud_widget.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A WebDAV server scripted for what goes wrong mid-transfer. It answers OPTIONS, MKCOL and the
// listing (one archive). By default its transfers never end: a GET gets its headers and a first
// part of the body, and a PUT is not read past its first bytes; both hang there until the client
// goes away. Or a GET is answered with a 500, or its body is cut short by a closed connection.
class ScriptedDavServer {
public:
    // The choice concerns GET alone. A PUT stalls whichever value is set, since only a GET takes
    // the early branch in onReadable.
    enum class Get { Stalls, Fails500, IsCutShort };
    explicit ScriptedDavServer(Get get = Get::Stalls) : m_get(get)
    {
        // With no port given the system picks a free one, and url() reads it back, so runs side by
        // side don't collide.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setReadBufferSize(64 * 1024); // a PUT body backs up into the client
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { onReadable(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    // Only transfers that were held count. Answered requests close their
                    // connections too, and would otherwise blur the number a case waits for.
                    if (s->property("stalled").toBool())
                        ++m_closedTransfers;
                    s->deleteLater();
                });
            }
        });
    }
    // The path is never looked at by this server, which decides by the method alone.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/digest/").arg(m_server.serverPort()); }
    int stalledTransfers() const { return m_stalled; }
    int closedTransfers() const { return m_closedTransfers; }
    // Reads the stalled uploads again, so that a socket closed by the client is noticed.
    void drain()
    {
        // The flag is set before the sockets are read, so bytes that arrive later are thrown away
        // by onReadable as well. A transfer stays unanswered even when drained.
        m_draining = true;
        // Sockets from nextPendingConnection are children of the server, so this finds the open
        // ones without a list being kept.
        for (QTcpSocket *s : m_server.findChildren<QTcpSocket *>()) {
            // Zero lifts the 64 KiB limit, so reading can go on to the end of the stream, where
            // the close shows.
            s->setReadBufferSize(0);
            s->readAll();
        }
    }

private:
    // Runs for each piece that arrives, however the request is split. What is known of a
    // connection lives in the socket's own properties: "buffer" gathers the request, "stalled" and
    // "answered" mark it as decided. Both marks are tested first, so later bytes never start a
    // second request.
    void onReadable(QTcpSocket *s)
    {
        if (s->property("stalled").toBool()) {
            if (m_draining)
                s->readAll();
            return; // else reads nothing more: the client's upload stops when the buffers are full
        }
        if (s->property("answered").toBool()) {
            s->readAll(); // one request per connection
            return;
        }
        QByteArray buffer = s->property("buffer").toByteArray() + s->readAll();
        s->setProperty("buffer", buffer);
        // The blank line ends the headers. Until it is there the pieces just add up in "buffer"
        // and the next readyRead tries again.
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = buffer.left(headerEnd);
        const QByteArray method = head.left(head.indexOf(' '));
        // Stays 0 when the header is absent. For "Content-Length: 120\r", mid(15) cuts off the
        // name with its colon and trimmed() drops the space and the \r left by splitting at \n,
        // which gives 120.
        qint64 length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (method == "GET" && m_get != Get::Stalls) {
            s->setProperty("answered", true);
            if (m_get == Get::Fails500) {
                s->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops");
            } else {
                // Promises 64 MiB but sends 512 KiB, so the close that follows leaves the client
                // 66584576 bytes short of the announced length.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\nConnection: close\r\n\r\n");
                s->write(QByteArray(512 * 1024, 'z'));
            }
            // disconnectFromHost sends what is still queued before it closes, so the client does
            // get the headers and the first part.
            s->disconnectFromHost();
            return;
        }
        // Has to come before the check for a complete body: a PUT is held as soon as its headers
        // are in, and its body is not waited for.
        if (method == "PUT" || method == "GET") {
            s->setProperty("stalled", true);
            ++m_stalled;
            if (method == "GET") {
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\nContent-Type: application/zip\r\n\r\n");
                s->write(QByteArray(512 * 1024, 'z'));
            }
            return;
        }
        // The 4 is the blank line itself. With 200 bytes of headers and a length of 120, the
        // request is complete at 324 bytes. Answering and closing earlier could reset the
        // connection while the client is still sending.
        if (buffer.size() < headerEnd + 4 + length)
            return; // the rest of the body is still coming
        // OPTIONS, and whatever has no case of its own below, gets this plain 200 with an empty
        // body.
        QByteArray status = "200 OK";
        QByteArray body;
        // The usual WebDAV answer to MKCOL for a folder that already exists, so the client meets a
        // server that was used before.
        if (method == "MKCOL")
            status = "405 Method Not Allowed";
        if (method == "PROPFIND") {
            status = "207 Multi-Status";
            body = kApacheListing;
        }
        s->setProperty("answered", true);
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    Get m_get;
    // Transfers put on hold so far. A case waits for 1 here to know that the request has really
    // reached the server.
    int m_stalled = 0;
    // Held transfers whose connection has ended since; it can lag behind the client's close until
    // drain() is called.
    int m_closedTransfers = 0;
    bool m_draining = false;
};

// Screenshots for review when TAVELLE_SHOTS names a folder.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->window()->grab().save(dir + QLatin1Char('/') + name);
}
} // namespace

// Presses the buttons of a real CloudWidget and checks the message bar, the stored account, the
// diary and the servers' folders. Each case gets a newly installed platform and an opened diary
// from init(), stores an account and notes, then calls openPage(); card() works only after that.
// The functions in CloudDialogUtil answer in place of dialogs, and a case that wants the real
// dialog leaves them empty. The servers run for the whole class, so what one case uploads is still
// there for the next.
class TestWebDavCard : public QObject {
    Q_OBJECT
    DavServers servers;
    // A second name for the server inside `servers`, not another server.
    ApacheDavServer &apache = servers.apache;
    // Set by init() for the running case and not owned here; the cases use it to fix the clock and
    // to look into the credential store.
    FakePlatform *platform = nullptr;
    std::unique_ptr<CloudWidget> page;

    DavAccount account(const QString &server) const { return servers.account(server); }
    // The WebDAV card is expected in the second cell; with another widget there the cast gives
    // null. It is looked up anew at every call, so no pointer is kept from one page to the next.
    CloudWebdavItemWidget *card() const { return qobject_cast<CloudWebdavItemWidget *>(page->cells().at(1)->card()); }
    QString message() const { return SnakeUtil::currentMessage(page.get()); }
    void openPage()
    {
        page = std::make_unique<CloudWidget>();
        page->resize(1180, 800);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }
    // Waits until the message bar shows a text beginning with `prefix`; answers the text shown then.
    QString waitForMessage(const QString &prefix, int timeoutMs = 60000)
    {
        (void)QTest::qWaitFor([&] { return message().startsWith(prefix); }, timeoutMs);
        // A time-out isn't reported here: the text then on show is returned, and the caller's
        // comparison prints it. Callers pass a short prefix such as "备份", which fits success and
        // failure alike, so a failure shows at once instead of after a minute.
        return message();
    }
    // The password is passed apart from the account so that a case can store a wrong one for a
    // real server.
    void store(const DavAccount &a, const QString &password)
    {
        DevaDiru::instance().putWebDav(WebDavInfo{a.url, a.user, password, -1});
    }
    Note note(const QString &title)
    {
        Note n;
        n.title = title;
        n.content = title + QStringLiteral(" body");
        n.location = QStringLiteral("杭州"); // an empty place comes back as "" (the archive format's null/"" rule)
        return n;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so a machine without the servers reports
        // what is missing and no failures.
        if (const QString missing = DavServers::missing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const QString error = servers.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void init()
    {
        // The platform comes first because the diary's home is taken from its documents folder.
        platform = &FakePlatform::install();
        DevaDiru::instance().setHome(platform->documentsDir());
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
        // By default every question is answered with yes and the first archive is picked. A case
        // that needs something else sets its own answer afterwards.
        CloudDialogUtil::confirmAnswer = [] { return true; };
        CloudDialogUtil::listAnswer = [](const QList<AssetItem> &items) { return items.first(); };
    }
    void cleanup()
    {
        // The page goes while the diary is still open, since its widgets work on it. The answers
        // are cleared next: they outlive a case, and some hold references to its local variables.
        page.reset();
        CloudDialogUtil::confirmAnswer = {};
        CloudDialogUtil::listAnswer = {};
        CloudDialogUtil::loginAnswer = {};
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void loginChecksTheAccountAndKeepsIt()
    {
        const DavAccount a = apache.digest();
        openPage();
        QCOMPARE(card()->loginButton()->text(), QStringLiteral("登录WebDav"));
        QVERIFY(!card()->lastLoginLabel());
        shot(page.get(), QStringLiteral("webdav_signed_out.png"));

        // The refused login comes first, while no account is stored, so the check below proves
        // that a wrong password leaves nothing behind.
        CloudDialogUtil::loginAnswer = [a](const std::optional<WebDavInfo> &) {
            return std::optional<WebDavInfo>(WebDavInfo{a.url, a.user, QStringLiteral("wrong"), -1});
        };
        card()->loginButton()->click();
        QVERIFY2(waitForMessage(QStringLiteral("登录失败: ")).startsWith(QStringLiteral("登录失败: 用户名或密码错误")),
                 qPrintable(message()));
        QVERIFY(!DevaDiru::instance().getWebDav());

        CloudDialogUtil::loginAnswer = [a](const std::optional<WebDavInfo> &) {
            return std::optional<WebDavInfo>(WebDavInfo{a.url, a.user, a.password, -1});
        };
        // Set before the click because the login stamps the time. The value is built in local
        // time, so the label shows the same day in any time zone.
        platform->fixedNow = QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::LocalTime).toMSecsSinceEpoch();
        card()->loginButton()->click();
        QTRY_COMPARE(card()->loginButton()->text(), QStringLiteral("已登录"));
        QCOMPARE(DevaDiru::instance().getWebDav()->password, a.password);
        // A login that reached the server is shown at once, not only after the first backup.
        QVERIFY(card()->lastLoginLabel());
        QVERIFY(card()->lastLoginLabel()->isVisibleTo(page.get()));
        QCOMPARE(card()->lastLoginLabel()->text(), QStringLiteral("上次登录时间:2024/03/05"));
        shot(page.get(), QStringLiteral("webdav_signed_in.png"));

        // An empty answer stands for a dialog closed without an account, which has a message of
        // its own.
        CloudDialogUtil::loginAnswer = [](const std::optional<WebDavInfo> &) { return std::optional<WebDavInfo>(); };
        card()->loginButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("登录信息")), QStringLiteral("登录信息为空，登录Webdav失败"));
    }

    // The real dialog: a refused login is said in it, and what was typed stays for the retry.
    void failedLoginKeepsTheDialogAndSaysWhy()
    {
        const DavAccount a = apache.digest();
        openPage();
        card()->loginButton()->click();
        // Found directly after the click, without waiting: the dialog is created within it, and
        // only its showing is polled for.
        QDialog *dialog = page->findChild<QDialog *>(QStringLiteral("webDavLoginDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        auto *url = dialog->findChild<QLineEdit *>(QStringLiteral("url"));
        auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("account"));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        auto *status = dialog->findChild<QLabel *>(QStringLiteral("loginStatus"));
        url->setText(a.url);
        user->setText(a.user);
        password->setText(QStringLiteral("wrong"));
        dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
        // The wait is long because the text depends on a round trip to the server.
        QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("登录失败: 用户名或密码错误")), 60000);
        QVERIFY(dialog->isVisible());
        QVERIFY(status->isVisible());
        QCOMPARE(url->text(), a.url);
        QCOMPARE(user->text(), a.user);
        QVERIFY(!DevaDiru::instance().getWebDav());
        // The button has to come back after a refusal, or the retry below could not be pressed.
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("login"))->isEnabled());
        const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
        if (!dir.isEmpty())
            dialog->grab().save(dir + QStringLiteral("/webdav_login_failed.png"));

        // Only the password is typed again. That this login works shows the address and the user
        // name were really kept.
        password->setText(a.password);
        dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(card()->loginButton()->text(), QStringLiteral("已登录"), 60000);
        // Polled, because the card may show the login before the dialog object is gone.
        QTRY_VERIFY(!page->findChild<QDialog *>(QStringLiteral("webDavLoginDialog")));
        QCOMPARE(DevaDiru::instance().getWebDav()->url, a.url);
        QVERIFY(card()->lastLoginLabel());
    }

    void backupThenRestoreRoundTrips_data() { DavServers::addRows(); }
    void backupThenRestoreRoundTrips()
    {
        QFETCH(QString, server);
        const DavAccount a = account(server);
        store(a, a.password);
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("kept"))));
        writeFile(AppPath::getAssetsDir() + QStringLiteral("image/p.png"), QByteArray(300000, 'q'));
        // Taken before the backup and compared with the state after the restore; it covers the
        // rows and the files under the assets folder.
        const DiarySnapshot before = DiarySnapshot::take(AppPath::getAssetsDir());
        openPage();

        card()->backupButton()->click();
        // Checked with no event loop in between, so the buttons must be disabled within the click
        // itself. That leaves no gap for a second press.
        QVERIFY(!card()->backupButton()->isEnabled());
        QVERIFY(!card()->restoreButton()->isEnabled());
        QCOMPARE(waitForMessage(QStringLiteral("备份")), QStringLiteral("备份成功"));
        QVERIFY(card()->backupButton()->isEnabled());
        // Looks into the server's folder on disk, so the result doesn't depend on the client's own
        // listing.
        const QStringList archives = QDir(a.dataDir + QStringLiteral("/dayLume")).entryList(QDir::Files);
        // Needs an account with no earlier archive. Qt runs the cases in the order they are
        // declared, and the large upload to the Digest account comes further down; a case that
        // uploads must not be moved above this one.
        QCOMPARE(archives.size(), 1);
        QVERIFY(archives.first().endsWith(QLatin1String("-backup.zip")));
        QVERIFY(QFileInfo(a.dataDir + QStringLiteral("/dayLume/") + archives.first()).size() > 1000);

        // The diary changes after the backup; the restore brings the backed-up one back.
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("later"))));
        // With a note added and a picture removed, the restore has to undo both: drop the newer
        // row and bring the file back.
        QFile::remove(AppPath::getAssetsDir() + QStringLiteral("image/p.png"));
        QList<AssetItem> listed;
        // Keeps the offered list, so the name, path and time read from the server can be checked
        // after the restore.
        CloudDialogUtil::listAnswer = [&listed](const QList<AssetItem> &items) {
            listed = items;
            return items.first();
        };
        card()->restoreButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("还原")), QStringLiteral("还原成功"));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().name, archives.first());
        QCOMPARE(listed.first().cloudPath, QStringLiteral("/dayLume/") + archives.first());
        QVERIFY(listed.first().modifyTime > 0);
        const DiarySnapshot after = DiarySnapshot::take(AppPath::getAssetsDir());
        // Rows and file names are compared first because QCOMPARE prints what differs, while the
        // full comparison below only says false.
        QCOMPARE(after.rows, before.rows);
        QCOMPARE(after.files.keys(), before.files.keys());
        QVERIFY(after == before);
        // Neither the download nor the unpacked archive stays in the working folder.
        QCOMPARE(QDir(AppPath::getTempDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void failuresLeaveTheDiaryAndSayWhy_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password, Digest") << "apache-digest" << "nope" << false << "用户名或密码错误";
        QTest::newRow("wrong password, nginx") << "nginx" << "nope" << false << "用户名或密码错误";
        // The server name in this row is never looked up: with serverDown set, the case takes its
        // account from a server of its own.
        QTest::newRow("server down") << "down" << "" << true << "无法连接服务器";
    }
    void failuresLeaveTheDiaryAndSayWhy()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(bool, serverDown);
        QFETCH(QString, expected);
        NginxDavServer gone;
        DavAccount a;
        if (serverDown) {
            // Started and stopped again to get a well-formed account at an address that was served
            // a moment ago and now refuses connections.
            QVERIFY(gone.start().isEmpty());
            a = gone.account();
            gone.stop();
            // Replaces the row's value with the account's password, so the check that no message
            // shows it looks for the one really stored.
            password = a.password;
        } else {
            a = account(server);
        }
        store(a, password);
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("mine"))));
        const DiarySnapshot before = DiarySnapshot::take(AppPath::getAssetsDir());
        openPage();
        card()->backupButton()->click();
        QString shown = waitForMessage(QStringLiteral("备份"));
        QVERIFY2(shown.startsWith(QStringLiteral("备份失败: ")) && shown.contains(expected), qPrintable(shown));
        QVERIFY(!shown.contains(password));
        card()->restoreButton()->click();
        // A restore asks for the list of archives first, so these failures are reported for the
        // listing and not as "还原失败".
        shown = waitForMessage(QStringLiteral("获取备份列表"));
        QVERIFY2(shown.startsWith(QStringLiteral("获取备份列表失败: ")) && shown.contains(expected), qPrintable(shown));
        QVERIFY(DiarySnapshot::take(AppPath::getAssetsDir()) == before);
        QVERIFY(card()->restoreButton()->isEnabled());
    }

    void anotherAccountTakesTheOldPasswordOutOfTheKeyring()
    {
        // The cast holds only while init() installs the default platform, whose store keeps the
        // secrets in memory.
        auto &secrets = static_cast<MemoryCredentialStore &>(platform->credentials()).secrets;
        DevaDiru::instance().putWebDav(WebDavInfo{QStringLiteral("https://a/dav/"), QStringLiteral("x"), QStringLiteral("old-secret"), -1});
        DevaDiru::instance().putWebDav(WebDavInfo{QStringLiteral("https://a/dav/"), QStringLiteral("x"), QStringLiteral("renewed"), 3});
        // Comparing the whole list proves that the renewed password took the place of the old one
        // and wasn't added beside it. It is polled because the store is written after the call
        // returns.
        QTRY_COMPARE(secrets.values(), QStringList{QStringLiteral("renewed")});
        DevaDiru::instance().putWebDav(WebDavInfo{QStringLiteral("https://b/dav/"), QStringLiteral("y"), QStringLiteral("new-secret"), -1});
        // Another address and user make another account; its password must be the only one left.
        QTRY_COMPARE(secrets.values(), QStringList{QStringLiteral("new-secret")});
    }

    void signOutForgetsTheAccountAndItsPassword()
    {
        auto &secrets = static_cast<MemoryCredentialStore &>(platform->credentials()).secrets;
        const DavAccount a = apache.basic();
        store(a, a.password);
        // Waits until the password has arrived. Without this the store might be empty at the end
        // only because nothing had been written yet.
        QTRY_COMPARE(secrets.values(), QStringList{a.password});
        openPage();
        QVERIFY(card()->signOutButton());
        card()->signOutButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("已退出")), QStringLiteral("已退出登录"));
        QVERIFY(!DevaDiru::instance().getWebDav());
        QTRY_VERIFY(secrets.isEmpty());
        QCOMPARE(card()->loginButton()->text(), QStringLiteral("登录WebDav"));
        // The sign-out button and the login date belong to a stored account: both are null once it
        // is gone, not just hidden.
        QVERIFY(!card()->signOutButton());
        QVERIFY(!card()->lastLoginLabel());
        // With no account a backup ends at once with the short login message, without a server's
        // reason behind it.
        card()->backupButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("登录")), QStringLiteral("登录失败"));
    }

    void emptyPasswordIsALoginFailureThatStillStampsTheDate()
    {
        store(apache.basic(), QString());
        openPage();
        card()->backupButton()->click();
        QCOMPARE(waitForMessage(QStringLiteral("登录")), QStringLiteral("登录失败"));
        // The date appears although the login failed, unlike after signing out, where the label is
        // null.
        QVERIFY(card()->lastLoginLabel());
    }

    void listDialogAnswersTheTappedRow()
    {
        openPage();
        // With no answer set, showWebdavList opens the real dialog.
        CloudDialogUtil::listAnswer = {};
        QList<AssetItem> items;
        for (int i = 0; i < 3; ++i) {
            AssetItem item;
            // Counts down from day 5 to day 3, newest first, with times that match the names.
            item.name = QStringLiteral("2024-03-0%1-21-07-backup.zip").arg(5 - i);
            item.modifyTime = QDateTime(QDate(2024, 3, 5 - i), QTime(21, 7)).toMSecsSinceEpoch();
            items << item;
        }
        const QFuture<std::optional<AssetItem>> answer = CloudDialogUtil::showWebdavList(page.get(), items);
        auto *dialog = page->findChild<QDialog *>(QStringLiteral("webdavListDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->size(), QSize(394, 525));
        auto *list = dialog->findChild<QListView *>(QStringLiteral("backups"));
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->index(1, 0).data().toString(), items.at(1).name);
        const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
        if (!dir.isEmpty())
            dialog->grab().save(dir + QStringLiteral("/webdav_list_dialog.png"));
        // The second row is clicked, so a dialog that always answered with its first entry would
        // fail here.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        QTRY_VERIFY(answer.isFinished());
        QCOMPARE(answer.result()->name, items.at(1).name);

        // Closed without a choice: nothing.
        const QFuture<std::optional<AssetItem>> closed = CloudDialogUtil::showWebdavList(page.get(), items);
        // The first dialog may still be among the page's children. Children are kept in the order
        // they were added, so last() is the new one.
        page->findChildren<QDialog *>(QStringLiteral("webdavListDialog")).last()->reject();
        QTRY_VERIFY(closed.isFinished());
        // Rejecting must finish the future with an empty value; left pending, the caller would
        // wait for ever.
        QVERIFY(!closed.result());
    }

    void loginDialogValidatesAndHidesThePassword()
    {
        openPage();
        const QFuture<std::optional<WebDavInfo>> answer = CloudDialogUtil::showWebDavLoginDialog(
            page.get(), WebDavInfo{QStringLiteral("https://h/dav/"), QStringLiteral("me"), QStringLiteral("pw"), 5});
        auto *dialog = page->findChild<QDialog *>(QStringLiteral("webDavLoginDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("presets"));
        QCOMPARE(presets->count(), 2);
        QVERIFY(presets->itemText(0).startsWith(QLatin1String("https://")) && presets->itemText(0).endsWith(QLatin1String("/dav/")));
        const QString dir = qEnvironmentVariable("TAVELLE_SHOTS");
        if (!dir.isEmpty())
            dialog->grab().save(dir + QStringLiteral("/webdav_login_dialog.png"));
        auto *url = dialog->findChild<QLineEdit *>(QStringLiteral("url"));
        // An empty address is refused inside the dialog, which stays open: the message is shown on
        // it and the future is not finished.
        url->clear();
        dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
        QCOMPARE(SnakeUtil::currentMessage(dialog), QStringLiteral("url不能为空"));
        QVERIFY(!answer.isFinished());
        // Sends the signal a user's choice would send; changing the combo box's index from code
        // doesn't emit activated.
        presets->activated(1);
        QCOMPARE(url->text(), presets->itemText(1));
        dialog->findChild<QPushButton *>(QStringLiteral("login"))->click();
        QTRY_VERIFY(answer.isFinished());
        // User and password come back as they were filled in, with the preset's address. The last
        // field went in as 5 and comes out as -1, so it is not carried over from the old account.
        QCOMPARE(*answer.result(), (WebDavInfo{presets->itemText(1), QStringLiteral("me"), QStringLiteral("pw"), -1}));
    }

    void runningTransferShowsBytesAndDisablesTheCard()
    {
        const DavAccount a = apache.digest();
        store(a, a.password);
        // A fixed seed gives the same bytes on every run. Random data hardly compresses, so four
        // pictures of 8 MiB make an archive of about 32 MiB, whose upload lasts long enough to be
        // observed.
        QRandomGenerator gen(7);
        for (int i = 0; i < 4; ++i) {
            QByteArray bytes(8 << 20, Qt::Uninitialized);
            // fillRange counts 32-bit words: 8388608 bytes are 2097152 of them.
            gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            writeFile(AppPath::getAssetsDir() + QStringLiteral("image/big%1.png").arg(i), bytes);
        }
        openPage();
        card()->backupButton()->click();
        // The archive is packed before it is sent, so the case waits for the upload's own step
        // text before it looks at the buttons.
        QVERIFY(QTest::qWaitFor([&] { return card()->progressRow()->stepText().startsWith(QStringLiteral("正在上传 ")); }, 60000));
        QVERIFY(!card()->loginButton()->isEnabled());
        QVERIFY(!card()->restoreButton()->isEnabled());
        shot(page.get(), QStringLiteral("webdav_upload_running.png"));
        QCOMPARE(waitForMessage(QStringLiteral("备份")), QStringLiteral("备份成功"));
        QVERIFY(card()->loginButton()->isEnabled());
    }

    void cancelStopsARunningTransfer_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("upload of a backup") << false;
        QTest::newRow("download of a restore") << true;
    }
    void cancelStopsARunningTransfer()
    {
        QFETCH(bool, restore);
        ScriptedDavServer server;
        store(DavAccount{server.url(), QStringLiteral("u"), QString(), QString()}, QStringLiteral("pw"));
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("mine"))));
        if (!restore) {
            // Big enough that the upload outgrows the socket buffers and hangs mid-way.
            QByteArray noise(24 << 20, Qt::Uninitialized);
            // 24 MiB of noise stays large after packing, far above the 64 KiB the server reads
            // ahead. A download needs no such file, since the server holds back the body itself.
            QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
            writeFile(AppPath::getAssetsDir() + QStringLiteral("image/big.png"), noise);
        }
        const DiarySnapshot before = DiarySnapshot::take(AppPath::getAssetsDir());
        openPage();

        (restore ? card()->restoreButton() : card()->backupButton())->click();
        const QString step = restore ? QStringLiteral("正在下载 ") : QStringLiteral("正在上传 ");
        QVERIFY2(QTest::qWaitFor([&] { return card()->progressRow()->stepText().startsWith(step); }, 60000),
                 qPrintable(card()->progressRow()->stepText()));
        // The step text comes from the client alone. Waiting for the server's count makes sure
        // that the cancel hits an open transfer and not one about to start.
        QTRY_COMPARE(server.stalledTransfers(), 1);
        QVERIFY(!card()->backupButton()->isEnabled());
        card()->progressRow()->cancelButton()->click();

        const QString expected = restore ? QStringLiteral("已取消恢复") : QStringLiteral("已取消备份");
        // Well before the 30 s in which a silent server would end it anyway.
        QCOMPARE(waitForMessage(QStringLiteral("已取消"), 15000), expected);
        // Done only after the cancel was reported, since reading earlier would set the held upload
        // moving again. It is needed because unread bytes keep the server's socket from seeing the
        // close.
        server.drain();
        QTRY_COMPARE(server.closedTransfers(), 1); // the connection was dropped, not left hanging
        QVERIFY(card()->backupButton()->isEnabled());
        QVERIFY(card()->restoreButton()->isEnabled());
        QVERIFY(card()->loginButton()->isEnabled());
        QVERIFY(!card()->progressRow()->isVisible());
        // A cancelled restore must not have touched the notes or pictures, and a cancelled backup
        // must not have changed what it was reading.
        QVERIFY(DiarySnapshot::take(AppPath::getAssetsDir()) == before);
        // The half-received archive went with the download.
        QCOMPARE(QDir(AppPath::getRestoreDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void restoreThatBreaksOffLeavesTheDiary_data()
    {
        QTest::addColumn<int>("get");
        QTest::addColumn<QString>("cause");
        // The enum travels through the data table as an int and is cast back in the case, which
        // spares it a registration with Qt's type system.
        QTest::newRow("500 from the server") << int(ScriptedDavServer::Get::Fails500) << "HTTP 500";
        QTest::newRow("connection dropped mid-download") << int(ScriptedDavServer::Get::IsCutShort) << "";
    }
    void restoreThatBreaksOffLeavesTheDiary()
    {
        QFETCH(int, get);
        QFETCH(QString, cause);
        ScriptedDavServer server(static_cast<ScriptedDavServer::Get>(get));
        store(DavAccount{server.url(), QStringLiteral("u"), QString(), QString()}, QStringLiteral("pw"));
        awaitFuture(AppDB::instance().noteDao().insert(note(QStringLiteral("mine"))));
        const DiarySnapshot before = DiarySnapshot::take(AppPath::getAssetsDir());
        openPage();
        card()->restoreButton()->click();
        // The scripted server does answer the listing, so the failure falls in the download and is
        // reported as a failed restore, not as a failed listing.
        const QString shown = waitForMessage(QStringLiteral("还原"));
        QVERIFY2(shown.startsWith(QStringLiteral("还原失败: ")) && shown.contains(cause), qPrintable(shown));
        QVERIFY(DiarySnapshot::take(AppPath::getAssetsDir()) == before);
        // Part of an archive had arrived in the cut-short case; no piece of it may stay in the
        // restore folder, not even as a hidden file.
        QCOMPARE(QDir(AppPath::getRestoreDir()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(card()->restoreButton()->isEnabled());
    }

    void restoreBeforeAnyBackupShowsNothing()
    {
        const DavAccount a = apache.basic();
        // Earlier cases may have uploaded to this account, so the archive folder is removed from
        // the server's disk to get the state before a first backup.
        QDir(a.dataDir + QStringLiteral("/dayLume")).removeRecursively();
        store(a, a.password);
        bool listShown = false;
        CloudDialogUtil::listAnswer = [&listShown](const QList<AssetItem> &) {
            listShown = true;
            return std::optional<AssetItem>();
        };
        openPage();
        card()->restoreButton()->click();
        // An enabled button marks the end of the run, as this case expects no message to wait for.
        QTRY_VERIFY(card()->restoreButton()->isEnabled());
        // A list or message that came late would slip past the two checks below; this short pause
        // gives it time to appear.
        QTest::qWait(100);
        QVERIFY(!listShown);
        QCOMPARE(message(), QString());
    }
};

QTEST_MAIN(TestWebDavCard)
#include "test_webdav_card.moc"

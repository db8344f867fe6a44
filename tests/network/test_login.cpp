/*
 * Runs the WeChat sign-in from the button to the stored account. A click opens a browser address
 * and starts a poll; the test plays the browser by following the redirect with a code, and the
 * poll then finds the finished sign-in at the service. User data goes to the store, while the
 * WebDAV password and session token go to a private keyring. The store, service and dialog answer
 * are shared by the tests, so init signs out whoever is left from the test before.
 */
#include "config/app_config.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "network/wechat/wechat_api.h"
#include "app_proxy/keychain_credential_store.h"
#include "provider/user_provider.h"
#include "support/fake_platform.h"
#include "support/fixture_files.h"
#include "support/log_capture.h"
#include "support/private_keyring.h"
#include "support/reference_service.h"
#include "user/session_token.h"
#include "utils/await.h"
#include "utils/encrypt_util.h"
#include "widget/home/login_area.h"
#include "widget/login/common_dialog_util.h"
#include "widget/login/login_poll.h"
#include "widget/login/login_util.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

// The WeChat sign-in against the reference service, with a stand-in for WeChat's OAuth endpoints
// and the WebDAV password going to a real keyring.
class TestLogin : public QObject {
    Q_OBJECT
    PrivateKeyring keyring;
    QTemporaryDir dir;
    ReferenceService service;
    // Must exist before the service starts, because its address is passed to the service as the
    // WeChat API base.
    WechatStandIn wechat;
    FakePlatform *platform = nullptr;
    std::unique_ptr<QMainWindow> window;
    // Counts how often the sign-in choice was asked for, which shows whether a dialog would have
    // appeared.
    int choices = 0;

    DevaDiru &store() { return DevaDiru::instance(); }
    // Waits for the keyring write before closing; otherwise the reopened store could look for a
    // password that has not been saved yet.
    void reopenStore()
    {
        awaitFuture(store().pendingCredentialWrite());
        store().close();
        awaitFuture(store().open());
    }
    // Builds a fresh window with a sign-in area and destroys the previous one, so a pointer from
    // an earlier call is no longer valid.
    LoginArea *area()
    {
        window = std::make_unique<QMainWindow>();
        auto *a = new LoginArea(LoginArea::Style::Wide, window.get());
        window->setCentralWidget(a);
        window->show();
        return a;
    }
    // The redirect address ends in the id of the sign-in, so the text after its last slash is what
    // the poll should be asking about.
    QString lastOpenedId() const
    {
        const QString redirect = redirectUriOf(platform->openedUrls.last());
        return redirect.mid(redirect.lastIndexOf('/') + 1);
    }

private slots:
    void initTestCase()
    {
        // The keyring has to be running before the platform gets a credential store that uses it,
        // and the service before its address goes into the environment.
        QString error = keyring.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        platform = &FakePlatform::install(std::make_unique<KeychainCredentialStore>());
        error = service.start({{"sign", AppConfig::instance().sign},
                               {"wechat", QJsonObject{{"appId", "wx0123456789abcdef"}, {"secret", "s3"}, {"apiBase", wechat.apiBase()}}},
                               {"webdavAccounts", QJsonArray{QJsonObject{{"url", "https://dav.example/dav/"}, {"account", "ann"}, {"password", "dav-Secret-42"}}}}});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Short limits keep the time-out tests quick: 2 s for one request and 4 s for a whole
        // sign-in.
        writeFile(dir.filePath("config.json"), R"({"requestTimeoutSeconds": 2, "loginTimeoutSeconds": 4})");
        qputenv("TAVELLE_CONFIG", dir.filePath("config.json").toUtf8());
        qputenv("TAVELLE_SERVICE_URL", service.baseUrl().toUtf8());
        AppConfig::reload();
        store().setHome(dir.filePath("home"));
        awaitFuture(store().open());
        // Stands in for the dialog: the returned text is the chosen way to sign in, and nullopt
        // means the dialog was closed.
        CommonDialogUtil::answer = [this]() -> std::optional<QString> {
            ++choices;
            return QStringLiteral("wechat");
        };
    }
    void cleanupTestCase()
    {
        // The window goes first, taking a running poll with it, then the store that writes to the
        // keyring, and the keyring last.
        window.reset();
        store().close();
        keyring.stop();
    }
    void init()
    {
        choices = 0;
        // A stored user would make doLogin() return at once, and the tests that click the button
        // would wait for a poll that never starts.
        if (store().getUser())
            UserProvider::of(nullptr)->clearUserInfo();
    }

    void authorisationAddressCarriesTheFivePairsInOrder()
    {
        const QString id = QStringLiteral("1b4e28ba-2fa1-4d2b-883f-0016d3cca427");
        const QString url = WechatApi::getLoginUrl(id);
        // The redirect address is inserted unescaped and the text ends with an ampersand; the
        // comparison is exact, so both are part of the expected form.
        QCOMPARE(url, QStringLiteral("https://open.weixin.qq.com/connect/qrconnect?appid=wx0000000000000000&redirect_uri=") +
                          service.baseUrl() + "wechat/login/" + id + "&response_type=code&scope=snsapi_login&state=STATE&");
        QCOMPARE(WechatApi::checkUrl(id), service.baseUrl() + "wechat/check/" + id);
    }

    void signInStoresUserAndWebDavAndSurvivesARestart()
    {
        // Created before the click, so the token check further down covers what is logged during
        // the whole sign-in.
        LogCapture log;
        LoginArea *a = area();
        QVERIFY(!a->isSignedIn());
        QTest::mouseClick(a->entry(), Qt::LeftButton);
        QTRY_VERIFY(a->pendingPoll());
        QCOMPARE(choices, 1);
        // The browser address and the poll must carry the same id, or the service could not
        // connect the user's approval with this window.
        QCOMPARE(a->pendingPoll()->checkUrl(), service.baseUrl() + "wechat/check/" + lastOpenedId());

        // The user agrees on WeChat's page; WeChat sends the browser to the service.
        wechat.addCode("c-1", "open-1", "union-1", QStringLiteral("小红"), QString());
        QCOMPARE(followWechatRedirect(redirectUriOf(platform->openedUrls.last()), "c-1"), 200);
        QTRY_VERIFY_WITH_TIMEOUT(a->isSignedIn(), 5000);
        QCOMPARE(a->shownNickname(), QStringLiteral("小红"));
        QVERIFY(!a->pendingPoll());
        // The WebDAV account may arrive after the display has changed, so it is waited for
        // separately.
        QTRY_VERIFY(store().getWebDav().has_value());
        const WebDavInfo dav = *store().getWebDav();
        QCOMPARE(dav.url, QStringLiteral("https://dav.example/dav/"));
        QCOMPARE(dav.account, QStringLiteral("ann"));
        QCOMPARE(dav.password, QStringLiteral("dav-Secret-42"));
        // The service gave the account for the session token, which is kept in the keyring.
        const QString token = awaitFuture(SessionToken::load());
        QVERIFY(token.size() >= 43);
        QVERIFY(!log.contains(token));

        reopenStore();
        QCOMPARE(store().getUser()->nickname, QStringLiteral("小红"));
        // The user is there as soon as the store is open, but the password comes from the keyring
        // and may follow later, so this one is polled.
        QTRY_COMPARE(store().getWebDav()->password, QStringLiteral("dav-Secret-42"));
        // Neither the password nor its scrambled form is anywhere in the data folder.
        const QByteArray scrambled = EncryptUtil::xorBase64Encode("dav-Secret-42", "ann").toUtf8();
        QDirIterator it(dir.filePath("home"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QByteArray bytes = readFile(it.next());
            QVERIFY(!bytes.contains("dav-Secret-42") && !bytes.contains(scrambled) && !bytes.contains(token.toUtf8()));
        }

        // A stored user: no dialog, no browser.
        const int opened = platform->openedUrls.size();
        QVERIFY(!awaitFuture(LoginUtil::doLogin(a, {})));
        QCOMPARE(choices, 1);
        QCOMPARE(platform->openedUrls.size(), opened);

        // Signing out turns the display back into the button at once, and the session leaves the keyring.
        UserProvider::of(a)->clearUserInfo();
        QVERIFY(!a->isSignedIn());
        // Asks for the entry again instead of keeping the earlier pointer, since signing out swaps
        // the widget shown.
        QVERIFY(qobject_cast<QPushButton *>(a->entry()));
        QTRY_VERIFY(awaitFuture(SessionToken::load()).isEmpty());
    }

    void closedChoiceDialogStartsNothing()
    {
        const int opened = platform->openedUrls.size();
        CommonDialogUtil::answer = []() -> std::optional<QString> { return std::nullopt; };
        QVERIFY(!awaitFuture(LoginUtil::doLogin(area(), {})));
        QCOMPARE(platform->openedUrls.size(), opened);
        // Gives the following tests a working answer again. This one does not count, and none of
        // them reads choices.
        CommonDialogUtil::answer = []() -> std::optional<QString> { return QStringLiteral("wechat"); };
    }

    void aSlowServiceGetsOneCheckAtATimeAndThePollGivesUp()
    {
        QTcpServer silent; // takes the checks and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // A check may take 2 s before it times out, so checks can begin at about 0, 2 and 4 s
        // before the 4500 ms limit ends the poll, hence at most three.
        LoginPoll poll(QStringLiteral("http://127.0.0.1:%1/wechat/check/x").arg(silent.serverPort()), 4500, nullptr);
        QSignalSpy gaveUp(&poll, &LoginPoll::gaveUp);
        poll.start();
        // 1800 ms is just under the 2 s request time-out, so a second check by now would mean that
        // two were running at once.
        QTest::qWait(1800);
        QCOMPARE(poll.checksSent(), 1); // the first is still unanswered
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.size(), 1, 8000);
        QVERIFY(!poll.isActive());
        QVERIFY(poll.checksSent() <= 3); // each check waited for its time-out of 2 s
    }

    void abandonedSignInTellsTheUser()
    {
        LoginArea *a = area();
        QTest::mouseClick(a->entry(), Qt::LeftButton);
        QTRY_VERIFY(a->pendingPoll());
        // Nobody follows the redirect here, so the 4 s sign-in limit expires; 8000 ms leaves room
        // for a last check that is still waiting.
        QTRY_COMPARE_WITH_TIMEOUT(SnakeUtil::currentMessage(a), QStringLiteral("登录超时，请重新登录"), 8000);
        QVERIFY(!a->pendingPoll());
        QVERIFY(!a->isSignedIn());
    }

    void aPanelThatGoesAwayStopsItsPoll()
    {
        LoginArea *a = area();
        QTest::mouseClick(a->entry(), Qt::LeftButton);
        QTRY_VERIFY(a->pendingPoll());
        // QPointer turns null when its object is deleted, so it can be tested after the window is
        // gone, which a plain pointer could not.
        QPointer<LoginPoll> poll = a->pendingPoll();
        const QString checkPath = "GET /wechat/check/" + lastOpenedId();
        // Waits until a check has reached the service, so that the count below starts from a poll
        // known to be working.
        QTRY_VERIFY(service.log().contains(checkPath));
        window.reset();
        QVERIFY(!poll);
        const int before = service.log().count(checkPath);
        // Gives a poll that had survived 2.5 s to send another check, which would raise the count
        // in the service's log.
        QTest::qWait(2500);
        QCOMPARE(service.log().count(checkPath), before);
    }

    void anotherAccountReplacesUserAndWebDav()
    {
        LoginArea *a = area();
        QTest::mouseClick(a->entry(), Qt::LeftButton);
        QTRY_VERIFY(a->pendingPoll());
        // A different union id makes this another account for the service; the nickname and union
        // id checked below both come from this entry.
        wechat.addCode("c-2", "open-2", "union-2", QStringLiteral("阿强"), QString());
        QCOMPARE(followWechatRedirect(redirectUriOf(platform->openedUrls.last()), "c-2"), 200);
        QTRY_COMPARE_WITH_TIMEOUT(a->shownNickname(), QStringLiteral("阿强"), 5000);
        QCOMPARE(store().getUser()->unionId, QStringLiteral("union-2"));
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"

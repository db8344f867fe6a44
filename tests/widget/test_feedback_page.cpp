/*
 * Fills in the feedback page, clicks its send button and then reads the service's feedback table
 * with SQL to see what arrived. One service runs for the whole class, and its rows stay from one
 * test function to the next. page() builds a fresh window for a test, init() points the
 * configuration at the running service before it, and cleanup() destroys the window afterwards.
 */
#include "config/app_config.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "provider/user_provider.h"
#include "support/fake_platform.h"
#include "support/reference_service.h"
#include "utils/await.h"
#include "widget/feedback/feedback_widget.h"

#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QTest>

// The feedback page sending to the reference service.
class TestFeedbackPage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    ReferenceService service;
    std::unique_ptr<QMainWindow> window;

    FeedbackWidget *page()
    {
        // Assigning here deletes a window left from an earlier call, and the page with it. The
        // window owns the page as its central widget, so the returned pointer is good only until
        // window is reset.
        window = std::make_unique<QMainWindow>();
        window->resize(1000, 800);
        auto *p = new FeedbackWidget(window.get());
        window->setCentralWidget(p);
        window->show();
        return p;
    }
    static void fill(FeedbackWidget *p, const QString &contact, const QString &subject, const QString &content)
    {
        p->contactField()->setText(contact);
        p->subjectField()->setText(subject);
        p->contentField()->setText(content);
    }
    static void useService(const QString &url)
    {
        // The variable must be set before the reload, or the reload would run with the previous
        // address.
        qputenv("TAVELLE_SERVICE_URL", url.toUtf8());
        AppConfig::reload();
    }

private slots:
    void initTestCase()
    {
        FakePlatform::install();
        // The service starts with the app's own sign. start() reports failure as a text, so an
        // empty string means it is running.
        const QString error = service.start({{"sign", AppConfig::instance().sign}});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        DevaDiru::instance().setHome(dir.filePath("home"));
        awaitFuture(DevaDiru::instance().open());
    }
    void cleanupTestCase() { DevaDiru::instance().close(); }
    // Runs before each data row too, which undoes the address the "down" and "offline" rows leave
    // behind.
    void init() { useService(service.baseUrl()); }
    void cleanup() { window.reset(); }

    void sentFeedbackArrivesAndTheFormEmpties()
    {
        FeedbackWidget *p = page();
        // The spy is attached before the click, so a send that finishes quickly is still counted.
        QSignalSpy done(p, &FeedbackWidget::sendFinished);
        fill(p, "me@example", QStringLiteral("云同步"), QStringLiteral("备份很慢"));
        QTest::mouseClick(p->sendButton(), Qt::LeftButton);
        QVERIFY(!p->sendButton()->isEnabled()); // one request at a time
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(p->sendButton()->isEnabled());
        QCOMPARE(done[0][0].toBool(), true);
        QCOMPARE(SnakeUtil::currentMessage(p), QStringLiteral("反馈成功"));
        QVERIFY(p->contactField()->text().isEmpty() && p->subjectField()->text().isEmpty() && p->contentField()->text().isEmpty());
        const auto rows = service.rows("SELECT title, description, sender, userId FROM feedback ORDER BY id");
        // Exactly one row is expected, so this must stay the first test that sends. Qt Test runs
        // the slots in the order they are declared.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("title").toString(), QStringLiteral("云同步"));
        QCOMPARE(rows[0].value("description").toString(), QStringLiteral("备份很慢"));
        QCOMPARE(rows[0].value("sender").toString(), QStringLiteral("me@example"));
        QCOMPARE(rows[0].value("userId").toInt(), 1); // nobody signed in
    }

    void emptyFormIsSentAndTheSignedInUserIsNamed()
    {
        UserProvider::of(nullptr)->setUserInfo(UserInfo{QString(), 42, "u", 1, "n", "o"});
        FeedbackWidget *p = page();
        QSignalSpy done(p, &FeedbackWidget::sendFinished);
        QTest::mouseClick(p->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(done.size(), 1);
        // Signing out comes before the row comparisons, because a failed QCOMPARE returns at once
        // and would leave user 42 signed in for later tests.
        UserProvider::of(nullptr)->clearUserInfo();
        const auto rows = service.rows("SELECT title, description, sender, userId FROM feedback ORDER BY id DESC LIMIT 1");
        QCOMPARE(rows[0].value("title").toString(), QString());
        QCOMPARE(rows[0].value("sender").toString(), QString());
        QCOMPARE(rows[0].value("userId").toInt(), 42);
    }

    void failedSendKeepsTheText_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("message");
        QTest::newRow("service refuses (too long)") << "long" << QStringLiteral("反馈失败,错误信息:反馈内容太长");
        // Just the fixed start of the message is given, as the test compares with startsWith();
        // the network error text after it is left open.
        QTest::newRow("service unreachable") << "down" << QStringLiteral("反馈失败,错误信息:");
        QTest::newRow("no service configured") << "offline" << AppConfig::noServiceMessage();
    }
    void failedSendKeepsTheText()
    {
        QFETCH(QString, why);
        QFETCH(QString, message);
        const int before = service.rows("SELECT id FROM feedback").size();
        FeedbackWidget *p = page();
        // The 300-character subject is what makes the service refuse the "long" row; the other
        // rows use a short one.
        const QString subject = why == "long" ? QString(300, 'x') : QStringLiteral("主题");
        fill(p, "qq", subject, QStringLiteral("内容"));
        // The address changes after the page is built and before the click, so the send has to
        // work with the new setting.
        if (why == "down")
            useService(QStringLiteral("http://127.0.0.1:1/"));
        if (why == "offline")
            useService(QString());
        QTest::mouseClick(p->sendButton(), Qt::LeftButton);
        // The answer comes through the event loop, so both the message and the enabled button are
        // polled for before the fields are compared.
        QTRY_VERIFY(SnakeUtil::currentMessage(p).startsWith(message));
        QTRY_VERIFY(p->sendButton()->isEnabled());
        QCOMPARE(p->subjectField()->text(), subject);
        QCOMPARE(p->contactField()->text(), QStringLiteral("qq"));
        QCOMPARE(p->contentField()->text(), QStringLiteral("内容"));
        QCOMPARE(service.rows("SELECT id FROM feedback").size(), before);
    }

    void contactCardsDrawSvgAsVectorAndPngAsBitmap()
    {
        FeedbackWidget *p = page();
        const auto icons = p->findChildren<QWidget *>(QStringLiteral("contactIcon"));
        QCOMPARE(icons.size(), 2);
        QVERIFY(qobject_cast<QSvgWidget *>(icons[0]));
        QVERIFY(qobject_cast<QLabel *>(icons[1]) && !static_cast<QLabel *>(icons[1])->pixmap().isNull());
    }
};

// The class has Q_OBJECT and lives in a .cpp file, so the moc output must be included below it.
QTEST_MAIN(TestFeedbackPage)
#include "test_feedback_page.moc"

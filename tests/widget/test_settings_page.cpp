/*
 * Works the settings page inside a running app and checks both what changes on screen and what is
 * stored. A test that must prove a choice lasts stops and starts the app halfway; the fake
 * platform is installed once per test, in init, so both runs use the same one. Widgets do not
 * survive that restart, nor does the panel survive a change of style, so openSettings and
 * loginArea look them up anew. The test of the flow layout needs no app and builds its own small
 * widget tree.
 */
#include "app_main.h"
#include "config/app_config.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "gui/snake_util.h"
#include "gui/theme/theme_colors.h"
#include "network/report_util.h"
#include "provider/user_provider.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "platform/platform.h"
#include "widget/about/about_widget.h"
#include "widget/common/flow_layout.h"
#include "widget/feedback/feedback_widget.h"
#include "widget/home/home_left_expand_widget.h"
#include "widget/home/home_left_shrink_widget.h"
#include "widget/home/login_area.h"
#include "widget/home_page.h"
#include "widget/setting/setting_widget.h"
#include "widget/setting/setting_wrap_widget.h"
#include "widget/setting/template_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The settings page inside the running app: panel style, sign-out, launch statistics, About.
class TestSettingsPage : public QObject {
    Q_OBJECT
    AppWindow app;

    HomePage *home() { return app.home(); }
    void start() { QCOMPARE(app.start(), 0); }
    void stop() { app.stop(); }
    // Returns null when the wrapper shows another page, such as About, or when the page in place
    // is no wrapper at all.
    SettingWidget *openSettings()
    {
        home()->getItemFunctions(HomePage::Page::Settings);
        auto *wrap = qobject_cast<SettingWrapWidget *>(home()->contentPage());
        return wrap ? qobject_cast<SettingWidget *>(wrap->shownPage()) : nullptr;
    }
    // Looked up on each call because changing the style replaces the panel, and a kept pointer
    // would be left dangling.
    LoginArea *loginArea() { return home()->panel()->findChild<LoginArea *>(); }

private slots:
    void initTestCase()
    {
        // The variable has to go before the reload that reads the configuration. The sign-in test
        // relies on no service being set.
        qunsetenv("TAVELLE_SERVICE_URL");
        AppConfig::reload();
        AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning() << text; });
    }
    void init() { FakePlatform::install(); }
    // Also runs after the flow layout test, which starts no app, so stopping has to work then too.
    void cleanup() { stop(); }

    void panelStyleSwitchesAtOnceAndHoldsAfterARestart()
    {
        start();
        SettingWidget *page = openSettings();
        QVERIFY(page);
        QVERIFY(page->segment(0)->isChecked()); // nothing stored: narrow
        QVERIFY(qobject_cast<HomeLeftShrinkWidget *>(home()->panel()));

        QTest::mouseClick(page->segment(1), Qt::LeftButton);
        QVERIFY(qobject_cast<HomeLeftExpandWidget *>(home()->panel()));
        QCOMPARE(home()->panel()->selectedPage(), HomePage::Page::Settings); // a fresh panel marks the page shown, not the timeline
        // The settings entry is not among items(), so with that page shown none of them may be
        // marked.
        for (NavItem *item : home()->panel()->items())
            QVERIFY(!item->isSelected());
        QCOMPARE(home()->contentPage()->parentWidget(), home()); // the settings page stays
        QTest::mouseClick(page->segment(1), Qt::LeftButton); // already selected: nothing changes
        QVERIFY(page->segment(1)->isChecked());

        stop();
        start();
        // Polled because the stored style is read after the first frame; until then the panel may
        // still be narrow.
        QTRY_VERIFY(qobject_cast<HomeLeftExpandWidget *>(home()->panel()));
        QVERIFY(openSettings()->segment(1)->isChecked());
    }

    void signOutShowsTheSignInButtonInBothPanels()
    {
        start();
        // Puts a user in directly, so the test needs no service to sign in.
        UserProvider::of(home())->setUserInfo(UserInfo{QString(), 7, "u", 1660000000000, QStringLiteral("小明"), "o"});
        QVERIFY(loginArea()->isSignedIn());
        QTest::mouseClick(openSettings()->signOutButton(), Qt::LeftButton);
        QVERIFY(!loginArea()->isSignedIn());
        QVERIFY(!DevaDiru::instance().getUser());
        // Signed out already: stays signed out, nothing breaks.
        QTest::mouseClick(openSettings()->signOutButton(), Qt::LeftButton);
        QVERIFY(!loginArea()->isSignedIn());
        // Switches to the wide panel while signed out, so the login area checked next is a newly
        // built one.
        QTest::mouseClick(openSettings()->segment(1), Qt::LeftButton);
        // Confirms the type that the static_cast below takes for granted.
        QVERIFY(qobject_cast<QPushButton *>(loginArea()->entry()));
        QCOMPARE(static_cast<QPushButton *>(loginArea()->entry())->text(), QStringLiteral("登录"));
    }

    void signInWithoutServiceSaysSoInOneLine()
    {
        start();
        QTest::mouseClick(loginArea()->entry(), Qt::LeftButton);
        QTRY_COMPARE(SnakeUtil::currentMessage(home()), AppConfig::noServiceMessage());
        // No browser page may be opened either. The cast holds because init installed a
        // FakePlatform.
        QVERIFY(static_cast<FakePlatform &>(Platform::instance()).openedUrls.isEmpty());
    }

    // The switch is checked twice, through ReportUtil right after the click and on a new page
    // after a restart, so a value held just by the widget would not pass.
    void launchStatisticsSwitchIsStored()
    {
        start();
        QCheckBox *box = openSettings()->launchReportSwitch();
        QVERIFY(box->isChecked()); // on by default
        box->click();
        QVERIFY(!ReportUtil::isLaunchReportEnabled());
        stop();
        start();
        QVERIFY(!openSettings()->launchReportSwitch()->isChecked());
    }

    // The language shows after a restart (the note says so); the look changes at once, and both hold.
    void languageAndLookAreStoredAndTheLookChangesAtOnce()
    {
        start();
        SettingWidget *page = openSettings();
        QVERIFY(page->languageSegment(0)->isChecked()); // nothing stored: the system's
        // isVisibleTo asks whether the note would show if the page did, so the answer does not
        // depend on the window being exposed.
        QVERIFY(!page->restartNote()->isVisibleTo(page));
        QTest::mouseClick(page->languageSegment(2), Qt::LeftButton);
        QCOMPARE(DevaDiru::instance().getLanguage(), QStringLiteral("en"));
        QVERIFY(page->restartNote()->isVisibleTo(page));
        // Going back to the language the app started in hides the note again: what counts is the
        // difference from the running language, not that a click was made.
        QTest::mouseClick(page->languageSegment(0), Qt::LeftButton);
        QCOMPARE(DevaDiru::instance().getLanguage(), QStringLiteral("system"));
        QVERIFY(!page->restartNote()->isVisibleTo(page));
        QTest::mouseClick(page->languageSegment(1), Qt::LeftButton);

        // The third segment, with nothing stored, follows the desktop; the first two stand for
        // light and dark.
        QVERIFY(page->appearanceSegment(2)->isChecked());
        QVERIFY(!Theme::dark()); // no desktop preference here
        // A pixel near the page's corner stands for its background. It is taken before the switch,
        // to compare with the same spot later.
        const QColor lightPage = page->grab().toImage().pixelColor(5, 5);
        QTest::mouseClick(page->appearanceSegment(1), Qt::LeftButton);
        QVERIFY(Theme::dark());
        QCOMPARE(DevaDiru::instance().getAppearance(), QStringLiteral("dark"));
        // lightness runs from 0 to 255; a light page at 240 would have to drop below 120.
        QVERIFY(page->grab().toImage().pixelColor(5, 5).lightness() < lightPage.lightness() / 2);

        stop();
        // The scheme belongs to the process and outlives stop. Without this reset it would still
        // be dark, and the check after the restart would prove nothing about the stored value.
        Theme::setScheme(Theme::Scheme::Light);
        start();
        QVERIFY(Theme::dark()); // the stored look comes back before the first page
        page = openSettings();
        QVERIFY(page->appearanceSegment(1)->isChecked());
        QVERIFY(page->languageSegment(1)->isChecked());
        QVERIFY(!page->restartNote()->isVisibleTo(page)); // started in the language chosen
        // Besides testing the way back, this leaves the shared scheme light for the tests that
        // follow.
        QTest::mouseClick(page->appearanceSegment(0), Qt::LeftButton);
        QVERIFY(!Theme::dark());
        QCOMPARE(DevaDiru::instance().getAppearance(), QStringLiteral("light"));
    }

    void aboutTakesThePlaceAndTheSettingsEntryComesBack()
    {
        start();
        QTest::mouseClick(openSettings()->aboutButton(), Qt::LeftButton);
        auto *wrap = qobject_cast<SettingWrapWidget *>(home()->contentPage());
        QCOMPARE(wrap->pageValue(), 0);
        auto *about = qobject_cast<AboutWidget *>(wrap->shownPage());
        QVERIFY(about);
        const QStringList lines = about->descriptionLines();
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], QString(10, ' ') + QStringLiteral("有一个瞬间，我想要一个地方来记录我生活的点点滴滴。"));
        QCOMPARE(lines[2], QString(10, ' ') + QStringLiteral("这也是我们写出「Tavelle」的初衷。"));
        QCOMPARE(lines[7], QString(75, ' ') + QStringLiteral("- 2022 夏天"));
        // Choosing the settings entry while About is shown must bring back the settings page
        // itself; openSettings would return null if About stayed.
        QVERIFY(openSettings());
    }

    void developerGridWrapsWhenNarrow()
    {
        // Owns the layout and the five boxes as their parent, so they go with it at the end of the
        // test.
        QWidget host;
        auto *flow = new FlowLayout(&host, 30, 20);
        for (int i = 0; i < 5; ++i) {
            auto *w = new QWidget(&host);
            w->setFixedSize(120, 40);
            flow->addWidget(w);
        }
        // Five boxes of 120 with four gaps of 30 take 720 pixels, which fits into 800.
        flow->setGeometry(QRect(0, 0, 800, 100));
        QCOMPARE(flow->lineCount(), 1);
        // Three boxes would need 3 * 120 + 2 * 30 = 420 pixels, so 400 holds two (270) and the
        // five boxes fall into lines of 2, 2 and 1.
        flow->setGeometry(QRect(0, 0, 400, 200));
        QCOMPARE(flow->lineCount(), 3);
        QCOMPARE(flow->heightForWidth(400), 3 * 40 + 2 * 20);
    }

    // "模板" edits the default template and a weekday's own; a cancel stores nothing.
    void templatesAreEditedPerDayAndStoredOnSave()
    {
        start();
        SettingWidget *page = openSettings();
        // Gives null if no visible dialog turns up before the wait times out. It takes the first
        // TemplateDialog it finds under the page, so an earlier one must be gone before this is
        // called again.
        const auto openDialog = [page]() -> TemplateDialog * {
            QTest::mouseClick(page->templatesButton(), Qt::LeftButton);
            TemplateDialog *dialog = nullptr;
            const bool shown =
                QTest::qWaitFor([&] { return (dialog = page->findChild<TemplateDialog *>()) && dialog->isVisible(); });
            return shown ? dialog : nullptr;
        };
        TemplateDialog *dialog = openDialog();
        QVERIFY(dialog);
        // The default template at index 0 and seven weekdays. The same index is the key for
        // getNoteTemplate, so Friday is 5 in both.
        QCOMPARE(dialog->daySelector()->count(), 8);
        QTest::keyClicks(dialog->editor(), QStringLiteral("# {date}"));
        QVERIFY(dialog->preview()->isVisible());
        QVERIFY(!dialog->preview()->text().contains(QStringLiteral("{date}")));
        dialog->daySelector()->setCurrentIndex(5); // Friday
        QVERIFY(dialog->editor()->toPlainText().isEmpty());
        dialog->editor()->insertPlainText(QStringLiteral("周五 {time}"));
        // Switching days must keep the unsaved text of the day being left, here the default typed
        // before Friday was chosen.
        dialog->daySelector()->setCurrentIndex(0);
        QCOMPARE(dialog->editor()->toPlainText(), QStringLiteral("# {date}"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        // The dialog may be deleted a little after it closes, so its absence is waited for.
        QTRY_VERIFY(!page->findChild<TemplateDialog *>());
        QCOMPARE(DevaDiru::instance().getNoteTemplate(0), QStringLiteral("# {date}"));
        QCOMPARE(DevaDiru::instance().getNoteTemplate(5), QStringLiteral("周五 {time}"));
        // A day that was not edited stays empty; it does not receive a copy of the default.
        QCOMPARE(DevaDiru::instance().getNoteTemplate(4), QString());

        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->editor()->toPlainText(), QStringLiteral("# {date}"));
        dialog->editor()->setPlainText(QStringLiteral("changed"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        QTRY_VERIFY(!page->findChild<TemplateDialog *>());
        QCOMPARE(DevaDiru::instance().getNoteTemplate(0), QStringLiteral("# {date}"));
    }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"

// The pages at the window's default size (1400 × 800), in both panel styles: every card keeps
// its whole content in each of its states, and the message bar never covers the panel.
#include "app_main.h"
#include "cloud/base_cloud_manager.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/shortcuts.h"
#include "gui/snake_util.h"
#include "provider/setting_provider.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "support/layout_check.h"
#include "utils/await.h"
#include "widget/cloud/chain_progress_row.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_local_item_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/home/nav_item.h"
#include "widget/home/nav_panel.h"
#include "widget/home_page.h"
#include "widget/statistics/statistics_cards.h"
#include "widget/statistics/statistics_widget.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

// A test starts the whole app, opens a page through getItemFunctions, brings it into one state and
// measures the widgets as laid out. The platform must be in place before the app starts, so init
// installs it and the test body calls start itself; cleanup stops the app again. Qt Test runs init
// and cleanup around each data row, so rows share no window.
class TestPageLayout : public QObject {
    Q_OBJECT
    AppWindow app;
    // Set by init for the current row; the tests use it for the clock and to script what the
    // choosers answer.
    FakePlatform *platform = nullptr;
    QTemporaryDir out;

    HomePage *home() { return app.home(); }
    QMainWindow *window() { return app.window(); }

    void start(bool wide)
    {
        QCOMPARE(app.start(), 0);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTest::qWait(20); // the home page's after-first-frame work (it reads the stored panel style)
        // Comes after the wait on purpose: a later read of the stored style could put the panel
        // back.
        SettingProvider::of(home())->setHomePanelExpand(wide ? 1 : 0);
        // Polled, so that a panel still being laid out has time to reach the width of its style.
        QTRY_COMPARE(home()->panel()->width(), wide ? 264 : 71);
    }
    // Posted layout passes only: a running chain is not let to go on.
    static void settleLayouts()
    {
        // Handling one LayoutRequest can make a parent layout post another, so a single pass may
        // leave outer widgets with their old geometry. Six rounds let a change travel up through
        // nested layouts.
        for (int i = 0; i < 6; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // Returns null when the page in place is not a CloudWidget; the caller checks for that.
    CloudWidget *openCloud()
    {
        home()->getItemFunctions(HomePage::Page::Cloud);
        auto *page = qobject_cast<CloudWidget *>(home()->contentPage());
        // The event loop may turn here because no backup has been clicked yet. After a click the
        // test uses settleLayouts alone.
        QTest::qWait(0);
        settleLayouts();
        return page;
    }
    // The bar, when shown, lies beside the panel and leaves its account entries free.
    void checkBarBesidePanel()
    {
        auto *bar = window()->findChild<QLabel *>(QStringLiteral("snakeBar"));
        QVERIFY(bar && bar->isVisible());
        // Both rectangles are mapped to window coordinates; with positions relative to different
        // parents the intersection would mean nothing.
        const QRect barRect(bar->mapTo(window(), QPoint(0, 0)), bar->size());
        NavPanel *panel = home()->panel();
        const QRect panelRect(panel->mapTo(window(), QPoint(0, 0)), panel->size());
        QVERIFY2(!barRect.intersects(panelRect), qPrintable(QStringLiteral("bar %1,%2 %3x%4").arg(barRect.x()).arg(barRect.y())
                                                                .arg(barRect.width()).arg(barRect.height())));
        // QRect::bottom() is top + height - 1, hence the height - 1 on the other side: for a
        // central widget 800 high at the window's top, both sides give 799.
        QCOMPARE(barRect.bottom(), window()->centralWidget()->mapTo(window(), QPoint(0, window()->centralWidget()->height() - 1)).y());
    }

private slots:
    void initTestCase() { AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning() << text; }); }
    void init()
    {
        // The list title is reached through a static accessor, so what one row leaves there could
        // show up in the next. It is set anew for that reason.
        platform = &FakePlatform::install();
        *HomePage::allNoteListWrap().titleInfo = NoteTitleInfo{std::nullopt, QStringLiteral("全部日记"), 100};
    }
    void cleanup()
    {
        // No chain may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(!BaseCloudManager::anyRunning(), 60000);
        app.stop();
    }

    void cloudCardsKeepTheirContent_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("wide");
        // Ten rows, five states in each panel style. The test compares these state strings word
        // for word, so a new or renamed state needs its branch there too.
        for (const bool wide : {false, true}) {
            for (const char *state : {"idle", "signed in", "local running", "webdav running", "failed"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2 panel").arg(QLatin1String(state), wide ? "wide" : "narrow")))
                    << QString::fromLatin1(state) << wide;
        }
    }
    // A state is built in two halves: the account is stored before the page opens, so that the
    // card finds it, while a chain or a failure is started by a click afterwards.
    void cloudCardsKeepTheirContent()
    {
        QFETCH(QString, state);
        QFETCH(bool, wide);
        start(wide);
        // Leaves "signed in" and "webdav running", the two states that need an account.
        if (state != QLatin1String("idle") && state != QLatin1String("local running") && state != QLatin1String("failed")) {
            // A port where nothing listens: the chain fails at its upload, after the test looked.
            DevaDiru::instance().putWebDav(WebDavInfo{QStringLiteral("http://127.0.0.1:9/dav/"), QStringLiteral("me"),
                                                      QStringLiteral("pw"), platform->nowMs()});
        }
        CloudWidget *page = openCloud();
        QVERIFY(page);
        // The cards are taken by position, local first and WebDAV second. A card put in front of
        // them would turn these casts into null.
        auto *local = qobject_cast<CloudLocalItemWidget *>(page->cells().at(0)->card());
        auto *webdav = qobject_cast<CloudWebdavItemWidget *>(page->cells().at(1)->card());
        if (state == QLatin1String("local running")) {
            // The click asks for a folder, so the answer has to be queued before it.
            platform->scriptedFolders << out.path();
            local->backupButton()->click();
            QVERIFY(local->progressRow()->isVisible());
        } else if (state == QLatin1String("webdav running")) {
            webdav->backupButton()->click();
            QVERIFY(webdav->progressRow()->isVisible());
        } else if (state == QLatin1String("failed")) {
            // This file is never created: the ending of its name is enough to bring up the message
            // about the format.
            platform->scriptedFiles << QStringList{out.path() + QStringLiteral("/notes.tar")};
            local->restoreButton()->click();
            QCOMPARE(SnakeUtil::currentMessage(page), QStringLiteral("不支持的导入格式,目前仅支持json和zip"));
            checkBarBesidePanel();
        }
        if (state == QLatin1String("signed in")) {
            QCOMPARE(webdav->loginButton()->text(), QStringLiteral("已登录"));
            QVERIFY(webdav->lastLoginLabel() && webdav->lastLoginLabel()->isVisible());
        }
        settleLayouts();
        // Measured before the picture is taken but judged after it, so a failing row still leaves
        // its picture behind.
        const QStringList squeezed = squeezedWidgets(page);
        // replace changes state itself, "webdav running" becoming "webdav_running", so comparisons
        // with state must stay above this line.
        saveShot(page, QStringLiteral("cloud_%1_%2.png").arg(state.replace(QLatin1Char(' '), QLatin1Char('_')),
                                                             wide ? "wide" : "narrow"));
        QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QLatin1Char('\n'))));
        // Both cards lie fully inside the page.
        for (CloudItemRouteWidget *cell : page->cells())
            QVERIFY(cell->visibleRegion().boundingRect() == cell->rect());
    }

    void statisticsCardsKeepTheirContent_data()
    {
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("wide");
        for (const bool wide : {false, true}) {
            const char *panel = wide ? "wide" : "narrow";
            // An eight-digit goal tests the width of the numbers, with a share of about 0.01 %.
            QTest::newRow(qPrintable(QStringLiteral("huge goal, %1").arg(panel))) << 99999999 << 12345 << wide;
            // 5700 characters against a goal of 10 are 570 times the goal, or 57000 %. The first %
            // in the name survives arg because no digit follows it.
            QTest::newRow(qPrintable(QStringLiteral("57000 %, %1").arg(panel))) << 10 << 5700 << wide;
        }
    }
    void statisticsCardsKeepTheirContent()
    {
        QFETCH(int, goal);
        QFETCH(int, written);
        QFETCH(bool, wide);
        start(wide);
        // Goal and note are stored before the page opens, so that its first load already finds
        // them.
        DevaDiru::instance().putDayGoal(goal);
        Note today;
        // Taken from the platform's clock, so that the note falls on the day the app takes for
        // today.
        today.id = today.time = platform->nowMs();
        today.content = QString(written, QChar(u'字'));
        awaitFuture(AppDB::instance().noteDao().insert(today));
        home()->getItemFunctions(HomePage::Page::Statistics);
        auto *page = qobject_cast<StatisticsWidget *>(home()->contentPage());
        QVERIFY(page);
        // The cards get their numbers from this load; measured earlier, they could pass without
        // their long texts.
        QTRY_COMPARE_WITH_TIMEOUT(page->completedLoads(), 1, 30000);
        QTest::qWait(0);
        const QStringList squeezed = squeezedWidgets(page->dayCard()) + squeezedWidgets(page->weekCard())
                                     + squeezedWidgets(page->feelingCard());
        saveShot(page, QStringLiteral("statistics_goal_%1_%2.png").arg(goal).arg(wide ? "wide" : "narrow"));
        QVERIFY2(squeezed.isEmpty(), qPrintable(squeezed.join(QLatin1Char('\n'))));
        // Shown after the picture is taken, which keeps the bar out of it.
        SnakeUtil::show(page, QStringLiteral("目标保存失败"));
        checkBarBesidePanel();
    }

    // Ctrl+1 … Ctrl+7 follow the order the panel shows, in either style.
    void pageKeysFollowThePanelOrder_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("narrow") << false;
        QTest::newRow("wide") << true;
    }
    void pageKeysFollowThePanelOrder()
    {
        QFETCH(bool, wide);
        start(wide);
        NavPanel *panel = home()->panel();
        struct Entry {
            QPoint at;
            HomePage::Page page;
        };
        QList<Entry> entries;
        // Entries may sit in different containers, so their own positions cannot be compared;
        // mapping to the panel gives them one origin.
        for (NavItem *item : panel->items())
            entries.append({item->mapTo(panel, QPoint(0, 0)), item->page()});
        // Some entries are plain tool buttons that carry their page as a property. Buttons without
        // it open no page and are left out.
        for (QToolButton *entry : panel->findChildren<QToolButton *>())
            if (entry->property("page").isValid())
                entries.append({entry->mapTo(panel, QPoint(0, 0)), entry->property("page").value<HomePage::Page>()});
        // Also keeps the lookup in keys, which has eight numbers, within range.
        QCOMPARE(entries.size(), 8);
        // Reading order: top to bottom, left to right within a row.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            // Tops at most 8 pixels apart count as one row: 100 and 106 are ordered by x, 100 and
            // 109 by y. This is a consistent order only while real rows lie further apart than
            // that.
            return qAbs(a.at.y() - b.at.y()) > 8 ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
        });
        // Ctrl+1…7 follow the wide panel's reading order, but for the calendar beside the timeline,
        // which came later (Ctrl+8); the narrow panel's column has feedback (Ctrl+7) above settings
        // (Ctrl+6).
        QList<int> keys = {1, 8, 2, 3, 4, 5, 6, 7};
        if (!wide)
            keys = {1, 8, 2, 3, 4, 5, 7, 6};
        // The digit keys are consecutive in Qt::Key, so Key_0 + 8 is Key_8 and the second entry is
        // expected to have Ctrl+8.
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(HomePages::find(entries.at(i).page)->shortcut,
                     QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + keys.at(i))));
    }
};

QTEST_MAIN(TestPageLayout)
#include "test_page_layout.moc"

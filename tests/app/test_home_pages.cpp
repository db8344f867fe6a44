// The home page's pages are built once and kept; shown again, each shows what is stored now.
#include "app_main.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "network/report_util.h"
#include "platform/platform.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "utils/await.h"
#include "widget/about/about_widget.h"
#include "widget/category/category_list_model.h"
#include "widget/category/category_router_widget.h"
#include "widget/category/category_widget.h"
#include "widget/cloud/cloud_item_route_widget.h"
#include "widget/cloud/cloud_webdav_item_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/note_action.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/home_page.h"
#include "widget/setting/setting_widget.h"
#include "widget/setting/setting_wrap_widget.h"
#include "widget/statistics/statistics_cards.h"
#include "widget/statistics/statistics_widget.h"
#include "widget/statistics/word_cloud_view.h"
#include "widget/time_line/timeline_widget.h"
#include "widget/trash/trash_widget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

using Page = HomePage::Page;

// Each test keeps the pointer of a page, switches away with getItemFunctions() and back, and
// compares pointers to tell a kept page from a rebuilt one. init() only prepares the platform, so
// a test must call start() before it uses home() or the stores.
class TestHomePages : public QObject {
    Q_OBJECT
    AppWindow app;

    HomePage *home() { return app.home(); }
    NoteDao &notes() { return AppDB::instance().noteDao(); }
    // A fresh diary whose welcome note is listed.
    void start()
    {
        QCOMPARE(app.start(), 0);
        // The list fills after start() has returned, hence the wait. Later counts build on this
        // one row: a note added makes 2.
        QTRY_COMPARE(allNotes().rowCount(), 1);
    }
    // The timeline page's list of all notes.
    const NoteListModel &allNotes()
    {
        // Goes through builtPage(), not contentPage(), so the list can still be read while another
        // page is shown. The timeline must have been built already, as neither cast nor list is
        // checked for null.
        return *qobject_cast<TimelineWidget *>(home()->builtPage(Page::Timeline))->list()->model();
    }
    // Newer than the welcome note.
    static Note newNote(const QString &title, int length = 1)
    {
        // The id is one second ahead of the platform's clock, which puts the note above the
        // welcome note, at row 0. The length sets the number of characters, which the statistics
        // case counts.
        return seedNote({.id = Platform::instance().nowMs() + 1000, .title = title, .content = QString(length, QLatin1Char('x'))});
    }

private slots:
    void initTestCase() { AppMain::setFailurePresenter([](QMainWindow &, const QString &text) { qWarning() << text; }); }
    void init()
    {
        // The title info is reached without a HomePage and so outlives the window of a test. It is
        // put back to all notes here, or the search that the word cloud test leaves in it would
        // filter the next test's list.
        FakePlatform::install();
        *HomePage::allNoteListWrap().titleInfo = NoteTitleInfo{std::nullopt, QStringLiteral("全部日记"), 100};
    }
    void cleanup() { app.stop(); }

    // What changes while another page is shown is what a new page used to read afresh.
    void keptPageShowsWhatChangedMeanwhile_data()
    {
        QTest::addColumn<Page>("page");
        QTest::newRow("timeline: a note added") << Page::Timeline;
        QTest::newRow("categories: a category added") << Page::Category;
        QTest::newRow("statistics: goal and writing") << Page::Statistics;
        QTest::newRow("trash: a note trashed") << Page::Trash;
        QTest::newRow("settings: launch report off, About left open") << Page::Settings;
        QTest::newRow("cloud: a WebDAV account stored beside the app") << Page::Cloud;
    }
    // Runs in three steps for each row: build the page and let it load, change the store while
    // another page is shown, then return and expect the same widget with the new data. The two
    // switches on the page must stay in step, as the second checks what the first stored.
    void keptPageShowsWhatChangedMeanwhile()
    {
        QFETCH(Page, page);
        start();
        home()->getItemFunctions(page);
        QWidget *built = home()->contentPage();
        QVERIFY(built);
        QCOMPARE(home()->builtPage(page), built);
        auto *statistics = qobject_cast<StatisticsWidget *>(built);
        if (statistics)
            QTRY_VERIFY(statistics->dayCard()->doneText() != QStringLiteral("5000")); // loaded
        // Read only after the wait above. Taken while the card still said 5000, it would make the
        // figure expected below 5150 instead of the real count plus 150.
        const int doneBefore = statistics ? statistics->dayCard()->doneText().toInt() : 0;
        if (auto *router = qobject_cast<CategoryRouterWidget *>(built))
            QTRY_VERIFY(router->grid() && router->grid()->model()->rowCount() == 1); // the default one
        // Leaves the settings page on a sub-page, so that coming back can show whether it returns
        // to the settings list, page value 1.
        auto *settings = qobject_cast<SettingWrapWidget *>(built);
        if (settings)
            settings->setPageValue(0); // About

        // The page switched to must differ from the one under test, or nothing would be hidden.
        // The cloud row therefore goes to the trash, and every other row to the cloud.
        home()->getItemFunctions(page == Page::Cloud ? Page::Trash : Page::Cloud);
        QVERIFY(!built->isVisible());
        // Taken before the store changes, while row 0 can only be the welcome note. The trash case
        // needs it after the note has left this list.
        const NoteRef welcome = allNotes().noteAt(0);
        switch (page) {
        case Page::Timeline:
            storeNotes({newNote(QStringLiteral("后来写的"))});
            QTRY_COMPARE(allNotes().rowCount(), 2); // the hidden list follows the store as well
            break;
        case Page::Category: {
            Category travel;
            travel.categoryName = QStringLiteral("旅行");
            storeCategories({travel});
            break;
        }
        case Page::Statistics:
            // Two separate sources change here, the stored goal and the notes, and the page has to
            // pick up both. The title is empty, so the 150 characters of content are the whole
            // gain.
            DevaDiru::instance().putDayGoal(300);
            storeNotes({newNote(QString(), 150)});
            break;
        case Page::Trash: {
            // Works on a copy, so the listed object stays as it was and the change can reach the
            // pages only through the store.
            Note trashed = *welcome;
            trashed.isRemove = 1;
            // Waits for the write to finish, so the trash is not opened before the note is in it.
            awaitFuture(notes().update(trashed));
            break;
        }
        case Page::Cloud:
            // Written straight to the settings store, not through the cloud page, so the page gets
            // no hint from its own controls and has to read the account when it is shown again.
            DevaDiru::instance().putWebDav(WebDavInfo{QStringLiteral("https://dav.example/"), QStringLiteral("me"),
                                                      QStringLiteral("pw"), -1});
            break;
        // Stands for the settings row, the one page in the data without a case of its own.
        default:
            ReportUtil::setLaunchReportEnabled(false);
            break;
        }

        home()->getItemFunctions(page);
        // The same pointer as before the switch: a rebuilt page would also show the new data, so
        // the checks below prove nothing about keeping without this one.
        QCOMPARE(home()->contentPage(), built);
        QCOMPARE(home()->builtPage(page), built);
        QVERIFY(built->isVisible());
        switch (page) {
        case Page::Timeline: {
            auto *timeline = qobject_cast<TimelineWidget *>(built);
            QTRY_COMPARE(timeline->list()->model()->rowCount(), 2);
            // Opened from the top, as a new page was; the editor holds the listed object.
            QTRY_COMPARE(timeline->currentNote()->title, QStringLiteral("后来写的"));
            QCOMPARE(timeline->currentNote()->id, allNotes().noteAt(0)->id);
            break;
        }
        case Page::Category: {
            auto *router = qobject_cast<CategoryRouterWidget *>(built);
            QTRY_VERIFY(router->grid() && router->grid()->model()->rowCount() == 2);
            break;
        }
        case Page::Statistics: {
            // The waits let the reload that follows the return finish. With 514 characters done
            // before, for example, the card has to reach 664.
            QTRY_COMPARE(statistics->dayCard()->goalText(), QStringLiteral("300字"));
            QTRY_COMPARE(statistics->dayCard()->doneText(), QString::number(doneBefore + 150));
            QCOMPARE(statistics->selectedView(), int(StatisticsWidget::Day));
            break;
        }
        case Page::Trash: {
            auto *trash = qobject_cast<TrashWidget *>(built);
            // The timeline lists the welcome note no more, so the one row here has to be that
            // note, which the next line confirms by its id.
            QTRY_COMPARE(trash->timeline()->list()->model()->rowCount(), 1);
            QCOMPARE(trash->timeline()->currentNote()->id, welcome->id);
            break;
        }
        case Page::Cloud: {
            auto *cloud = qobject_cast<CloudWidget *>(built);
            // Relies on the order of the cells: the WebDAV card is the second one. Another order
            // makes the cast give null.
            auto *webdav = qobject_cast<CloudWebdavItemWidget *>(cloud->cells().at(1)->card());
            QCOMPARE(webdav->loginButton()->text(), QStringLiteral("已登录"));
            QVERIFY(webdav->signOutButton());
            break;
        }
        default: {
            // The page was left on About, so finding the settings list here shows that the return
            // resets the sub-page as well as the switch.
            auto *list = qobject_cast<SettingWidget *>(settings->shownPage());
            QVERIFY(list);
            QCOMPARE(settings->pageValue(), 1);
            QVERIFY(!list->launchReportSwitch()->isChecked());
            QVERIFY(!ReportUtil::isLaunchReportEnabled()); // showing it stored nothing
            break;
        }
        }
    }

    void aboutPageIsKeptToo()
    {
        start();
        home()->getItemFunctions(Page::Settings);
        auto *wrap = qobject_cast<SettingWrapWidget *>(home()->contentPage());
        wrap->setPageValue(0);
        QWidget *about = wrap->shownPage();
        QVERIFY(qobject_cast<AboutWidget *>(about));
        // Settings is already the shown page, and choosing it again leads from About back to the
        // settings list. The About widget must survive that, which the pointer comparison below
        // checks.
        home()->getItemFunctions(Page::Settings);
        QVERIFY(qobject_cast<SettingWidget *>(wrap->shownPage()));
        wrap->setPageValue(0);
        QCOMPARE(wrap->shownPage(), about);
    }

    // Leaving the timeline closes its open note as closing the page did: an added note that
    // was never touched leaves no card and no row behind.
    void untouchedNewNoteGoesWhenThePageIsLeft()
    {
        start();
        auto *timeline = qobject_cast<TimelineWidget *>(home()->contentPage());
        // Adds the note through the list's own action callback, and nothing is typed afterwards,
        // so it stays untouched.
        timeline->list()->actionCallback(QString(), NoteAction::Add);
        QTRY_COMPARE(allNotes().rowCount(), 2);
        home()->getItemFunctions(Page::Statistics);
        home()->getItemFunctions(Page::Timeline);
        QCOMPARE(home()->contentPage(), timeline);
        // A plain comparison, not a waiting one: the welcome note has to be open again by the time
        // the switch returns, before any event is handled.
        QCOMPARE(timeline->currentNote()->title, QStringLiteral("Tavelle-功能说明")); // at once
        QCOMPARE(timeline->list()->model()->rowCount(), 1);
        // Reads the stored notes, which shows that the row is gone too. Waiting for the answer
        // also gives a late list update the chance to bring the card back, which the next line
        // would catch.
        QCOMPARE(awaitFuture(notes().getByTimeDesc()).size(), 1);
        QCOMPARE(timeline->list()->model()->rowCount(), 1); // the store's answer too
    }

    // Chosen while shown, a page that did not reload then does not now.
    void choosingTheShownStatisticsPageDoesNotReload()
    {
        start();
        home()->getItemFunctions(Page::Statistics);
        auto *page = qobject_cast<StatisticsWidget *>(home()->contentPage());
        // Waits for the load that opening the page starts. Without it, that first load could
        // finish later and look like a reload.
        QTRY_COMPARE(page->completedLoads(), 1);
        const int loads = page->completedLoads();
        home()->getItemFunctions(Page::Statistics);
        home()->getItemFunctions(Page::Cloud); // a later switch lets any stray load finish
        // A reload would finish only later, so the count is compared after a store read and a
        // round of events. Compared at once, it would still be 1 even if a reload had begun.
        awaitFuture(notes().getByTimeDesc());
        QCoreApplication::processEvents();
        QCOMPARE(page->completedLoads(), loads);
    }

    // A word of the statistics page's cloud opens the timeline searching all notes for it.
    void aWordOfTheCloudSearchesTheTimeline()
    {
        start();
        Note walk = newNote(QStringLiteral("散步"));
        // The word 公园 stands twice in the content and not in the title, so finding the note below
        // depends on a search of the content.
        walk.content = QStringLiteral("公园里散步, 公园很安静");
        awaitFuture(notes().insert(walk));
        home()->getItemFunctions(Page::Statistics);
        auto *page = qobject_cast<StatisticsWidget *>(home()->contentPage());
        WordCloudView *cloud = page->wordCloudCard()->view();
        // The click needs both: a placed word for its rectangle and a visible view to receive the
        // mouse event.
        QTRY_VERIFY(!cloud->placed().isEmpty() && cloud->isVisible());
        const auto park = std::find_if(cloud->placed().cbegin(), cloud->placed().cend(),
                                       [](const WordCloudView::Placed &p) { return p.word == QStringLiteral("公园"); });
        QVERIFY(park != cloud->placed().cend());
        // Clicks the middle of the word's own rectangle, so the test does not depend on where the
        // layout put it.
        QTest::mouseClick(cloud, Qt::LeftButton, {}, park->rect.center());

        auto *timeline = qobject_cast<TimelineWidget *>(home()->contentPage());
        QVERIFY(timeline);
        // The click alone must have changed the page, as the test makes no switch after opening
        // the statistics.
        QCOMPARE(home()->shownPage(), Page::Timeline);
        NoteSearchTitle *search = timeline->list()->titleRoute()->searchTitle();
        QVERIFY(search);
        QCOMPARE(search->field()->text(), QStringLiteral("公园"));
        // Two notes are stored, the welcome note and the walk, so a single row means that the
        // search is in force. The id check tells which one is left.
        QTRY_COMPARE(allNotes().rowCount(), 1);
        QCOMPARE(allNotes().noteAt(0)->id, walk.id);
    }
};

QTEST_MAIN(TestHomePages)
#include "test_home_pages.moc"

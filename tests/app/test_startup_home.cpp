/*
 * Starts the whole app on a fresh fake platform and checks the home page it comes up with: the
 * welcome note, the side panel in both widths, the page switches and the first typing into an
 * empty diary. A test that needs an earlier state creates it first, by a start and stop or by
 * writing to the settings store, and then starts again. This works because the platform is
 * installed only in init(), so stored data lasts through a stop() within one test. Pointers to
 * pages and models do not, and are fetched again after each start.
 */
#include "app_main.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/home/home_left_expand_widget.h"
#include "widget/home/home_left_shrink_widget.h"
#include "widget/home_page.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"
#include "widget/trash/trash_widget.h"

#include <algorithm>
#include <QMainWindow>
#include <QToolButton>
#include <QTest>

class TestStartupHome : public QObject {
    Q_OBJECT
    AppWindow app;
    // Holds the last failure text shown, and is empty as long as no start has failed.
    QString failure;

    HomePage *home() { return app.home(); }
    int start() { return app.start(); }
    void stop() { app.stop(); }

private slots:
    void initTestCase()
    {
        AppMain::setFailurePresenter([this](QMainWindow &, const QString &text) { failure = text; });
    }
    void init()
    {
        FakePlatform::install();
        failure.clear();
        *HomePage::allNoteListWrap().titleInfo = NoteTitleInfo{std::nullopt, QStringLiteral("全部日记"), 100};
    }
    void cleanup() { stop(); }

    void firstStartShowsOnlyTheWelcomeNoteAndASecondStartAddsNone()
    {
        QCOMPARE(start(), 0);
        auto *timeline = qobject_cast<TimelineWidget *>(home()->contentPage());
        QVERIFY(timeline);
        // Refers to the model of this run only, so it must not be used after the stop() below.
        const NoteListModel &notes = *timeline->list()->model();
        QTRY_COMPARE(notes.rowCount(), 1);
        QCOMPARE(notes.noteAt(0)->title, QStringLiteral("Tavelle-功能说明"));
        QCOMPARE(notes.noteAt(0)->categoryId, -1);
        // Pins the welcome text by its size: 514 characters with 9 line breaks, so ten lines.
        // Whoever edits that text has to change these numbers.
        QCOMPARE(notes.noteAt(0)->content.size(), 514);
        QCOMPARE(notes.noteAt(0)->content.count(QLatin1Char('\n')), 9);
        QTRY_COMPARE(timeline->currentNote()->id, notes.noteAt(0)->id);

        // The second start finds the data of the first one, so it must open the same note and not
        // write another.
        stop();
        QCOMPARE(start(), 0);
        QTRY_COMPARE(qobject_cast<TimelineWidget *>(home()->contentPage())->currentNote()->title,
                     QStringLiteral("Tavelle-功能说明"));
        // result() blocks until the read is done, so no wait is needed.
        QCOMPARE(AppDB::instance().noteDao().getByTimeDesc().result().size(), 1);
    }

    void panelItemsSwitchPages_data()
    {
        QTest::addColumn<HomePage::Page>("page");
        QTest::addColumn<QString>("pageClass");
        QTest::newRow("timeline") << HomePage::Page::Timeline << "TimelineWidget";
        QTest::newRow("trash") << HomePage::Page::Trash << "TrashWidget";
        QTest::newRow("categories") << HomePage::Page::Category << "CategoryRouterWidget";
        // The start leaves the timeline showing, so a value without a page must leave it there and
        // not clear the content.
        QTest::newRow("unknown index keeps the page") << HomePage::Page(7) << "TimelineWidget";
    }
    void panelItemsSwitchPages()
    {
        QFETCH(HomePage::Page, page);
        QFETCH(QString, pageClass);
        QCOMPARE(start(), 0);
        home()->getItemFunctions(page);
        // Compares the exact class name, which lets the data rows name classes as plain text.
        QCOMPARE(QString::fromLatin1(home()->contentPage()->metaObject()->className()), pageClass);
    }

    void narrowPanelDrawsTheSelectIconOfTheChosenItemOnly()
    {
        QCOMPARE(start(), 0);
        // Nothing is stored about the panel's width yet, so a fresh start has to give the narrow
        // one.
        auto *panel = qobject_cast<HomeLeftShrinkWidget *>(home()->panel());
        QVERIFY(panel);
        QCOMPARE(panel->width(), 71);
        const QList<NavItem *> items = panel->items();
        // The item is found by its page and not by its position, so a new order of items does not
        // break the test.
        const auto found = std::find_if(items.begin(), items.end(),
                                        [](NavItem *item) { return item->page() == HomePage::Page::Trash; });
        QVERIFY(found != items.end());
        NavItem *trash = *found;
        QTest::mouseClick(trash, Qt::LeftButton);
        QCOMPARE(panel->selectedPage(), HomePage::Page::Trash);
        QVERIFY(qobject_cast<TrashWidget *>(home()->contentPage()));
        // Checks both ways: the chosen item must have the select icon, and every other item must
        // not.
        for (NavItem *item : panel->items())
            QCOMPARE(item->currentIconPath().endsWith("_select.svg"), item == trash);
        QCOMPARE(trash->currentIconPath(), QStringLiteral("assets/images/ic_trash_select.svg"));
        // Under the avatar: feedback, then settings.
        const QList<QToolButton *> &entries = panel->accountEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->property("page").value<HomePage::Page>(), HomePage::Page::Feedback);
        QCOMPARE(entries.at(1)->property("page").value<HomePage::Page>(), HomePage::Page::Settings);
        // The order in the list could differ from the order on screen, so the positions are
        // compared too.
        QVERIFY(entries.at(0)->geometry().bottom() < entries.at(1)->geometry().top());
        // The settings page takes the highlight off the items; its entry is marked instead.
        home()->getItemFunctions(HomePage::Page::Settings);
        // The panel still knows the chosen page, although none of its items is marked for it.
        QCOMPARE(panel->selectedPage(), HomePage::Page::Settings);
        for (NavItem *item : panel->items())
            QVERIFY(!item->isSelected());
    }

    void storedWidePanelReplacesTheNarrowOneAfterTheFirstFrame()
    {
        QCOMPARE(start(), 0);
        // Stored while the app runs and picked up by the second start.
        DevaDiru::instance().putSettingExpand(1);
        stop();
        QCOMPARE(start(), 0);
        // The panel is replaced only after the first frame, so it has to be waited for. The check
        // also makes the static_cast further down valid.
        QTRY_VERIFY(qobject_cast<HomeLeftExpandWidget *>(home()->panel()));
        QCOMPARE(home()->panel()->width(), 264);
        // In the wide panel's row: settings, then feedback.
        const QList<QToolButton *> &entries = home()->panel()->accountEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->property("page").value<HomePage::Page>(), HomePage::Page::Settings);
        QCOMPARE(entries.at(1)->property("page").value<HomePage::Page>(), HomePage::Page::Feedback);
        QCOMPARE(static_cast<HomeLeftExpandWidget *>(home()->panel())->versionText(), QStringLiteral("1.0.0"));
    }

    void typingIntoTheBlankNoteOfAnEmptyDiaryStoresAndListsIt()
    {
        // A diary whose welcome note was already written and then purged.
        DevaDiru::instance().setHome(Platform::instance().documentsDir());
        // The settings have to be open before the mark is set, and closed again before start(),
        // which opens them itself. With the mark set, no welcome note is written and the diary
        // stays empty.
        DevaDiru::instance().open().waitForFinished();
        DevaDiru::instance().setFirst();
        DevaDiru::instance().close();
        QCOMPARE(start(), 0);
        auto *timeline = qobject_cast<TimelineWidget *>(home()->contentPage());
        QVERIFY(timeline);
        // Once the list has found the diary empty, the blank note takes typing.
        QTRY_VERIFY(timeline->notePage() && timeline->notePage()->findChild<MarkdownEditor *>() &&
                    !timeline->notePage()->findChild<MarkdownEditor *>()->isReadOnly());
        // Fetched after the wait, when the editor exists and is writable. Keys sent while it was
        // read-only would be lost.
        auto *editor = timeline->notePage()->findChild<MarkdownEditor *>();
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("day"));
        const NoteListModel &notes = *timeline->list()->model();
        // Typing turns the blank note into a stored and listed one. The row may appear before all
        // three letters are in, so the content is waited for separately.
        QTRY_COMPARE(notes.rowCount(), 1);
        QTRY_COMPARE(notes.noteAt(0)->content, QStringLiteral("day"));
        QCOMPARE(timeline->list()->selectedPosition(), 0);
        const QList<Note> stored = AppDB::instance().noteDao().getByTimeDesc().result();
        // One note, not three: each further letter has to update the stored note and not add
        // another.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].content, QStringLiteral("day"));
    }

    void failedStartShowsTheCauseAndExitsNonZero()
    {
        // A file where the database folder belongs makes the database step fail.
        QFile blocker(Platform::instance().documentsDir() + "/databases");
        // Opening for writing creates the file, and an empty one is enough to take the folder's
        // name.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(start(), 1);
        // The text has to name both the step that failed and the path that caused it.
        QVERIFY2(failure.contains(QStringLiteral("打开日记数据库")), qPrintable(failure));
        QVERIFY(failure.contains("databases"));
        // After a failed start there is no home page, so nothing can be edited without a database
        // behind it.
        QVERIFY(!app.home());
    }
};

QTEST_MAIN(TestStartupHome)
#include "test_startup_home.moc"

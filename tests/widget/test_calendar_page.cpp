// The calendar page: the month's marks, the chosen day's notes beside it with the editor, the
// keys, a note started on a day, "那年今日" for the chosen day and over the timeline's cards.
#include "assets/asset_images.h"
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "utils/await.h"
#include "widget/calendar/calendar_month_model.h"
#include "widget/calendar/calendar_page.h"
#include "widget/calendar/month_chooser.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/note_title_route.h"
#include "widget/home/home_pages.h"
#include "widget/time_line/on_this_day_model.h"
#include "widget/time_line/on_this_day_strip.h"
#include "widget/time_line/timeline_widget.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <ctime>

namespace {
// Milliseconds since the epoch for a local date and time, noon unless given. The result depends on
// the time zone, so it must be called after initTestCase() has set it.
qint64 at(int y, int m, int d, int h = 12, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch();
}
Note noteAt(qint64 id, qint64 time, const QString &title, const QString &mood = QStringLiteral("MOOD_HAPPY"))
{
    return seedNote({.id = id, .time = time, .title = title, .mood = mood});
}
// Titles in the model's row order, so comparing them checks the sorting as well.
QList<QString> titles(const NoteListModel &model)
{
    QList<QString> out;
    for (const NoteRef &n : model.notes())
        out << n->title;
    return out;
}
} // namespace

// Each test runs between init(), which fixes the clock and opens the stores, and cleanup(), which
// closes them. The QTRY_ checks let the event loop run until a result arrives; the plain checks
// state what must hold at that very moment.
class TestCalendarPage : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Owns the page from openPage(), so pointers taken from the page are dead after cleanup().
    std::unique_ptr<QWidget> shown;

    NoteDao &dao() { return AppDB::instance().noteDao(); }
    // Opening a second page in one test destroys the first.
    CalendarPage *openPage()
    {
        auto *page = new CalendarPage;
        shown.reset(page);
        page->resize(1300, 760);
        page->show();
        return page;
    }
    // The point is in the viewport's coordinates, which is why the clicks go to the viewport and
    // not to the view.
    static QPoint cellCentre(CalendarPage *page, const QDate &day)
    {
        return page->view()->visualRect(page->model()->indexOf(day)).center();
    }
    static const NoteListModel &dayList(CalendarPage *page) { return *page->timeline()->list()->model(); }
    // As a hand does it: a click, then the second press that makes it a double-click.
    static void doubleClick(CalendarPage *page, const QDate &day)
    {
        // The cell is looked up anew for the second press, since the first click may turn the page
        // to another month and move the day.
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, cellCentre(page, day));
        QTest::mouseDClick(page->view()->viewport(), Qt::LeftButton, {}, cellCentre(page, day));
    }

private slots:
    void initTestCase()
    {
        // West of UTC with summer time: a local day is not a UTC day.
        qputenv("TZ", "PST8PDT,M3.2.0,M11.1.0");
        // Makes the C library read TZ again. At eight hours behind UTC, 20:00 on 3 February is
        // already 04:00 on 4 February in UTC, so grouping by UTC day would put that note in the
        // wrong cell.
        tzset();
    }
    void init()
    {
        platform = &FakePlatform::install();
        // This is the "today" that the tests below count from.
        platform->fixedNow = at(2025, 2, 14, 15); // a Friday
        DevaDiru::instance().setHome(platform->documentsDir());
        // The home folder is set before this opens, and each open is awaited before the next step;
        // cleanup() closes the two in reverse order.
        awaitFuture(DevaDiru::instance().open());
        awaitFuture(AppDB::instance().open());
    }
    void cleanup()
    {
        // The page goes first, while the stores it reads from are still open.
        shown.reset();
        AppDB::instance().close();
        DevaDiru::instance().close();
    }

    void theMonthMarksDaysAndAClickListsTheDay()
    {
        // Two notes share 3 February, one is on today, one starts at the first minute of March,
        // and one is exactly a year before today's date.
        storeNotes({noteAt(1, at(2025, 2, 3, 8), "早", "MOOD_SAD"), noteAt(2, at(2025, 2, 3, 20), "晚", "MOOD_ANGRY"),
                    noteAt(3, at(2025, 2, 14, 10), "今天"), noteAt(4, at(2025, 3, 1, 0), "三月"),
                    noteAt(5, at(2024, 2, 14, 9), "去年今日")});
        CalendarPage *page = openPage();
        CalendarMonthModel *model = page->model();
        QCOMPARE(model->month(), QDate(2025, 2, 1));
        QCOMPARE(model->pageStart(), QDate(2025, 1, 27)); // the Monday before the 1st
        // Column 0 is Monday, which is day 1 for QLocale.
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QLocale().standaloneDayName(1, QLocale::ShortFormat));
        // The marks are loaded after the page is shown, so this first check waits and the ones
        // after it can read at once.
        QTRY_COMPARE(model->indexOf(QDate(2025, 2, 3)).data(CalendarMonthModel::CountRole).toInt(), 2);
        // Of the day's two notes the later one gives the icon: 20:00 with the angry mood, not
        // 08:00 with the sad one.
        QCOMPARE(model->indexOf(QDate(2025, 2, 3)).data(CalendarMonthModel::MoodIconRole).toString(),
                 AssetImages::emoji().getEmojiByMood(QStringLiteral("MOOD_ANGRY"), QStringLiteral("LOW")));
        // The page also shows days of March, but marks them as outside and counts 0 there,
        // although note 4 lies on that day.
        QVERIFY(model->indexOf(QDate(2025, 3, 1)).data(CalendarMonthModel::OutsideRole).toBool());
        QCOMPARE(model->indexOf(QDate(2025, 3, 1)).data(CalendarMonthModel::CountRole).toInt(), 0);
        QVERIFY(model->indexOf(QDate(2025, 2, 14)).data(CalendarMonthModel::TodayRole).toBool());
        // Notes 1, 2 and 3; the March note and last year's are not counted.
        QTRY_COMPARE(page->summary()->text(), QStringLiteral("这个月写了 3 篇日记"));

        // Today is chosen: its note is open, and a year ago comes back above it.
        QTRY_COMPARE(titles(dayList(page)), QList<QString>{QStringLiteral("今天")});
        QTRY_COMPARE(page->timeline()->currentNote()->id, 3);
        QTRY_VERIFY(page->memories()->isVisible());
        QCOMPARE(page->memories()->model()->index(0).data(OnThisDayModel::YearRole).toInt(), 2024);

        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, cellCentre(page, QDate(2025, 2, 3)));
        QCOMPARE(page->chosenDay(), QDate(2025, 2, 3));
        // Newest first: 20:00 before 08:00, and the top one is opened.
        QTRY_COMPARE(titles(dayList(page)), (QList<QString>{QStringLiteral("晚"), QStringLiteral("早")}));
        QTRY_COMPARE(page->timeline()->currentNote()->id, 2);
        QVERIFY(!qobject_cast<MarkdownEditorWrapWidget *>(page->timeline()->notePage())->isReadOnly());
        // No other year has a note on 3 February, so the strip must go away again.
        QTRY_VERIFY(!page->memories()->isVisible());
        const auto *heading = page->timeline()->list()->titleRoute()->bar()->findChild<QLabel *>();
        QVERIFY(heading->text().startsWith(QStringLiteral("2025年2月3日")));

        // A day of the next month turns the page.
        QTest::mouseClick(page->view()->viewport(), Qt::LeftButton, {}, cellCentre(page, QDate(2025, 3, 1)));
        // The month turns at once with the click, while its marks arrive later; the count for this
        // day goes from 0 to 1 now that it is inside the month.
        QCOMPARE(model->month(), QDate(2025, 3, 1));
        QTRY_COMPARE(model->indexOf(QDate(2025, 3, 1)).data(CalendarMonthModel::CountRole).toInt(), 1);
        QTRY_COMPARE(titles(dayList(page)), QList<QString>{QStringLiteral("三月")});

        // A note written elsewhere reaches the marks and the list.
        storeNotes({noteAt(6, at(2025, 3, 1, 18), "又一篇", "MOOD_GLOOMY")});
        // Nothing here asks the page to refresh: the stored note must reach it by itself.
        QTRY_COMPARE(model->indexOf(QDate(2025, 3, 1)).data(CalendarMonthModel::CountRole).toInt(), 2);
        QTRY_COMPARE(dayList(page).rowCount(), 2);

        page->todayButton()->click();
        QCOMPARE(page->chosenDay(), QDate(2025, 2, 14));
        QCOMPARE(model->month(), QDate(2025, 2, 1));
    }

    void keysMoveTheDayAndTheMonth()
    {
        storeNotes({noteAt(1, at(2025, 1, 8, 7), "一月八日")});
        CalendarPage *page = openPage();
        QTableView *view = page->view();
        view->setFocus();
        // Each step starts from the day the one before it reached, so the order matters. Up and
        // Down move by 7 days, as from 15 to 8 February, and the second Up crosses no month: 14 to
        // 7 January.
        const QList<std::pair<Qt::Key, QDate>> steps{
            {Qt::Key_Right, {2025, 2, 15}}, {Qt::Key_Up, {2025, 2, 8}},    {Qt::Key_Left, {2025, 2, 7}},
            {Qt::Key_Down, {2025, 2, 14}},  {Qt::Key_PageDown, {2025, 3, 14}}, {Qt::Key_PageUp, {2025, 2, 14}},
            {Qt::Key_PageUp, {2025, 1, 14}}, {Qt::Key_Up, {2025, 1, 7}},   {Qt::Key_Right, {2025, 1, 8}},
        };
        for (const auto &[key, day] : steps) {
            QTest::keyClick(view, key);
            QCOMPARE(page->chosenDay(), day);
            QCOMPARE(page->model()->month(), QDate(day.year(), day.month(), 1));
        }
        // The last day of a shorter month.
        page->choose(QDate(2025, 1, 31));
        // 31 January plus a month has no 31st to land on, so the day is held to 28 February.
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(page->chosenDay(), QDate(2025, 2, 28));
        page->choose(QDate(2025, 1, 8));

        // Return opens the day's note with the cursor in its text.
        QTRY_COMPARE(dayList(page).rowCount(), 1);
        // The list had to be filled first, because on a day without notes Return starts a new one
        // instead.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(page->timeline()->currentNote()->title, QStringLiteral("一月八日"));
        auto *editor = qobject_cast<MarkdownEditorWrapWidget *>(page->timeline()->notePage());
        QCOMPARE(page->focusWidget(), static_cast<QWidget *>(editor->editor()));
    }

    // A double-click on an empty day (Return does the same) starts a note there: at 09:00, or now
    // on today. Left untouched, it goes when another day is chosen.
    void anEmptyDayStartsANote_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("another day, typed") << QDate(2025, 2, 5) << at(2025, 2, 5, 9) << true << false;
        // The time is that of the fixed clock, 15:00, instead of 09:00.
        QTest::newRow("today, untouched") << QDate(2025, 2, 14) << at(2025, 2, 14, 15) << false << false;
        QTest::newRow("Return, typed") << QDate(2025, 2, 20) << at(2025, 2, 20, 9) << true << true;
    }
    void anEmptyDayStartsANote()
    {
        QFETCH(QDate, day);
        QFETCH(qint64, time);
        QFETCH(bool, typed);
        QFETCH(bool, byKey);
        storeNotes({noteAt(1, at(2025, 2, 10, 9), "别的日子")});
        CalendarPage *page = openPage();
        // Note 1 gives February a mark to wait for, so what follows acts on a loaded month.
        QTRY_VERIFY(page->model()->hasMarks());
        if (byKey) {
            page->choose(day);
            // A list that is still loading looks empty too, so the key is sent after loading has
            // ended.
            QTRY_VERIFY(!dayList(page).isLoading());
            page->view()->setFocus();
            QTest::keyClick(page->view(), Qt::Key_Return);
        } else {
            doubleClick(page, day);
        }
        QTRY_COMPARE(dayList(page).rowCount(), 1);
        QCOMPARE(page->timeline()->currentNote()->time, time);
        auto *editor = qobject_cast<MarkdownEditorWrapWidget *>(page->timeline()->notePage());
        // A new note starts in its title, whereas Return on an existing note goes to its text.
        QCOMPARE(page->focusWidget(), static_cast<QWidget *>(editor->titleField()));
        if (typed)
            QTest::keyClicks(editor->titleField(), QStringLiteral("n"));
        // The new note is counted even when nothing was typed, as long as its day stays chosen.
        QTRY_COMPARE(page->model()->indexOf(day).data(CalendarMonthModel::CountRole).toInt(), 1);

        page->choose(QDate(2025, 2, 10));
        QTRY_COMPARE(page->timeline()->currentNote()->id, 1);
        // Note 1 plus the typed note make 2; an untouched one is removed from the database, which
        // leaves 1, and its day's mark falls back to 0.
        QTRY_COMPARE(awaitFuture(dao().getByTimeDesc()).size(), typed ? 2 : 1);
        QTRY_COMPARE(page->model()->indexOf(day).data(CalendarMonthModel::CountRole).toInt(), typed ? 1 : 0);

        // A day with notes is only chosen by a double-click.
        doubleClick(page, QDate(2025, 2, 10));
        QCOMPARE(awaitFuture(dao().getByTimeDesc()).size(), typed ? 2 : 1);
    }

    void theMonthChooserJumpsToAnyMonth()
    {
        CalendarPage *page = openPage();
        page->choose(QDate(2025, 1, 31));
        page->monthButton()->click();
        auto *chooser = page->findChild<MonthChooser *>();
        QVERIFY(chooser);
        // The chooser opens on the page's own month, January 2025. The check mark belongs to that
        // month and year together, so January 2026 is not checked.
        QVERIFY(chooser->monthButton(1)->isChecked());
        chooser->nextYear()->click();
        QCOMPARE(chooser->year(), 2026);
        QVERIFY(!chooser->monthButton(1)->isChecked());
        chooser->monthButton(4)->click();
        QCOMPARE(page->model()->month(), QDate(2026, 4, 1));
        // Day 31 is held to the 30 days of April.
        QCOMPARE(page->chosenDay(), QDate(2026, 4, 30));
    }

    // The setting hides "那年今日" on both pages; a click on one opens it on the timeline.
    void onThisDayFollowsItsSetting()
    {
        // Two notes fall on today's date in earlier years; the third, on another day, is the
        // newest and the one the timeline opens with.
        storeNotes({noteAt(1, at(2023, 2, 14, 9), "两年前"), noteAt(2, at(2024, 2, 14, 9), "一年前"),
                    noteAt(3, at(2025, 2, 10, 9), "最近")});
        // Made without a parent, so the pointer here is what destroys it.
        std::unique_ptr<QWidget> timelinePage(HomePages::find(HomePages::Page::Timeline)->make(nullptr));
        auto *timeline = qobject_cast<TimelineWidget *>(timelinePage.get());
        timelinePage->resize(1200, 700);
        timelinePage->show();
        auto *strip = timeline->findChild<OnThisDayStrip *>();
        QTRY_COMPARE(strip->model()->rowCount(), 2);
        QVERIFY(strip->isVisible());
        // The nearest year comes first: 2024 in row 0, 2023 in row 1.
        QCOMPARE(strip->model()->index(0).data().toString(), QStringLiteral("一年前"));
        QCOMPARE(strip->model()->index(1).data(OnThisDayModel::YearRole).toInt(), 2023);
        // Waits for the first note to open, so that this cannot happen after the click and replace
        // the note it chose.
        QTRY_COMPARE(timeline->currentNote()->id, 3);
        const QRect second = strip->view()->visualRect(strip->model()->index(1));
        QTest::mouseClick(strip->view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(timeline->currentNote()->id, 1);
        QCOMPARE(timeline->list()->model()->selectedId(), 1);

        DevaDiru::instance().putOnThisDay(false);
        // The strip reads the setting again here.
        strip->refresh();
        QVERIFY(!strip->isVisible());
        CalendarPage *page = openPage();
        QTRY_VERIFY(!dayList(page).isLoading());
        // The page opens on 14 February, where two memories would otherwise show. The wait above
        // matters, since a strip that has not loaded yet is hidden as well.
        QVERIFY(!page->memories()->isVisible());
        DevaDiru::instance().putOnThisDay(true);
        page->refresh();
        QTRY_VERIFY(page->memories()->isVisible());
    }
};

QTEST_MAIN(TestCalendarPage)
#include "test_calendar_page.moc"

/*
 * Opens the mood, weather, day and address dialogs, answers them by button, cell or key, and
 * checks the future that each one returns: a value for a choice, an empty optional for a dialog
 * closed without one. Other tests go through the top bar and the location row, where an answer
 * changes the note in memory, is written to its row and is then announced by a signal, which is
 * what those tests wait for. Where the current day or local midnight matters, a test passes the
 * day in or sets the fake clock or the time zone, and cleanup puts the zone back.
 */
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "support/log_capture.h"
#include "utils/await.h"
#include "utils/date_util.h"
#include "widget/common/editor_pickers/address_dialog.h"
#include "widget/common/editor_pickers/calendar_dialog.h"
#include "widget/common/editor_pickers/day_calendar.h"
#include "widget/common/editor_pickers/editor_top_bar_right.h"
#include "widget/common/editor_pickers/icon_grid_dialog.h"
#include "widget/common/editor_pickers/location_row.h"
#include "widget/common/editor_pickers/markdown_dialog_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <ctime>

// Lets test columns hold an optional, so a row can expect "no answer" as something other than an
// empty answer.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// An empty name removes TZ, which returns the process to the system's own zone. tzset() makes the
// C library read the variable again; without it local times could still be worked out with the
// previous zone.
void useTimeZone(const QByteArray &zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// The calendar's cell of `day` on the page shown, in the view's coordinates.
QPoint cellOf(DayCalendar *calendar, const QDate &day)
{
    // visualRect() answers in coordinates of the viewport, so clicks at this point have to be sent
    // to view()->viewport().
    return calendar->view()->visualRect(calendar->model()->indexOf(day)).center();
}

} // namespace

// The editor's mood, weather, day and place pickers, and the controls that open them.
class TestEditorPickers : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Two fields, because qgetenv() returns an empty array both for an unset variable and for an
    // empty one.
    QByteArray savedZone;
    bool hadZone = false;

    // The note starts at 15:30 UTC on a day in 2023, so a time set by the day picker cannot be
    // mistaken for the old one. The row and the returned object share one id, and what a test
    // changes in the object afterwards is in memory only.
    NotePtr storedNote()
    {
        Note note;
        note.title = QStringLiteral("title");
        note.time = QDateTime(QDate(2023, 7, 1), QTime(15, 30), Qt::UTC).toMSecsSinceEpoch();
        storeNotes({note});
        return std::make_shared<Note>(note);
    }

private slots:
    void initTestCase()
    {
        hadZone = qEnvironmentVariableIsSet("TZ");
        savedZone = qgetenv("TZ");
    }

    void init()
    {
        platform = &FakePlatform::install();
        awaitFuture(AppDB::instance().open());
    }

    // The zone is restored here because cleanup also runs after a failed check; a zone left behind
    // would shift local times in the tests that follow.
    void cleanup()
    {
        AppDB::instance().close();
        useTimeZone(hadZone ? savedZone : QByteArray());
    }

    void gridDialogs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("icon");
        // The position in the dialog's list of buttons; "entry" is the expected answer with its
        // two halves joined by a slash. Taking the first and the last icon catches a list that is
        // shifted or cut short.
        QTest::addColumn<QString>("entry");
        QTest::newRow("mood, first") << "mood" << 0 << "MOOD_HAPPY/HIGH";
        QTest::newRow("mood, last") << "mood" << 12 << "MOOD_UNKNOWN/LOW";
        QTest::newRow("weather, first") << "weather" << 0 << "1/0";
        QTest::newRow("weather, last") << "weather" << 10 << "0/0";
    }
    void gridDialogs()
    {
        QFETCH(QString, kind);
        QFETCH(int, icon);
        QFETCH(QString, entry);
        QWidget host;
        const bool mood = kind == QLatin1String("mood");
        QString chosen = QStringLiteral("none");
        // Only one of the two is started. A default-constructed QFuture reports itself as
        // finished, so the check after the click has to ask the one that belongs to the row.
        QFuture<std::optional<MoodEntry>> moodFuture;
        QFuture<std::optional<WeatherEntry>> weatherFuture;
        if (mood)
            moodFuture = MarkdownDialogUtil::showEmojiDialog(&host);
        else
            weatherFuture = MarkdownDialogUtil::showWeatherDialog(&host);

        // The show functions return at once with the dialog already a child of the host, which is
        // how it is found without a wait.
        auto *dialog = host.findChild<IconGridDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->heading(), mood ? QStringLiteral("心情") : QStringLiteral("天气"));
        const QList<QAbstractButton *> icons = dialog->iconButtons();
        QCOMPARE(icons.size(), mood ? 13 : 11);
        QCOMPARE(icons.first()->size(), QSize(20, 20));
        QCOMPARE(icons.at(1)->x() - icons.at(0)->x(), 40);  // 20 wide, 20 apart
        QCOMPARE(icons.at(3)->y() - icons.at(0)->y(), 40);  // three to a row
        // The content box sits four parents above an icon, so a wrapper added to or removed from
        // the dialog's layout changes this chain.
        QWidget *content = icons.first()->parentWidget()->parentWidget()->parentWidget()->parentWidget();
        QCOMPARE(content->size(), QSize(142, 350));

        icons.at(icon)->click();
        // Checked before result(), which blocks on an unfinished future. This thread also runs the
        // dialog, so the answer could then never come.
        QVERIFY(mood ? moodFuture.isFinished() : weatherFuture.isFinished());
        if (mood) {
            const auto value = moodFuture.result();
            QVERIFY(value);
            chosen = value->value + QLatin1Char('/') + value->value2;
        } else {
            const auto value = weatherFuture.result();
            QVERIFY(value);
            chosen = QString::number(value->value) + QLatin1Char('/') + QString::number(value->value2);
        }
        QCOMPARE(chosen, entry);
    }

    void gridDialogClosedGivesNothing()
    {
        QWidget host;
        auto future = MarkdownDialogUtil::showEmojiDialog(&host);
        host.findChild<IconGridDialog *>()->reject();
        // The future finishes with an empty optional instead of being cancelled, so a caller can
        // read the result in either case.
        QVERIFY(future.isFinished());
        QVERIFY(!future.result().has_value());
    }

    void lastIconsStoreTheUnknownEntries_data()
    {
        QTest::addColumn<bool>("mood");
        QTest::newRow("mood") << true;
        QTest::newRow("weather") << false;
    }
    void lastIconsStoreTheUnknownEntries()
    {
        QFETCH(bool, mood);
        NotePtr note = storedNote();
        note->mood = QStringLiteral("MOOD_SAD");
        note->moodLevel = QStringLiteral("HIGH");
        note->weather = 4;
        note->weatherLevel = 2;
        EditorTopBarRight bar(note);
        QSignalSpy updated(&bar, &EditorTopBarRight::noteUpdated);

        (mood ? bar.moodButton() : bar.weatherButton())->click();
        auto *dialog = bar.findChild<IconGridDialog *>();
        QVERIFY(dialog);
        dialog->iconButtons().last()->click();
        // wait() counts only a signal that arrives after it is called, so the signal has to come
        // from the event loop and not from within the click.
        QVERIFY(updated.wait());

        const Note fresh; // what a new note shows
        if (mood) {
            QCOMPARE(note->mood, QStringLiteral("MOOD_UNKNOWN"));
            QCOMPARE(note->moodLevel, QStringLiteral("LOW"));
            QCOMPARE(bar.moodIcon(), EditorTopBarRight(std::make_shared<Note>(fresh)).moodIcon());
        } else {
            QCOMPARE(note->weather, 0);
            QCOMPARE(note->weatherLevel, 0);
            QCOMPARE(bar.weatherIcon(), EditorTopBarRight(std::make_shared<Note>(fresh)).weatherIcon());
        }
        const Note stored = readNote(note->id).value(); // reads queue behind the write
        // The row was stored before mood and weather were set in memory, so these four checks show
        // that a choice writes both pairs: after picking a mood the row must also hold weather 4
        // and level 2.
        QCOMPARE(stored.mood, note->mood);
        QCOMPARE(stored.moodLevel, note->moodLevel);
        QCOMPARE(stored.weather, note->weather);
        QCOMPARE(stored.weatherLevel, note->weatherLevel);
    }

    void moreMenuOffersTheTime()
    {
        EditorTopBarRight bar(std::make_shared<Note>());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.moreButton()->iconSize(), QSize(20, 17));
        QCOMPARE(bar.moodButton()->x() - bar.weatherButton()->x(), 20 + 33);
        QCOMPARE(bar.moreButton()->x() - bar.moodButton()->x(), 20 + 33);
        // click() has to come back with the menu still open; a menu that ran a loop of its own
        // would hold the test here.
        bar.moreButton()->click();
        QTRY_VERIFY(bar.moreMenu()->isVisible());
        const QList<QAction *> entries = bar.moreMenu()->actions();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()->text(), QStringLiteral("修改时间"));
        QCOMPARE(entries.first()->data().toString(), QStringLiteral("time"));
        QVERIFY(!entries.first()->icon().isNull());
        bar.moreMenu()->close();
    }

    void calendarOpensEmptyOnToday()
    {
        // The zone comes first, since the next line turns local noon into milliseconds with the
        // zone then in force. Noon in Tokyo is 03:00 UTC, the same day in both.
        useTimeZone("Asia/Tokyo");
        platform->fixedNow = QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
        QWidget host;
        auto future = MarkdownDialogUtil::showCalenderDialog(&host);
        auto *dialog = host.findChild<CalendarDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改日期"));
        DayCalendar *calendar = dialog->calendar();
        CalendarPageModel *page = calendar->model();
        QCOMPARE(calendar->titleLabel()->text(), QStringLiteral("March 2024"));
        QCOMPARE(page->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sun")); // weeks start on Sunday
        // 1 March 2024 is a Friday, so the page begins on the Sunday before it, 25 February.
        QCOMPARE(page->pageStart(), QDate(2024, 2, 25));
        // Two separate states: the focused day is where the keyboard stands and starts on today,
        // the chosen day is the answer and starts empty.
        QVERIFY(!dialog->chosenDay());
        QCOMPARE(dialog->focusedDay(), QDate(2024, 3, 10));
        // Today is marked, and only today; nothing is chosen yet.
        for (int row = 0; row < page->rowCount(); ++row)
            for (int col = 0; col < 7; ++col) {
                const QModelIndex index = page->index(row, col);
                QCOMPARE(index.data(CalendarPageModel::TodayRole).toBool(), page->dateAt(index) == QDate(2024, 3, 10));
                QVERIFY(!index.data(CalendarPageModel::ChosenRole).toBool());
            }

        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QWidget *view = calendar->view()->viewport();
        LogCapture log;
        QTest::mouseClick(view, Qt::LeftButton, {}, cellOf(calendar, QDate(2024, 3, 14)));
        // The line is logged with the focus still on the old day; after the click both days are
        // the 14th, as the next checks show.
        QVERIFY2(log.contains(QStringLiteral("selectDay = 2024-03-14 focuseDay = 2024-03-10")), qPrintable(log.text()));
        QCOMPARE(dialog->chosenDay(), QDate(2024, 3, 14));
        QCOMPARE(dialog->focusedDay(), QDate(2024, 3, 14));
        QVERIFY(page->indexOf(QDate(2024, 3, 14)).data(CalendarPageModel::ChosenRole).toBool());

        dialog->okButton()->click();
        QVERIFY(future.isFinished());
        QCOMPARE(future.result(), std::optional<QDate>(QDate(2024, 3, 14)));
    }

    void calendarFormats_data()
    {
        QTest::addColumn<int>("format"); // CalendarPageModel::Format
        QTest::addColumn<int>("rows");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDate>("nextStart");
        QTest::addColumn<QDate>("previousStart");
        // Today is Thursday 2024-03-28; its week runs from Sunday the 24th.
        QTest::newRow("month") << int(CalendarPageModel::Format::Month) << 6 << QDate(2024, 2, 25) << "March 2024"
                               << QDate(2024, 3, 31) << QDate(2024, 1, 28);
        // A step is as long as the page: fourteen days here, from 24 March to 7 April or 10 March,
        // and seven for the week below. The month above steps to the Sunday on or before the first
        // of its neighbour, so April, which begins on a Monday, opens on 31 March.
        QTest::newRow("two weeks") << int(CalendarPageModel::Format::TwoWeeks) << 2 << QDate(2024, 3, 24)
                                   << "March 2024" << QDate(2024, 4, 7) << QDate(2024, 3, 10);
        QTest::newRow("week") << int(CalendarPageModel::Format::Week) << 1 << QDate(2024, 3, 24) << "March 2024"
                              << QDate(2024, 3, 31) << QDate(2024, 3, 17);
    }
    void calendarFormats()
    {
        QFETCH(int, format);
        QFETCH(int, rows);
        QFETCH(QDate, start);
        QFETCH(QString, title);
        QFETCH(QDate, nextStart);
        QFETCH(QDate, previousStart);
        CalendarDialog dialog(QDate(2024, 3, 28));
        DayCalendar *calendar = dialog.calendar();
        CalendarPageModel *page = calendar->model();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QAbstractButton *button = calendar->formatButton(CalendarPageModel::Format(format));
        QCOMPARE(button->text(), CalendarPageModel::formatName(CalendarPageModel::Format(format)));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        QCOMPARE(int(page->format()), format);
        QCOMPARE(page->rowCount(), rows);
        QCOMPARE(page->pageStart(), start);
        QCOMPARE(calendar->titleLabel()->text(), title);
        QVERIFY(page->indexOf(QDate(2024, 3, 28)).data(CalendarPageModel::TodayRole).toBool());
        // The grid shows exactly the page's weeks, none cut off.
        QCOMPARE(calendar->view()->visualRect(page->index(rows - 1, 6)).bottom() + 1,
                 calendar->view()->viewport()->height());

        QTest::mouseClick(calendar->nextButton(), Qt::LeftButton);
        QCOMPARE(page->pageStart(), nextStart);
        // The first click undoes the step forward and the second goes one page before the start:
        // in the month format 31 March, 25 February, 28 January.
        QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
        QTest::mouseClick(calendar->previousButton(), Qt::LeftButton);
        QCOMPARE(page->pageStart(), previousStart);
    }

    void calendarFormatSwitchKeepsTheChosenDay()
    {
        CalendarDialog dialog(QDate(2024, 3, 10));
        DayCalendar *calendar = dialog.calendar();
        CalendarPageModel *page = calendar->model();
        dialog.tapDay(QDate(2024, 3, 28));
        // The narrower format opens on the page of the chosen day, not of today: 28 March lies in
        // the week from the 24th, while today is the 10th.
        calendar->setFormat(CalendarPageModel::Format::Week);
        QCOMPARE(page->pageStart(), QDate(2024, 3, 24));
        QVERIFY(page->indexOf(QDate(2024, 3, 28)).data(CalendarPageModel::ChosenRole).toBool());
        // A page away from the chosen day switches to the month its title names.
        calendar->nextButton()->click();
        // The pages go from 24 March to 31 March to 7 April. The second step puts the whole week
        // in April, while the chosen day stays in March, so the two would lead to different
        // months.
        calendar->nextButton()->click();
        calendar->setFormat(CalendarPageModel::Format::Month);
        QCOMPARE(calendar->titleLabel()->text(), QStringLiteral("April 2024"));
        // Tapping a day of the next month turns the page to it.
        dialog.tapDay(QDate(2024, 5, 2));
        // 2 May can be reached from April's page, because its six weeks run from 31 March to 11
        // May.
        QCOMPARE(calendar->titleLabel()->text(), QStringLiteral("May 2024"));
        QCOMPARE(dialog.chosenDay(), QDate(2024, 5, 2));
    }

    void calendarStopsAtItsRange_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("outside");
        QTest::addColumn<QDate>("inside");
        QTest::addColumn<bool>("back");
        // The range runs from 16 October 2010 to 14 March 2030, both days included. Each row takes
        // the days on either side of one end, so an end moved by a single day fails.
        QTest::newRow("first month") << QDate(2010, 10, 20) << QDate(2010, 10, 15) << QDate(2010, 10, 16) << false;
        QTest::newRow("last month") << QDate(2030, 3, 1) << QDate(2030, 3, 15) << QDate(2030, 3, 14) << true;
    }
    void calendarStopsAtItsRange()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, outside);
        QFETCH(QDate, inside);
        QFETCH(bool, back);
        CalendarDialog dialog(today);
        DayCalendar *calendar = dialog.calendar();
        CalendarPageModel *page = calendar->model();
        QCOMPARE(calendar->previousButton()->isEnabled(), back);
        QCOMPARE(calendar->nextButton()->isEnabled(), !back);
        QVERIFY(!page->flags(page->indexOf(outside)).testFlag(Qt::ItemIsEnabled));
        QVERIFY(page->flags(page->indexOf(inside)).testFlag(Qt::ItemIsEnabled));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(calendar->view()->viewport(), Qt::LeftButton, {}, cellOf(calendar, outside));
        QVERIFY(!dialog.chosenDay());
    }

    // The keys alone pick a day: arrows a day or a week, PageUp/PageDown a month, Return
    // chooses, Esc closes with nothing; the ends of the range hold.
    void calendarByKeyboard_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("closeWithReturn");
        QTest::addColumn<std::optional<QDate>>("chosen");
        QTest::newRow("right, down") << QDate(2024, 3, 10) << QList<int>{Qt::Key_Right, Qt::Key_Down} << true
                                     << std::optional<QDate>(QDate(2024, 3, 18));
        QTest::newRow("left, up into February") << QDate(2024, 3, 3) << QList<int>{Qt::Key_Left, Qt::Key_Up} << true
                                                << std::optional<QDate>(QDate(2024, 2, 24));
        // February has no 31st, so the first step lands on the month's last day, the 29th; a step
        // into March and back has to end there again.
        QTest::newRow("page down, page down, page up") << QDate(2024, 1, 31)
                                                       << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}
                                                       << true << std::optional<QDate>(QDate(2024, 2, 29));
        // The first Left reaches 16 October, the first day allowed. The second would give the 15th
        // and Up the 9th, and both leave the day where it is.
        QTest::newRow("stops at the first day") << QDate(2010, 10, 17) << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Up}
                                                << true << std::optional<QDate>(QDate(2010, 10, 16));
        QTest::newRow("esc closes with nothing") << QDate(2024, 3, 10) << QList<int>{Qt::Key_Right} << false
                                                 << std::optional<QDate>();
    }
    void calendarByKeyboard()
    {
        QFETCH(QDate, today);
        QFETCH(QList<int>, keys);
        QFETCH(bool, closeWithReturn);
        QFETCH(std::optional<QDate>, chosen);
        // The dialog is given no day by its caller, so its today comes from the fake clock. Noon
        // keeps it clear of the day's edges.
        platform->fixedNow = QDateTime(today, QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
        QWidget host;
        host.show();
        auto future = MarkdownDialogUtil::showCalenderDialog(&host);
        auto *dialog = host.findChild<CalendarDialog *>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Key presses go to the focused widget, and focus needs an active window, so the test
        // waits for exposure, then activation, then focus.
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog->calendar()));
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // Checked before Return is sent: the keys have chosen the day already and Return only
        // confirms it. In the Esc row the expected value is the empty answer, not the day the
        // arrow chose, so the two are not compared there.
        if (closeWithReturn)
            QCOMPARE(dialog->chosenDay(), chosen);
        QCOMPARE(dialog->calendar()->model()->holds(dialog->focusedDay()), true); // its page is shown
        QTest::keyClick(QApplication::focusWidget(), closeWithReturn ? Qt::Key_Return : Qt::Key_Escape);
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(future.result(), chosen);
    }

    void calendarWithoutADay_data()
    {
        QTest::addColumn<bool>("tapFirst");
        QTest::addColumn<bool>("confirm");
        // Confirming with no day and cancelling with one give the same empty answer, so a caller
        // has one case to test.
        QTest::newRow("确定 without a day") << false << true;
        QTest::newRow("取消 after a day") << true << false;
    }
    void calendarWithoutADay()
    {
        QFETCH(bool, tapFirst);
        QFETCH(bool, confirm);
        QWidget host;
        auto future = MarkdownDialogUtil::showCalenderDialog(&host);
        auto *dialog = host.findChild<CalendarDialog *>();
        if (tapFirst)
            dialog->tapDay(QDate(2024, 3, 5));
        (confirm ? dialog->okButton() : dialog->cancelButton())->click();
        QVERIFY(future.isFinished());
        QVERIFY(!future.result().has_value());
    }

    void chosenDayIsStoredAtLocalMidnight_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("offsetSign");
        QTest::newRow("west of UTC") << QByteArray("America/New_York") << -1;
        QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo") << 1;
        QTest::newRow("UTC") << QByteArray("UTC") << 0;
    }
    void chosenDayIsStoredAtLocalMidnight()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, offsetSign);
        useTimeZone(zone);
        const int offset = QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime).offsetFromUtc();
        // An unknown zone name can fall back to UTC without an error, and the west and east rows
        // would then show nothing. The expression reduces the offset to its sign: New York's
        // -18000 seconds give 0 - 1 = -1.
        QCOMPARE((offset > 0) - (offset < 0), offsetSign); // the zone really is in force
        NotePtr note = storedNote();
        EditorTopBarRight bar(note);
        QSignalSpy changed(&bar, &EditorTopBarRight::timeChanged);

        bar.moreMenu()->actions().first()->trigger();
        auto *dialog = bar.findChild<CalendarDialog *>();
        QVERIFY(dialog);
        dialog->tapDay(QDate(2024, 3, 5));
        dialog->okButton()->click();
        QVERIFY(changed.wait());

        const QDateTime local = QDateTime::fromMSecsSinceEpoch(note->time, Qt::LocalTime);
        // Date and time are both checked because midnight UTC would miss in different ways: in New
        // York it is 19:00 on 4 March, in Tokyo 09:00 on the right day.
        QCOMPARE(local.date(), QDate(2024, 3, 5));
        QCOMPARE(local.time(), QTime(0, 0));
        QCOMPARE(DateUtil::getTimeText(note->time), QStringLiteral("2024/03/05"));
        QCOMPARE(readNote(note->id).value().time, note->time); // written before the signal
    }

    void failedTimeWriteIsNotAnnounced()
    {
        NotePtr note = storedNote();
        EditorTopBarRight bar(note);
        QSignalSpy changed(&bar, &EditorTopBarRight::timeChanged);
        // Run on the database's own worker and awaited, so the table is gone before the time is
        // written and that write has to fail.
        awaitFuture(AppDB::instance().worker().run([](QSqlDatabase &db) { QSqlQuery(db).exec("DROP TABLE note"); }));

        bar.moreMenu()->actions().first()->trigger();
        auto *dialog = bar.findChild<CalendarDialog *>();
        QVERIFY(dialog);
        // The answer may be handled at any event loop turn from the click on, so the capture spans all of it.
        LogCapture log;
        dialog->tapDay(QDate(2024, 3, 5));
        dialog->okButton()->click();
        QTRY_COMPARE(note->time, EditorTopBarRight::noteTimeFor(QDate(2024, 3, 5))); // the write is issued with it
        // The log line marks that the failed write has been answered. Counting signals before it
        // would prove nothing, as one could still have come.
        QTRY_VERIFY2(log.contains(QStringLiteral("updateTime error = ")), qPrintable(log.text()));
        QCOMPARE(changed.count(), 0);
    }

    void addressDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("更新 keeps spaces") << QStringLiteral("  西湖 ") << true << std::optional<QString>(QStringLiteral("  西湖 "));
        // An emptied field is an answer, an optional holding an empty string, while cancelling
        // gives an optional holding nothing. A place can be cleared only because the two differ.
        QTest::newRow("更新 with an empty field") << QString() << true << std::optional<QString>(QString());
        QTest::newRow("取消") << QStringLiteral("西湖") << false << std::optional<QString>();
    }
    void addressDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(std::optional<QString>, answer);
        QWidget host;
        auto future = MarkdownDialogUtil::showAddressDialog(&host, QStringLiteral("北京"));
        auto *dialog = host.findChild<AddressDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("修改地址"));
        QCOMPARE(dialog->field()->text(), QStringLiteral("北京"));
        dialog->field()->setText(typed);
        (confirm ? dialog->updateButton() : dialog->cancelButton())->click();
        QVERIFY(future.isFinished());
        QCOMPARE(future.result(), answer);
    }

    void emptiedPlaceShowsUnset()
    {
        NotePtr note = storedNote();
        note->location = QStringLiteral("北京");
        LocationRow row(note);
        QCOMPARE(row.height(), 50);
        QCOMPARE(row.shownText(), QStringLiteral("北京"));
        QSignalSpy updated(&row, &LocationRow::noteUpdated);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        QTest::mouseClick(&row, Qt::LeftButton);
        auto *dialog = row.findChild<AddressDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->field()->text(), QStringLiteral("北京"));
        dialog->field()->clear();
        dialog->updateButton()->click();
        QVERIFY(updated.wait());

        QCOMPARE(note->location, QString());
        // The text for an unset place exists on the screen alone; the note and its row hold an
        // empty string.
        QCOMPARE(row.shownText(), QStringLiteral("未设置地址"));
        QCOMPARE(readNote(note->id).value().location, QString());
    }
};

QTEST_MAIN(TestEditorPickers)
#include "test_editor_pickers.moc"

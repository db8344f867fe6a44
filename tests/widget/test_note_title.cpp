/*
 * Operates the title bars of the note list the way a user would and checks the action codes and
 * data they send. A bar is built with the callback from record(), which appends what it receives
 * to one shared list that the test then inspects. Before each test or data row, the list is
 * emptied and the platform clock is set to a fixed day. The search bar gets the closest look: its
 * year and month lists, when a search may be sent, and how it is cancelled.
 */
#include "gui/snake_util.h"
#include "support/fake_platform.h"
#include "widget/common/circle_button.h"
#include "widget/common/title/confirm_dialog_util.h"
#include "widget/common/title/note_action.h"
#include "widget/common/title/note_category_title.h"
#include "widget/common/title/note_normal_title.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/common/title/note_trash_title.h"
#include "widget/common/title/search_info.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {
// One call of the action callback, kept in the order the calls arrive.
struct Sent {
    QVariant data;
    int code;
};

qint64 at(int y, int m, int d)
{
    // Noon keeps the moment well away from midnight, so it reads back as the same local day.
    return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch();
}
} // namespace

// The four title bars and what they send to the list.
class TestNoteTitle : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    QList<Sent> sent;
    // The callback captures this and writes into the shared list, so a bar that holds it must not
    // outlive the test object.
    ActionCallback record()
    {
        return [this](const QVariant &data, int code) { sent.append({data, code}); };
    }

private slots:
    void init()
    {
        platform = &FakePlatform::install();
        // The year list depends on today's date; with the clock fixed in 2024 its expected entries
        // do not change as real years pass.
        platform->fixedNow = at(2024, 6, 15);
        sent.clear();
    }
    // The answer is shared state, and cleanAsksFirst stores a lambda that refers to its own local
    // variables. It has to be dropped once that test returns, even after a failure.
    void cleanup() { ConfirmDialogUtil::answer = {}; }

    void routeShowsTheBarOfTheListType_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<QString>("barClass");
        QTest::newRow("all notes") << 100 << "NoteNormalTitle";
        QTest::newRow("search") << 200 << "NoteSearchTitle";
        QTest::newRow("trash") << 300 << "NoteTrashTitle";
        QTest::newRow("category") << 400 << "NoteCategoryTitle";
        // An unknown type still yields a plain widget rather than null, so the bar pointer can be
        // used without a check.
        QTest::newRow("unknown: empty bar") << 999 << "QWidget";
    }
    void routeShowsTheBarOfTheListType()
    {
        QFETCH(int, listType);
        QFETCH(QString, barClass);
        auto info = std::make_shared<NoteTitleInfo>();
        info->listType = listType;
        NoteTitleRoute route(record(), info);
        // The class name is that of the object's real type, so it tells the bars apart although
        // the route hands out a common base pointer.
        QCOMPARE(QString(route.bar()->metaObject()->className()), barClass);

        // A rebuild with the same type keeps the bar (and a search title its input).
        QWidget *bar = route.bar();
        route.refresh();
        QCOMPARE(route.bar(), bar);
    }

    void titleButtonsSendTheirCodes_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("code");
        // Searching sends 200 from either bar, while adding sends a code of its own: 101 from all
        // notes, 402 from a category.
        QTest::newRow("all notes: search") << 100 << false << 200;
        QTest::newRow("all notes: add") << 100 << true << 101;
        QTest::newRow("category: search") << 400 << false << 200;
        QTest::newRow("category: add") << 400 << true << 402;
    }
    void titleButtonsSendTheirCodes()
    {
        QFETCH(int, listType);
        QFETCH(bool, add);
        QFETCH(int, code);
        NoteTitleInfo info;
        info.title = QStringLiteral("全部日记");
        // The base pointer owns whichever bar is built below. The button belongs to that bar, so
        // the bar has to live until after the click.
        std::unique_ptr<QWidget> bar;
        QToolButton *button = nullptr;
        if (listType == 100) {
            auto *normal = new NoteNormalTitle(info, record());
            button = add ? normal->addButton() : normal->searchButton();
            bar.reset(normal);
        } else {
            auto *category = new NoteCategoryTitle(info, record());
            button = add ? category->addButton() : category->searchButton();
            bar.reset(category);
        }
        button->click();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].code, code);
        // A search button opens an empty search, so its data must equal a default SearchInfo. The
        // data of the add buttons is not checked.
        if (code == 200)
            QCOMPARE(sent[0].data.value<SearchInfo>(), SearchInfo{});
    }

    void cleanAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("确定") << true;
        QTest::newRow("取消") << false;
    }
    void cleanAsksFirst()
    {
        QFETCH(bool, confirmed);
        int asked = 0;
        // Stands in for the dialog: it counts how often the question is put and returns the row's
        // choice at once.
        ConfirmDialogUtil::answer = [&] {
            ++asked;
            return confirmed;
        };
        NoteTrashTitle title(record());
        QCOMPARE(title.cleanButton()->text(), QString("清空"));
        title.cleanButton()->click();
        QCOMPARE(asked, 1);
        if (confirmed) {
            // The action may arrive after click() has returned, so the check keeps processing
            // events until it is there or the wait runs out.
            QTRY_COMPARE(sent.size(), 1);
            QCOMPARE(sent[0].code, 301);
            QCOMPARE(actionDataText(sent[0].data), QString("[]"));
        } else {
            // Events are processed before the list is counted; otherwise an action sent late would
            // go unnoticed and the refusal would seem to work.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            QCOMPARE(sent.size(), 0);
        }
    }

    void yearListHasNineYearsCurrentFirst()
    {
        // Ten entries are nine years plus the placeholder at position 0: 2024 has value 1 and 2016
        // has value 9. The value is the position in the list, not the year.
        const QList<DropdownItem> years = NoteSearchTitle::getYears(QDate(2024, 1, 1));
        QCOMPARE(years.size(), 10);
        QCOMPARE(years[0], (DropdownItem{"选择年份", 0}));
        QCOMPARE(years[1], (DropdownItem{"2024", 1}));
        QCOMPARE(years[9], (DropdownItem{"2016", 9}));
        for (int i = 0; i < years.size(); ++i)
            QCOMPARE(years[i].value, i);

        NoteSearchTitle title(record()); // built from today's date (the platform clock)
        QCOMPARE(title.yearButton()->items(), NoteSearchTitle::getYears(QDate(2024, 6, 15)));
    }

    void monthList()
    {
        // The placeholder at position 0 moves January to 1, so a month's value is its usual
        // number.
        const QList<DropdownItem> months = NoteSearchTitle::getMonths();
        QCOMPARE(months.size(), 13);
        QCOMPARE(months[0], (DropdownItem{"选择月份", 0}));
        QCOMPARE(months[1], (DropdownItem{"1月", 1}));
        QCOMPARE(months[12], (DropdownItem{"12月", 12}));
    }

    void submit_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QList<int>>("yearPicks");  // entry positions chosen in order
        QTest::addColumn<QList<int>>("monthPicks");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("expected"); // text form of the SearchInfo sent
        // Year picks are positions: with the clock in 2024, position 1 is 2024, 2 is 2023 and 3 is
        // 2022. Month position 3 is March.
        QTest::newRow("2022, March, abc") << "abc" << QList<int>{3} << QList<int>{3} << true
                                          << "SearchInfo{keywords: abc, year: 2022, month: 3}";
        QTest::newRow("nothing chosen, empty field") << "" << QList<int>{} << QList<int>{} << true
                                                     << "SearchInfo{keywords: , year: null, month: null}";
        // Position 2 picks 2023, then position 0 takes the choice back. Year and month are then
        // both unset, which may be sent.
        QTest::newRow("year chosen then unchosen") << "x" << QList<int>{2, 0} << QList<int>{} << true
                                                   << "SearchInfo{keywords: x, year: null, month: null}";
        // A year without a month, or a month without a year, is refused, so there is no sent text
        // to expect.
        QTest::newRow("year only") << "x" << QList<int>{1} << QList<int>{} << false << "";
        QTest::newRow("month only") << "x" << QList<int>{} << QList<int>{12} << false << "";
    }
    void submit()
    {
        QFETCH(QString, keywords);
        QFETCH(QList<int>, yearPicks);
        QFETCH(QList<int>, monthPicks);
        QFETCH(bool, sends);
        QFETCH(QString, expected);
        QWidget page;
        // The page owns the title and deletes it when the test returns.
        auto *title = new NoteSearchTitle(record(), &page);
        page.show();
        for (int i : yearPicks)
            title->yearButton()->choose(title->yearButton()->items().at(i));
        for (int i : monthPicks)
            title->monthButton()->choose(title->monthButton()->items().at(i));
        QTest::keyClicks(title->field(), keywords);
        QTest::keyClick(title->field(), Qt::Key_Return);

        // The count is checked first, and a failure leaves the test here, so the list is never
        // indexed while empty.
        QCOMPARE(sent.size(), sends ? 1 : 0);
        if (sends) {
            QCOMPARE(sent[0].code, 201);
            QCOMPARE(sent[0].data.value<SearchInfo>().toString(), expected);
            // The logged form names the search text's length, never the text.
            const QString logged = actionDataText(sent[0].data);
            QVERIFY(logged.contains(QStringLiteral("keywords: %1 characters").arg(keywords.size())));
            // Every string contains the empty string, so this check makes sense only when
            // something was typed.
            if (!keywords.isEmpty())
                QVERIFY(!logged.contains(keywords));
        } else {
            QCOMPARE(SnakeUtil::currentMessage(title), QString("请同时选择年份和月份"));
            QCOMPARE(title->field()->text(), keywords); // nothing lost, the user can fix it
        }
    }

    void cancelSendsCancel()
    {
        QWidget page;
        auto *title = new NoteSearchTitle(record(), &page);
        page.show();
        QCOMPARE(title->cancelButton()->text(), QString("取消"));
        title->cancelButton()->click();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].code, 202);
    }

    void escapeInTheFieldCancels()
    {
        QWidget page;
        auto *title = new NoteSearchTitle(record(), &page);
        page.show();
        page.activateWindow();
        // Activation happens asynchronously, and a field gets the keyboard focus only in an active
        // window, so the test waits before asking for it.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        title->focusField();
        QTest::keyClick(title->field(), Qt::Key_Escape);
        QCOMPARE(sent.size(), 1);
        // Escape must give the same code as the cancel button.
        QCOMPARE(sent[0].code, 202);
    }
};

// The class is declared in a source file, so its generated moc code has to be included below,
// after the full declaration.
QTEST_MAIN(TestNoteTitle)
#include "test_note_title.moc"

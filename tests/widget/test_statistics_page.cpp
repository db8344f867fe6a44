// The statistics page over a real database and settings store, with a fixed clock.
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "support/layout_check.h"
#include "utils/await.h"
#include "widget/statistics/circle_progress_widget.h"
#include "widget/statistics/fit_label.h"
#include "widget/statistics/heatmap_card.h"
#include "widget/statistics/statistics_cards.h"
#include "widget/statistics/statistics_chart_widget.h"
#include "widget/statistics/statistics_dialog_util.h"
#include "widget/statistics/statistics_widget.h"
#include "widget/statistics/word_cloud_view.h"
#include "widget/statistics/writing_heatmap_widget.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDialog>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <ctime>

namespace {

// Milliseconds since the epoch for a local time. The result depends on the zone set in
// initTestCase().
qint64 at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toMSecsSinceEpoch();
}

// Counts on through the whole run and is not reset between tests, so two notes never share an id.
qint64 nextId = 5000;
// A note whose content is one character repeated `length` times, so its length is the figure the
// page should count: 12 gives a bar of 12. A length of 0 leaves the content empty for the caller
// to fill.
Note note(qint64 time, int length, const QString &mood = QStringLiteral("MOOD_HAPPY"))
{
    Note n;
    n.id = ++nextId;
    n.time = time;
    n.content = QString(length, QChar(u'字'));
    n.mood = mood;
    return n;
}

// Finds a dialog's button by its exact text, or gives null when none matches.
QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// The first three, in this order, are what the mood card shows while it has too few moods to rank.
const QString kSmile = QStringLiteral("assets/images/ic_emoji_smile.svg");
const QString kAmazing = QStringLiteral("assets/images/ic_emoji_amazing.svg");
const QString kAngry = QStringLiteral("assets/images/ic_emoji_angry.svg");
const QString kSad = QStringLiteral("assets/images/emojiSad.svg");

} // namespace

// Each test starts with a fixed clock, an opened database and opened settings, stores its notes,
// and then opens the page, which loads by itself. The page counts its finished loads in
// completedLoads(), and the tests wait on that count instead of on time. Notes and settings must
// be in place before openPage() unless the test calls reload() afterwards.
class TestStatisticsPage : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Owned here so that cleanup() can destroy it before the database and settings it reads are
    // closed.
    std::unique_ptr<StatisticsWidget> page;

    // Both go through process-wide instances, which init() opens and cleanup() closes around each
    // test.
    NoteDao &dao() { return AppDB::instance().noteDao(); }
    DevaDiru &settings() { return DevaDiru::instance(); }

    // A fresh page, shown, once its load has completed.
    StatisticsWidget *openPage()
    {
        // Constructing the page starts its first load, so a count of 1 means that one is done. On
        // a second call the new page is built before the old one is destroyed.
        page = std::make_unique<StatisticsWidget>();
        page->resize(1150, 800);
        page->show();
        // A timeout gives null instead of failing here, so the caller's own QVERIFY ends the test.
        if (!QTest::qWaitForWindowExposed(page.get()) || !QTest::qWaitFor([&] { return page->completedLoads() == 1; }))
            return nullptr;
        return page.get();
    }

    // The labels as a reader sees them, or an empty list when the chart has no horizontal axis.
    // The cast relies on that axis being the category axis of the bars.
    QStringList barLabels() const
    {
        const auto axes = page->chart()->chartView()->chart()->axes(Qt::Horizontal);
        QStringList out = axes.isEmpty() ? QStringList() : static_cast<QBarCategoryAxis *>(axes.first())->categories();
        for (QString &label : out)
            label.remove(QChar(0x200B)); // what keeps repeated labels apart on the axis
        return out;
    }
    // Reads the first bar set, oldest bar first. The chart must already have its series, so call
    // this only after a load.
    QList<qreal> barValues() const
    {
        QList<qreal> out;
        QBarSet *set = page->chart()->barSeries()->barSets().first();
        for (int i = 0; i < set->count(); ++i)
            out << set->at(i);
        return out;
    }

private slots:
    // In a POSIX zone string the sign is reversed, so -9 here means nine hours ahead of UTC. For
    // example, 08:00 on 10 March is still 23:00 on 9 March in UTC.
    void initTestCase()
    {
        // East of UTC, so a UTC day start would differ from the local one.
        qputenv("TZ", "<+09>-9");
        // Makes the C library read the changed variable before a test converts a time.
        tzset();
    }
    // The order matters: the platform comes first because it supplies the clock and the documents
    // directory, and the settings need their home before they are opened. Waiting on both futures
    // keeps a test from starting against a half-open store.
    void init()
    {
        platform = &FakePlatform::install();
        // The dates in the tests count from this day: Monday 11 March falls in the same week, 5
        // March in the week before.
        platform->fixedNow = at(2024, 3, 13, 15); // a Wednesday
        awaitFuture(AppDB::instance().open());
        settings().setHome(platform->documentsDir());
        awaitFuture(settings().open());
    }
    // Runs after each test, also after a failed one. The page goes first because it uses both
    // stores, and the look is reset because it is process-wide and a dark test would otherwise
    // colour the next one.
    void cleanup()
    {
        page.reset();
        AppDB::instance().close();
        settings().close();
        Theme::setScheme(Theme::Scheme::Light);
    }

    // The chart's labels, axis lines and grid, and the day card, take the look's colours, whether
    // the page was opened in that look or the look changed while it was shown.
    void chartAndCardsFollowTheLook_data()
    {
        // openedInDark is the look while the page is built, scheme the look when the colours are
        // read. In the first row both are dark, so nothing changes after opening.
        QTest::addColumn<bool>("openedInDark");
        QTest::addColumn<int>("scheme");
        QTest::newRow("opened in dark") << true << int(Theme::Scheme::Dark);
        QTest::newRow("switched to dark") << false << int(Theme::Scheme::Dark);
        QTest::newRow("dark, back to light") << true << int(Theme::Scheme::Light);
    }
    void chartAndCardsFollowTheLook()
    {
        QFETCH(bool, openedInDark);
        QFETCH(int, scheme);
        storeNotes({note(at(2024, 3, 13, 9), 12)});
        if (openedInDark)
            Theme::setScheme(Theme::Scheme::Dark);
        QVERIFY(openPage());
        // No wait follows, so the chart and the cards must have taken their new colours by the
        // time this call returns.
        Theme::setScheme(Theme::Scheme(scheme));

        using Theme::Role;
        QChart *chart = page->chart()->chartView()->chart();
        for (QAbstractAxis *axis : chart->axes()) {
            QCOMPARE(axis->labelsColor(), Theme::color(Role::TextSecondary));
            QCOMPARE(axis->linePenColor(), Theme::color(Role::Divider));
        }
        QCOMPARE(chart->axes(Qt::Vertical).first()->gridLineColor(), Theme::color(Role::ChartGrid));
        const QImage card = page->dayCard()->grab().toImage();
        // A point near the top edge, halfway across, shows the card's background. A grabbed image
        // counts device pixels, so the point is scaled: (150, 4) becomes (300, 8) at a ratio of 2.
        QCOMPARE(card.pixelColor(QPoint(card.width() / 2, 4) * card.devicePixelRatio()), Theme::color(Role::Surface));
    }

    // With no notes and no stored goal the page falls back on a goal of 5000, so the whole 5000 is
    // still to go. Days without notes keep a bar of zero instead of being left out.
    void emptyDiary()
    {
        QVERIFY(openPage());
        QCOMPARE(page->dayCard()->ring()->text(), QStringLiteral("完成了0%"));
        QCOMPARE(page->dayCard()->goalText(), QStringLiteral("5000字"));
        QCOMPARE(page->dayCard()->doneText(), QStringLiteral("0"));
        QCOMPARE(page->dayCard()->distanceText(), QStringLiteral("5000"));
        QCOMPARE(page->weekCard()->thisWeekText(), QStringLiteral("0"));
        QCOMPARE(page->weekCard()->lastWeekText(), QStringLiteral("上周 0"));
        QCOMPARE(page->feelingCard()->shownPictures(), QStringList({kSmile, kAmazing, kAngry}));
        QCOMPARE(page->selectedView(), int(StatisticsWidget::Day));
        QCOMPARE(barValues(), QList<qreal>(30, 0));
        QCOMPARE(barLabels().size(), 30);
        // 13 to 29 February is 17 days and 1 to 13 March is 13, together 30, so the first and last
        // labels read the same. The axis needs distinct categories, which is why barLabels() has
        // an invisible character to strip.
        QCOMPARE(barLabels().first(), QStringLiteral("13")); // 13 February: a label that repeats
        QCOMPARE(barLabels().last(), QStringLiteral("13"));
    }

    // Until its first load completes, the page shows a goal just met, 5000 of 5000, and a label in
    // place of the chart.
    void beforeTheLoadsComplete()
    {
        // Hold the database thread, so the page's loads wait behind it.
        auto gate = std::make_shared<QSemaphore>();
        // The semaphore starts at zero, so the task blocks in acquire(). The lambda holds its own
        // share of the gate, which keeps the semaphore alive while the database thread uses it.
        AppDB::instance().worker().run([gate](QSqlDatabase &) { gate->acquire(); });
        // Built directly, because openPage() would wait for a load that cannot finish yet.
        page = std::make_unique<StatisticsWidget>();
        QCOMPARE(page->dayCard()->ring()->text(), QStringLiteral("完成了100%"));
        QCOMPARE(page->dayCard()->doneText(), QStringLiteral("5000"));
        QCOMPARE(page->weekCard()->thisWeekText(), QStringLiteral("5000"));
        QCOMPARE(page->weekCard()->lastWeekText(), QStringLiteral("上周 5000"));
        QVERIFY(page->chart()->findChild<QLabel *>(QStringLiteral("noData")));
        QVERIFY(!page->chart()->chartView());
        // Lets the blocked task end, so that the loads queued behind it can run.
        gate->release();
        QTRY_COMPARE(page->completedLoads(), 1);
        QCOMPARE(page->dayCard()->ring()->text(), QStringLiteral("完成了0%"));
    }

    // The ring shows written * 100 / goal in whole percent, and the distance is goal minus
    // written, negative once the goal is passed.
    void dayCard_data()
    {
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("ring");
        QTest::addColumn<QString>("distance");
        // 450 * 100 / 300 is 150, and 300 - 450 is -150.
        QTest::newRow("goal exceeded") << 300 << 450 << "完成了150%" << "-150";
        // 5 * 100 / 7 is 71 in whole numbers, with 2 still to write.
        QTest::newRow("truncated, not rounded") << 7 << 5 << "完成了71%" << "2";
        QTest::newRow("huge goal") << 99999999 << 5 << "完成了0%" << "99999994";
        // 5700 * 100 / 10 is 57000 percent; above 999 the ring shows a capped text instead.
        QTest::newRow("over 999 %") << 10 << 5700 << "完成了999%+" << "-5690";
        // The largest 32-bit int as a goal: the distance still has to come out exact, and the
        // percentage is 0.
        QTest::newRow("largest goal") << 2147483647 << 3 << "完成了0%" << "2147483644";
        QTest::newRow("far exceeded") << 10 << 99999 << "完成了999%+" << "-99989";
    }
    void dayCard()
    {
        QFETCH(int, goal);
        QFETCH(int, written);
        QFETCH(QString, ring);
        QFETCH(QString, distance);
        // Stored before the page opens, so its first load already works with this goal.
        settings().putDayGoal(goal);
        // Today, Monday of this week and Tuesday of last week: this week must total written + 40
        // and last week 60, without one leaking into the other.
        storeNotes({note(at(2024, 3, 13, 9), written), note(at(2024, 3, 11, 9), 40), note(at(2024, 3, 5, 9), 60)});
        QVERIFY(openPage());
        QCOMPARE(page->dayCard()->ring()->text(), ring);
        QCOMPARE(page->dayCard()->goalText(), QStringLiteral("%1字").arg(goal));
        QCOMPARE(page->dayCard()->doneText(), QString::number(written));
        QCOMPARE(page->dayCard()->distanceText(), distance);
        QCOMPARE(page->weekCard()->thisWeekText(), QString::number(written + 40));
        QCOMPARE(page->weekCard()->lastWeekText(), QStringLiteral("上周 60"));
        // Today's writing is the last bar of the thirty days.
        QCOMPARE(barValues().last(), qreal(written));

        // Every figure fits its place; one that is shrunk or cut has its full text in the tool tip.
        page->grab();
        // The grab makes Qt lay out and paint the page first, so the sizes and texts read below
        // are the ones really drawn.
        QList<FitLabel *> figures = page->dayCard()->valueLabels();
        figures << page->dayCard()->ring()->label();
        for (FitLabel *figure : figures) {
            // font() keeps the nominal size even when the label draws smaller, so the width is
            // measured with a copy set to the size in use.
            QFont shown = figure->font();
            shown.setPixelSize(figure->shownPixelSize());
            QVERIFY2(QFontMetrics(shown).horizontalAdvance(figure->shownText()) <= figure->contentsRect().width(),
                     qPrintable(figure->text()));
            // The ring's tool tip holds the exact percentage and not the label's own text, so it
            // is checked by itself after the loop.
            if (figure == page->dayCard()->ring()->label())
                continue; // below
            // An empty tool tip is a promise that nothing was shrunk or cut, so the other branch
            // checks the text and the size.
            if (!figure->toolTip().isEmpty())
                QCOMPARE(figure->toolTip(), figure->text());
            else
                QVERIFY(figure->isWhole() && figure->shownPixelSize() == figure->font().pixelSize());
        }
        // Widened before the multiplication so that the product cannot overflow an int. 5700 of 10
        // gives 57000, which the tool tip spells out while the ring shows its capped text.
        const qint64 percent = qint64(written) * 100 / goal;
        QCOMPARE(page->dayCard()->ring()->label()->toolTip(),
                 percent > 999 ? QStringLiteral("完成了%1%").arg(percent) : QString());
        QVERIFY(page->dayCard()->ring()->label()->isWhole());
    }

    // The card ranks moods only when there are at least three different ones to fill its places.
    void moodCard_data()
    {
        QTest::addColumn<QStringList>("moods"); // newest first
        QTest::addColumn<QStringList>("pictures");
        // Two different moods are too few, so the defaults stay even though neither note is a
        // happy one.
        QTest::newRow("two moods keep the defaults") << QStringList{"MOOD_SAD", "MOOD_ANGRY"}
                                                     << QStringList{kSmile, kAmazing, kAngry};
        // Sad occurs twice and leads. Angry and gloomy occur once each; angry, the newer, comes
        // second, and the third place shows kSmile.
        QTest::newRow("three moods show the ranking") << QStringList{"MOOD_SAD", "MOOD_ANGRY", "MOOD_SAD", "MOOD_GLOOMY"}
                                                      << QStringList{kSad, kAngry, kSmile};
    }
    void moodCard()
    {
        QFETCH(QStringList, moods);
        QFETCH(QStringList, pictures);
        QList<Note> notes;
        // Each note lies one day before the previous one, at noon: index 3 is 10 March. The index
        // is widened because 25 days in milliseconds would no longer fit an int.
        for (int i = 0; i < moods.size(); ++i)
            notes << note(at(2024, 3, 13, 12) - qint64(i) * 86400000, 1, moods.at(i));
        storeNotes(notes);
        QVERIFY(openPage());
        QCOMPARE(page->feelingCard()->shownPictures(), pictures);
    }

    // There are two reasons to refuse: the text is no integer, or the integer lies outside the
    // range. The message must name the right one.
    void goalRefusalSaysWhy_data()
    {
        QTest::addColumn<QString>("text");
        // Zero can stand for a refusal because it is never a valid goal itself.
        QTest::addColumn<int>("goal"); // 0: refused
        QTest::addColumn<QString>("refusal");
        const QString range = QStringLiteral("目标需在 1 到 2147483647 之间");
        QTest::newRow("word") << "lots" << 0 << "请输入整数";
        QTest::newRow("fraction") << "1.5" << 0 << "请输入整数";
        // Too long for 32 bits yet still an integer, so it must be answered with the range and not
        // with the request for an integer.
        QTest::newRow("integer too large") << "99999999999" << 0 << range;
        // One more than the largest accepted goal; together with the row for 2147483647 it fixes
        // the upper limit exactly.
        QTest::newRow("just too large") << "2147483648" << 0 << range;
        QTest::newRow("zero") << "0" << 0 << range;
        QTest::newRow("negative") << "-5" << 0 << range;
        QTest::newRow("largest") << "2147483647" << 2147483647 << "";
        // Spaces around the number are ignored, so this is accepted as 300.
        QTest::newRow("spaces around") << " 300 " << 300 << "";
    }
    void goalRefusalSaysWhy()
    {
        QFETCH(QString, text);
        QFETCH(int, goal);
        QFETCH(QString, refusal);
        QString why;
        // A goal of 0 in the row becomes an empty optional. When the text is accepted, the reason
        // must stay empty.
        QCOMPARE(StatisticsDialogUtil::parseGoal(text, &why), goal ? std::optional<int>(goal) : std::nullopt);
        QCOMPARE(why, refusal);
    }

    // Works the goal dialog as a user would, through refusals, a stored goal and a cancel, and
    // checks the settings after each, since the page alone could show a goal that was never saved.
    void goalDialogRefusesAndStores()
    {
        storeNotes({note(at(2024, 3, 13, 9), 450)});
        QVERIFY(openPage());
        QTest::mouseClick(page->dayCard()->editButton(), Qt::LeftButton);
        // The click returns while the dialog is still open, so the test can look it up and work
        // it.
        QDialog *dialog = StatisticsDialogUtil::openGoalDialog(page.get());
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("goalField"));
        QCOMPARE(field->placeholderText(), QStringLiteral("填入新目标"));
        QVERIFY(field->text().isEmpty());
        auto *refusal = dialog->findChild<QLabel *>(QStringLiteral("goalRefusal"));

        // Empty: nothing happens. Zero, negative and non-numbers: refused in words, dialog stays.
        QTest::mouseClick(button(dialog, "确定"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        // isHidden() asks about the label's own state, so it does not depend on whether the dialog
        // around it is on screen.
        QVERIFY(refusal->isHidden());
        // The same open dialog takes all three values in turn, so each refusal must leave it
        // usable for the next.
        for (const QString &bad : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("lots")}) {
            field->setText(bad);
            QTest::mouseClick(button(dialog, "确定"), Qt::LeftButton);
            QVERIFY2(dialog->isVisible(), qPrintable(bad));
            QVERIFY(refusal->isVisible());
            QVERIFY(!refusal->text().isEmpty());
        }
        // None of the refused values may have reached the settings: the default goal still stands.
        QCOMPARE(settings().getDayGoal(), 5000);

        field->setText(QStringLiteral("300"));
        QTest::mouseClick(button(dialog, "确定"), Qt::LeftButton);
        // The page takes the new goal through the event loop, hence the wait. The 450 characters
        // of today then exceed it by 150.
        QTRY_COMPARE(page->dayGoal(), 300);
        QCOMPARE(page->dayCard()->goalText(), QStringLiteral("300字"));
        QCOMPARE(page->dayCard()->distanceText(), QStringLiteral("-150"));
        QCOMPARE(page->dayCard()->ring()->text(), QStringLiteral("完成了150%"));
        QCOMPARE(settings().getDayGoal(), 300);

        // Cancelling stores nothing; the next showing reads the stored goal back.
        QTest::mouseClick(page->dayCard()->editButton(), Qt::LeftButton);
        dialog = StatisticsDialogUtil::openGoalDialog(page.get());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("goalField"))->setText(QStringLiteral("999"));
        QTest::mouseClick(button(dialog, "取消"), Qt::LeftButton);
        // The dialog may close a moment after the click; the lookup gives null once none is open.
        QTRY_VERIFY(!StatisticsDialogUtil::openGoalDialog(page.get()));
        QCOMPARE(settings().getDayGoal(), 300);
        // A new page has only the stored goal to go by, so 300 here shows that 999 was dropped.
        QVERIFY(openPage());
        QCOMPARE(page->dayCard()->goalText(), QStringLiteral("300字"));
    }

    // The numbers are the page's own view values, which also index viewLabels().
    void viewListSwitchesTheChart_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("bars");
        QTest::addColumn<QString>("lastLabel");
        // Eleven yearly bars that end in the current year, so they begin with 2014.
        QTest::newRow("year") << 0 << 11 << "2024年";
        // Thirteen months that end in March 2024 reach back to March 2023, so the same month
        // stands at both ends.
        QTest::newRow("month") << 1 << 13 << "3月";
        // 1 January 2024 is a Monday and 13 March is day 73 of the year, which puts it in week 11.
        // The bars run from week 1 to the current one.
        QTest::newRow("week") << 2 << 11 << "第11周";
    }
    void viewListSwitchesTheChart()
    {
        QFETCH(int, view);
        QFETCH(int, bars);
        QFETCH(QString, lastLabel);
        // The December note belongs to an earlier bar or to none, depending on the view. If it
        // leaked into the last bar, that would read 42 instead of 12.
        storeNotes({note(at(2024, 3, 13, 9), 12), note(at(2023, 12, 1, 9), 30)});
        QVERIFY(openPage());
        QCOMPARE(page->viewEntry(StatisticsWidget::Day)->text(), QStringLiteral("日视图"));
        // The day view is selected at first and carries the highlight colour; after the click the
        // chosen entry turns to white text and this one to black.
        QVERIFY(page->viewEntry(StatisticsWidget::Day)->styleSheet().contains(QStringLiteral("#7948ea")));
        QTest::mouseClick(page->viewEntry(view), Qt::LeftButton);
        // Switching loads in the background. The bars are read right afterwards without a wait, so
        // the selected view must not change before its bars are in place.
        QTRY_COMPARE(page->selectedView(), view);
        QCOMPARE(page->viewEntry(view)->text(), StatisticsWidget::viewLabels().at(view));
        QVERIFY(page->viewEntry(view)->styleSheet().contains(QStringLiteral("color: #ffffff")));
        QVERIFY(page->viewEntry(StatisticsWidget::Day)->styleSheet().contains(QStringLiteral("color: #000000")));
        QCOMPARE(barLabels().size(), bars);
        QCOMPARE(barLabels().last(), lastLabel);
        QCOMPARE(barValues().last(), 12.0);
        if (view == StatisticsWidget::Week)
            QCOMPARE(barLabels().first(), QStringLiteral("第1周"));
        // Pictures are saved only when this variable is set, so an ordinary run also skips the
        // wait.
        if (!qEnvironmentVariableIsEmpty("TAVELLE_SHOTS")) {
            QTest::qWait(400); // the bars grow in
            saveShot(page.get(), QStringLiteral("statistics_view_%1.png").arg(view));
        }
    }

    // Rounding is done with a graphics effect on each bar's rectangle, so the test counts those in
    // the chart's scene.
    void barsAreRoundedAndGrowIn()
    {
        storeNotes({note(at(2024, 3, 13, 9), 12)});
        QVERIFY(openPage());
        QChart *chart = page->chart()->chartView()->chart();
        QCOMPARE(chart->animationOptions(), QChart::SeriesAnimations);
        QCOMPARE(chart->animationDuration(), StatisticsChartWidget::kAnimationMs);
        const auto rounded = [chart] {
            int n = 0;
            // Rectangles without an effect belong to other parts of the chart and are passed over.
            for (QGraphicsItem *item : chart->scene()->items())
                if (qgraphicsitem_cast<QGraphicsRectItem *>(item) && item->graphicsEffect())
                    ++n;
            return n;
        };
        // One for each of the thirty days, those with nothing written included. The effects may be
        // set after the load has completed, so the count is retried.
        QTRY_COMPARE(rounded(), 30);
    }

    // The chart is made once; a view switch and a new showing replace its series.
    void viewsReplaceTheSeriesOfOneChart()
    {
        storeNotes({note(at(2024, 3, 13, 9), 12)});
        QVERIFY(openPage());
        // Kept to compare by address later: an equal pointer shows that the view and its chart
        // were reused and not rebuilt.
        QChartView *view = page->chart()->chartView();
        QChart *chart = view->chart();
        QCOMPARE(chart->series().size(), 1);
        page->selectView(StatisticsWidget::Year);
        QTRY_COMPARE(page->selectedView(), int(StatisticsWidget::Year));
        QCOMPARE(page->chart()->chartView(), view);
        QCOMPARE(view->chart(), chart);
        // Still one series: the old one has to be removed when the new one is added, or both would
        // be drawn.
        QCOMPARE(chart->series().size(), 1);
        QCOMPARE(barLabels().last(), QStringLiteral("2024年"));
        page->reload();
        // A reload goes back to the day view at once, before its data has arrived.
        QCOMPARE(page->selectedView(), int(StatisticsWidget::Day));
        // The third load: opening was the first and the switch to the year view the second.
        QTRY_COMPARE(page->completedLoads(), 3);
        QCOMPARE(view->chart(), chart);
        QCOMPARE(chart->series().size(), 1);
        QCOMPARE(barLabels().size(), 30);
        QCOMPARE(barValues().last(), 12.0);
    }

    // A load that fails says why on the page and leaves the figures as they were; the next load
    // that works takes the line away.
    void failedLoadSaysWhyOnThePage()
    {
        storeNotes({note(at(2024, 3, 13, 9), 450)});
        QVERIFY(openPage());
        QVERIFY(page->loadErrorLabel()->isHidden());
        // Moving the table away makes the page's queries fail with a real database error while the
        // notes stay intact. The rename runs on the database thread and is waited for, so the
        // reload that follows finds it done. The names are captured by copy for use on that
        // thread.
        const auto renameNotes = [](const QString &from, const QString &to) {
            awaitFuture(AppDB::instance().worker().run([from, to](QSqlDatabase &db) {
                QSqlQuery q(db);
                return q.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
            }));
        };
        renameNotes(QStringLiteral("note"), QStringLiteral("note_aside"));
        page->reload();
        // A failed load counts as completed too; otherwise this wait would time out.
        QTRY_COMPARE(page->completedLoads(), 2);
        QVERIFY(page->loadErrorLabel()->isVisible());
        const QString shown = page->loadErrorLabel()->text();
        // The prefix is 8 characters long, so a longer text means that a reason follows it.
        QVERIFY2(shown.startsWith(QStringLiteral("统计加载失败: ")) && shown.size() > 8, qPrintable(shown));
        // The card and the chart both keep the figures of the last good load instead of falling to
        // zero.
        QCOMPARE(page->dayCard()->doneText(), QStringLiteral("450"));
        QCOMPARE(barValues().last(), 450.0);

        // With the table back under its own name, the third load succeeds and has to hide the
        // message.
        renameNotes(QStringLiteral("note_aside"), QStringLiteral("note"));
        page->reload();
        QTRY_COMPARE(page->completedLoads(), 3);
        QVERIFY(page->loadErrorLabel()->isHidden());
    }

    // The heatmap's squares take the five shades of the look in force, today's square is outlined,
    // each square tells its date and count; the streaks count the days written in a row.
    void heatmapAndStreaks_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::newRow("light") << int(Theme::Scheme::Light);
        QTest::newRow("dark") << int(Theme::Scheme::Dark);
    }
    void heatmapAndStreaks()
    {
        QFETCH(int, scheme);
        Theme::setScheme(Theme::Scheme(scheme));
        // The tool tips take their weekday names from the default locale, which is process-wide.
        // The guard on the next line puts the C locale back on every way out, a failed check
        // included.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); // as Language::install sets it
        const auto cLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        // The 11th has no note and splits the days: the 13th and 12th make the current streak of
        // 2, the 10th, 9th and 8th the longest of 3. 23:59 still belongs to the 12th. The notes at
        // 08:00 fall on the day before in UTC, so days cut there would shift their squares.
        storeNotes({note(at(2024, 3, 13, 9), 40), note(at(2024, 3, 12, 23, 59), 400), note(at(2024, 3, 10, 8), 1200),
                    note(at(2024, 3, 9, 8), 3000), note(at(2024, 3, 8, 8), 1)});
        QVERIFY(openPage());
        HeatmapCard *card = page->heatmapCard();
        QCOMPARE(card->streakText(), QStringLiteral("当前连续 2 天"));
        QCOMPARE(card->longestText(), QStringLiteral("最长连续 3 天"));

        WritingHeatmapWidget *map = card->map();
        const QList<WritingHeatmap::Day> &days = map->heatmap().days;
        QCOMPARE(days.last().date, QDate(2024, 3, 13));
        // Days are in order and end today, so today - 2 is the square of two days ago.
        const int today = int(days.size()) - 1;
        QCOMPARE(map->toolTipFor(today), QStringLiteral("2024年3月13日 星期三: 40 字"));
        QCOMPARE(map->toolTipFor(today - 2), QStringLiteral("2024年3月11日 星期一: 没有写"));
        // dayAt() is the reverse of cellRect(): a square's centre leads back to its index, and a
        // point in the gap between squares gives -1.
        QCOMPARE(map->dayAt(map->cellRect(today).center()), today);
        QCOMPARE(map->dayAt(map->cellRect(today).topLeft() - QPoint(2, 0)), -1); // the gap
        const QImage shot = map->grab().toImage();
        // The centre of a square is clear of its edges and of today's outline, so the colour there
        // can be compared exactly.
        const auto shownAt = [&](int index) {
            return shot.pixelColor(map->cellRect(index).center() * shot.devicePixelRatio());
        };
        using Theme::Role;
        // The amounts are 40, 400, 0, 1200 and 3000 going back from today, one for each shade, the
        // empty day included.
        QCOMPARE(shownAt(today), Theme::color(Role::Heat1));
        QCOMPARE(shownAt(today - 1), Theme::color(Role::Heat2));
        QCOMPARE(shownAt(today - 2), Theme::color(Role::HeatNone));
        QCOMPARE(shownAt(today - 3), Theme::color(Role::Heat3));
        QCOMPARE(shownAt(today - 4), Theme::color(Role::Heat4));
        // Today's outline, just outside its square, in the text colour (smoothed at its edge).
        const QRect todayRect = map->cellRect(today);
        const QColor ring = shot.pixelColor(QPoint(todayRect.center().x(), todayRect.top() - 1) * shot.devicePixelRatio());
        // The same height above the square of a week ago, which lies in the same row and has no
        // outline.
        const QColor aside = shot.pixelColor(QPoint(map->cellRect(today - 7).center().x(), todayRect.top() - 1) *
                                             shot.devicePixelRatio());
        // Smoothing mixes the outline with its background, so an exact colour cannot be expected.
        // It is enough that its grey value is nearer to the text colour than the plain spot is.
        QVERIFY2(qAbs(qGray(ring.rgb()) - qGray(Theme::color(Role::Text).rgb())) <
                     qAbs(qGray(aside.rgb()) - qGray(Theme::color(Role::Text).rgb())),
                 qPrintable(ring.name() + QLatin1Char(' ') + aside.name()));
        // The shades step up in both looks, and none is the card's own colour.
        for (Role shade : {Role::HeatNone, Role::Heat1, Role::Heat2, Role::Heat3, Role::Heat4})
            QVERIFY(Theme::contrast(Theme::color(shade), Theme::color(Role::Surface)) > 1.1);
    }

    // The word card shows the words of the last thirty days, or says there are none; a click on a
    // word asks for its search.
    void wordCloud()
    {
        // Opened with no notes, so the card must show its message and hide the cloud.
        QVERIFY(openPage());
        QTRY_VERIFY(page->wordCloudCard()->emptyLabel()->isVisible());
        QVERIFY(page->wordCloudCard()->view()->isHidden());

        // Created with length 0, as the content is set by hand. Together with the next note,
        // running occurs three times once upper and lower case are joined, 公园 twice and 跑步 twice.
        Note a = note(at(2024, 3, 13, 9), 0);
        a.content = QStringLiteral("今天去公园跑步, running in the park. 公园的花开了 ![](assets:///image/park.png)");
        Note b = note(at(2024, 2, 20, 9), 0);
        b.content = QStringLiteral("跑步 running Running");
        // 1 February lies before the thirty days that begin on 13 February. Its word occurs three
        // times and would be near the top if it were counted.
        Note old = note(at(2024, 2, 1, 9), 0);
        old.content = QStringLiteral("去年 旅行 旅行 旅行");
        storeNotes({a, b, old});
        page->reload();
        WordCloudView *cloud = page->wordCloudCard()->view();
        QTRY_VERIFY(cloud->isVisible());
        QStringList words;
        for (const WordCount &w : cloud->words())
            words << QStringLiteral("%1 %2").arg(w.word).arg(w.count);
        // Only the first three are compared, because less frequent words follow them. The most
        // used comes first.
        QCOMPARE(words.mid(0, 3), QStringList({"running 3", "公园 2", "跑步 2"}));
        QVERIFY(!words.join(' ').contains(QStringLiteral("旅行")));
        // The target of an image link is not writing, so no word may come from it.
        QVERIFY(!words.join(' ').contains(QStringLiteral("park.png")));
        QCOMPARE(cloud->placed().size(), cloud->words().size()); // a few words all find room
        // The most used is drawn largest.
        QVERIFY(cloud->placed().first().pixelSize > cloud->placed().last().pixelSize);

        QSignalSpy chosen(page.get(), &StatisticsWidget::wordChosen);
        // The second word and not the first, so that a click which always reported the most used
        // word would fail.
        const WordCloudView::Placed second = cloud->placed().at(1);
        QTest::mouseClick(cloud, Qt::LeftButton, {}, second.rect.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toString(), second.word);
        QTest::mouseClick(cloud, Qt::LeftButton, {}, QPoint(1, 1)); // between the words
        // The count is still 1, so the click on the empty corner sent nothing.
        QCOMPARE(chosen.size(), 1);
    }

    void ringPaintsNothingAtZeroAndAFullCircleAbove100_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("top");    // the stroke just past 12 o'clock, in the arc's direction
        QTest::addColumn<bool>("right");  // at 3 o'clock (a quarter, clockwise)
        QTest::addColumn<bool>("left");   // at 9 o'clock (three quarters)
        QTest::newRow("0") << 0 << false << false << false;
        // 30 percent is 108 degrees clockwise from the top: past 3 o'clock at 90, short of 9
        // o'clock at 270.
        QTest::newRow("30") << 30 << true << true << false;
        // Anything above 100 stops at one full circle, so all three points are covered.
        QTest::newRow("150") << 150 << true << true << true;
        // The same 108 degrees run the other way, so the arc passes 9 o'clock and leaves 3 o'clock
        // empty.
        QTest::newRow("-30") << -30 << true << false << true;
    }
    void ringPaintsNothingAtZeroAndAFullCircleAbove100()
    {
        QFETCH(int, percent);
        QFETCH(bool, top);
        QFETCH(bool, right);
        QFETCH(bool, left);
        const int side = CircleProgressWidget::kSide;
        // A transparent image with an alpha channel: a pixel has alpha only where the painter has
        // drawn.
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The drawing is separate from the widget, so it can be tested on an image without a
        // window.
        CircleProgressPainter(percent).paint(painter, QSizeF(side, side));
        // Painting has to end before the pixels are read.
        painter.end();
        // At least about half covered, so faint smoothing at the edge of the stroke does not count
        // as drawn.
        const auto inked = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
        const int mid = side / 2;
        // Half the stroke's width in from the side is the middle of the stroke, where it is fully
        // covered.
        const int edge = int(CircleProgressPainter::kStroke / 2);
        // Three pixels off the top centre, on the side the arc sets out towards: right for a
        // positive percentage, left for a negative one. The centre itself is where the arc begins
        // and could be only partly covered.
        QCOMPARE(inked(percent < 0 ? mid - 3 : mid + 3, edge), top);
        QCOMPARE(inked(side - 1 - edge, mid), right);
        QCOMPARE(inked(edge, mid), left);
    }
};

QTEST_MAIN(TestStatisticsPage)
#include "test_statistics_page.moc"

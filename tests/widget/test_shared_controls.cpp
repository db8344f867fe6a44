/*
 * Checks the shared controls one by one: round buttons, a dropdown, a filled button, the logo, a
 * shadow and the message bar. Qt Test runs each private slot as a test of its own, and a slot
 * ending in _data fills the rows that the slot of the same name fetches. Each test builds its
 * control locally, acts on it with real mouse or key events, or directly, and reads back sizes,
 * texts and callback counts. What arrives through the event loop is awaited with the QTRY macros.
 */
#include "gui/shadow_util.h"
#include "gui/snake_util.h"
#include "support/log_capture.h"
#include "widget/common/circle_black_button.h"
#include "widget/common/circle_button.h"
#include "widget/common/design_dropdown_button.h"
#include "widget/common/design_elevated_button.h"
#include "widget/common/logo_widget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
// Three entries whose positions differ from their values: index 1 is the entry labelled 2023 with
// value 2023.
QList<DropdownItem> years() { return {{"2022", 2022}, {"2023", 2023}, {"2024", 2024}}; }

// Picks entry `index` through the open list, as a user would.
void pickInList(DesignDropdownButton &dropdown, int index)
{
    auto *combo = dropdown.findChild<QComboBox *>();
    // A failed check here leaves just this helper, so the calling test still has to check the
    // outcome of the pick.
    QVERIFY(combo);
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    // This only moves the highlight; the Return key that follows is what commits the entry.
    view->setCurrentIndex(view->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}
} // namespace

class TestSharedControls : public QObject {
    Q_OBJECT

private slots:
    void circleButtonIconAndGapOnlyWithIcon_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("no icon") << QString() << false;
        QTest::newRow("empty icon path") << QString("") << false;
        QTest::newRow("icon") << QString("assets/images/ic_trash_close.svg") << true;
    }
    // A button with an icon is 26 pixels wider: label + 60 instead of label + 34.
    void circleButtonIconAndGapOnlyWithIcon()
    {
        QFETCH(QString, icon);
        QFETCH(bool, hasIcon);
        CircleButton button(QStringLiteral("清空"), icon);
        QCOMPARE(button.hasIcon(), hasIcon);
        // Measured in the button's own font, so the expected width holds whatever font the machine
        // supplies.
        const int label = button.fontMetrics().horizontalAdvance(QStringLiteral("清空"));
        // 17 + [16 icon + 10 gap] + label + 17
        QCOMPARE(button.sizeHint().width(), 17 + (hasIcon ? 16 + 10 : 0) + label + 17);

        // With an icon, its 16 by 16 area just inside the padding is drawn.
        button.resize(button.sizeHint());
        const QImage shot = button.grab().toImage();
        // Centred vertically: in a button 40 pixels high the area covers rows 12 to 27. QRect's
        // bottom() and right() are the last pixels inside, hence the <= in the loops.
        const QRect iconArea(17, (button.height() - 16) / 2, 16, 16);
        bool inked = false;
        for (int y = iconArea.top(); y <= iconArea.bottom(); ++y)
            for (int x = iconArea.left(); x <= iconArea.right(); ++x)
                inked = inked || QColor(shot.pixel(x, y)) != QColor(Qt::white);
        // Without an icon the label takes this space, so ink found there would prove nothing.
        if (hasIcon)
            QVERIFY(inked);
    }

    void circleButtonTapRunsAction()
    {
        // Declared before the button, so the counter outlives the callback that refers to it.
        int taps = 0;
        CircleButton button(QStringLiteral("关于我们"), QStringLiteral("assets/images/ic_about_tips.svg"),
                            [&] { ++taps; });
        button.resize(button.sizeHint());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }

    // The badge lets mouse events through to what lies beneath it, yet keeps the 26 pixel cost of
    // an icon and its gap.
    void circleBlackButtonIsALabel()
    {
        CircleBlackButton badge(QStringLiteral("开发"), QString());
        QVERIFY(!badge.hasIcon());
        QVERIFY(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
        CircleBlackButton withIcon(QStringLiteral("开发"), QStringLiteral("assets/images/ic_developer.svg"));
        QCOMPARE(withIcon.sizeHint().width() - badge.sizeHint().width(), 16 + 10);
    }

    void dropdownShowsSelectedEntry()
    {
        DesignDropdownButton dropdown(years(), 120, 1);
        auto *combo = dropdown.findChild<QComboBox *>();
        QCOMPARE(dropdown.size(), QSize(120, 32));
        QCOMPARE(combo->currentText(), QStringLiteral("2023"));
        dropdown.setSelectedIndex(2); // the owner's rebuild with a new index
        QCOMPARE(combo->currentText(), QStringLiteral("2024"));
    }

    // The second row picks the entry that is already selected: it must call back just like a
    // change.
    void dropdownChoosingCallsBack_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("picked");
        QTest::newRow("another entry") << 0 << 2;
        QTest::newRow("the entry already selected") << 1 << 1;
    }
    void dropdownChoosingCallsBack()
    {
        QFETCH(int, selected);
        QFETCH(int, picked);
        QList<DropdownItem> got;
        DesignDropdownButton dropdown(years(), 120, selected, [&](const DropdownItem &item) { got << item; });
        QSignalSpy spy(&dropdown, &DesignDropdownButton::changed);
        // The list can only open and take keys once its window is on screen.
        dropdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dropdown));

        LogCapture out;
        pickInList(dropdown, picked);
        // Exactly one call: moving the highlight and then committing must not report the pick
        // twice.
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(got.first(), years().at(picked));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(dropdown.selectedIndex(), picked);
        // The closing newline pins the end of the value, so a longer one would not match.
        QVERIFY2(out.text().contains("value = " + years().at(picked).toString() + "\n"), "log line");
    }

    void dropdownListIsAsWideAsItsBox()
    {
        DesignDropdownButton dropdown(years(), 120, 0);
        // A place away from the origin, so a list that opened in the screen's corner would fail
        // the check of its left edge.
        dropdown.move(200, 200);
        dropdown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dropdown));
        auto *combo = dropdown.findChild<QComboBox *>();
        combo->showPopup();
        // The view sits inside a top-level popup, whose geometry is in screen coordinates; the
        // dropdown's corner is therefore mapped to global ones.
        QWidget *popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->geometry().left(), dropdown.mapToGlobal(QPoint(0, 0)).x());
        QVERIFY2(popup->width() >= dropdown.width(), qPrintable(QString::number(popup->width())));
        combo->hidePopup();
    }

    // Entries 0 and 2 are equal. Choosing the last one finds its index by comparison, so the
    // result is 0, and starting at 1 makes the change visible.
    void dropdownSelectsFirstEqualEntry()
    {
        const QList<DropdownItem> items = {{"全部", 0}, {"一月", 1}, {"全部", 0}};
        DesignDropdownButton dropdown(items, 100, 1);
        dropdown.choose(items.at(2));
        QCOMPARE(dropdown.selectedIndex(), 0);
    }

    void elevatedButtonPressRunsAction()
    {
        int presses = 0;
        DesignElevatedButton button(QColor(0xFF7948EA), Qt::white, QStringLiteral("确定"), [&] { ++presses; });
        // The button is never shown or laid out, so it is given a size for the click to land in.
        button.resize(200, 40);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(presses, 1);
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    void logoWidgetLayout()
    {
        LogoWidget logo;
        QCOMPARE(logo.height(), 50);
        auto *picture = logo.findChild<QLabel *>(QStringLiteral("logoPicture"));
        QVERIFY(picture && !picture->pixmap().isNull());
        QCOMPARE(picture->size(), QSize(40, 40));
    }

    void commonShadow()
    {
        const BoxShadow s = ShadowUtil::getCommonShadow();
        QCOMPARE(s.color.alpha(), 77); // 30 %
        // rgb() reports an opaque alpha in its top byte; the mask leaves the three colour bytes.
        QCOMPARE(s.color.rgb() & 0xFFFFFF, 0x9E9E9Eu);
        QCOMPARE(s.blurRadius, 1.0);
        QCOMPARE(s.spreadRadius, 0.5);
        QCOMPARE(s.offset, QPointF(0, 0));
    }

    void snakeShowsAndReplacesMessage()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A child of the window: the message is asked for through both, and both must give the
        // same answer.
        auto *page = new QWidget(&window);
        QCOMPARE(SnakeUtil::currentMessage(page), QString());

        SnakeUtil::show(page, QStringLiteral("备份成功"));
        QCOMPARE(SnakeUtil::currentMessage(page), QStringLiteral("备份成功"));
        QCOMPARE(SnakeUtil::currentMessage(&window), QStringLiteral("备份成功"));

        SnakeUtil::show(page, QStringLiteral("url不能为空"));
        QCOMPARE(SnakeUtil::currentMessage(page), QStringLiteral("url不能为空"));
        // Direct children only, so a label deeper inside the page would not count. A single bar
        // shows that the second message replaced the first.
        const QList<QLabel *> bars = window.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(bars.size(), 1);
        // QRect's bottom is the last row inside: 399 in a window 400 high.
        QCOMPARE(bars.first()->geometry().bottom(), window.height() - 1);
        QCOMPARE(bars.first()->width(), window.width());

        window.resize(800, 500); // follows the window's bottom edge
        // The same bar is read again after the resize, so it has to survive it and move down to
        // row 499.
        QTRY_COMPARE(bars.first()->geometry().bottom(), 500 - 1);

        SnakeUtil::show(nullptr, QStringLiteral("ignored")); // no window: only a log line
    }
};

// Supplies main() with an application object and runs the slots. The moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSharedControls)
#include "test_shared_controls.moc"

/*
 * Tests the category grid in three parts: how cards are laid out, how a cover is painted, and
 * which mouse presses open the card menu. The layout and painting tests mostly build a real view
 * with a model and delegate, show it, and then read card rectangles or grab the viewport and
 * sample pixels. The menu test needs no view: it builds mouse events by hand and passes them to
 * the menu function, with a scripted chooser in place of a popup. That chooser is global state and
 * has to be cleared after each test.
 */
#include "gui/app_image.h"
#include "gui/picture_cache.h"
#include "support/fake_platform.h"
#include "widget/category/category_card_delegate.h"
#include "widget/category/category_grid_view.h"
#include "widget/category/category_list_model.h"
#include "widget/category/category_menu_util.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The id doubles as the time, so a falling id also gives newest-first order.
Category category(qint64 id, const QString &name, const QString &cover = {})
{
    Category c{Category::Blank{}};
    c.id = id;
    c.time = id;
    c.categoryName = name;
    c.categoryDesc = name + QStringLiteral(" desc");
    c.categoryCover = cover;
    return c;
}
} // namespace

// The grid's geometry, its card painting and the card menu's press rule.
class TestCategoryGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<CategoryGridView> view;
    // Owned by the view, so it is valid only between makeView() and the view's reset in cleanup().
    CategoryListModel *model = nullptr;

    void makeView(int width, int count, const QString &cover = {})
    {
        view = std::make_unique<CategoryGridView>();
        model = new CategoryListModel(view.get());
        QList<Category> list;
        // Ids fall with the row: row 0 is "c0" with id 100, row 7 is "c7" with id 93.
        for (int i = 0; i < count; ++i)
            list << category(100 - i, QStringLiteral("c%1").arg(i), cover);
        model->replaceAll(list);
        view->setModel(model);
        // A view does not take ownership of its delegate, so the view is also passed as its
        // parent. The delegate paints from the shared cache, the one the cover test polls.
        view->setItemDelegate(new CategoryCardDelegate(AppImage::cache(), view.get()));
        view->resize(width, 700);
        view->show();
        // Geometry and grabs are dependable only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }

private slots:
    void init() { FakePlatform::install(); }
    void cleanup()
    {
        view.reset();
        // The menu test's chooser captures that test's local variables by reference, so it must
        // not stay installed after the test returns.
        CategoryMenuUtil::chooser = {};
    }

    // The expected numbers agree with one column per started 175 pixels, gaps of 21 between
    // columns and cards capped at 154. Width 1000 gives 6 columns and (1000 - 5 * 21) / 6 = 149,
    // rounded down. Width 176 gives 2 columns and (176 - 21) / 2 = 77. Width 700 would allow 159,
    // which the cap brings down to 154.
    void columnRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("cardWidth");
        QTest::newRow("one card's room") << 175 << 1 << 154;
        QTest::newRow("a pixel more: two narrow columns") << 176 << 2 << 77;
        QTest::newRow("four exactly") << 700 << 4 << 154;
        QTest::newRow("wide page") << 1000 << 6 << 149;
        QTest::newRow("narrow") << 100 << 1 << 100;
    }
    void columnRule()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, cardWidth);
        QCOMPARE(CategoryGridView::columnsFor(width), columns);
        QCOMPARE(CategoryGridView::cardWidthFor(width), cardWidth);
    }

    void cardsFillRowsLeftToRight()
    {
        makeView(1000, 8);
        // Taken from the view, as the viewport can be narrower than the 1000 pixels asked for. The
        // test needs fewer than 8 columns, so that index(cols) exists and starts the second row.
        const int cols = view->columns();
        QCOMPARE(cols, CategoryGridView::columnsFor(view->viewport()->width()));
        const QRect first = view->visualRect(model->index(0));
        const QRect last = view->visualRect(model->index(cols - 1));
        const QRect wrapped = view->visualRect(model->index(cols));
        QCOMPARE(first.topLeft(), QPoint(0, 0));
        QCOMPARE(first.size(), QSize(view->cardWidth(), 264));
        QCOMPARE(last.top(), 0);
        QVERIFY(last.right() < view->viewport()->width());
        // The space left after the last card is at most one gap; more would mean that the row is
        // not filled.
        QVERIFY(view->viewport()->width() - last.right() <= CategoryGridView::kColumnGap);
        // The second row starts one card height plus the row gap down, at y = 294.
        QCOMPARE(wrapped.topLeft(), QPoint(0, 264 + 30));
        QCOMPARE(view->indexAt(wrapped.center()).row(), cols);
        QVERIFY(!view->indexAt(QPoint(first.right() + 2, 10)).isValid()); // the gap between cards
    }

    void coverIsCroppedToTheCardsCoverBox()
    {
        // The cover's height follows the card's width and not its height: half the width, 77
        // instead of 154, gives half the height, 103 instead of 206.
        QCOMPARE(CategoryCardDelegate::coverRect(QRect(0, 0, 154, 264)), QRect(0, 0, 154, 206));
        QCOMPARE(CategoryCardDelegate::coverRect(QRect(10, 5, 77, 264)).height(), 103);

        // A wide picture, red left of the middle, blue right: cropped to fill, both halves show
        // and the middle of the cover is at the picture's middle.
        QTemporaryDir dir;
        // At 6 to 1, filling a 154 by 206 box scales the picture by 2.06 and shows only about 75
        // source columns around x = 300, so both colours appear. Fitting it instead would leave a
        // band some 26 pixels high.
        QImage picture(600, 100, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x = 300; x < 600; ++x)
                picture.setPixelColor(x, y, Qt::blue);
        const QString path = dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(picture.save(path));
        makeView(700, 1, path);
        const QRect cover = CategoryCardDelegate::coverRect(view->visualRect(model->index(0)));
        // The cover is loaded in the background. Waiting for the exact path and size the delegate
        // asks for ensures that the grab below paints the picture and not a placeholder.
        QTRY_VERIFY(!AppImage::cache()
                         .cached(path, CategoryCardDelegate::coverRequestSize(view->devicePixelRatioF()))
                         .isNull());
        const QImage shot = view->viewport()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        // Card rectangles are in logical pixels and the grabbed image is in device pixels, so each
        // point is scaled by the ratio.
        const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * dpr); };
        // Twenty pixels in from the side keeps clear of the rounded corner and of the blended seam
        // between the colours.
        QCOMPARE(at(cover.left() + 20, cover.center().y()), QColor(Qt::red));
        QCOMPARE(at(cover.right() - 20, cover.center().y()), QColor(Qt::blue));
        // Filled to the top and bottom edges, not fitted with bands.
        QCOMPARE(at(cover.left() + 20, cover.top() + 2), QColor(Qt::red));
        QCOMPARE(at(cover.right() - 20, cover.bottom() - 2), QColor(Qt::blue));
    }

    void anEmptyCoverShowsTheBuiltInPicture()
    {
        QVERIFY(!AppImage::cache().resource(CategoryCardDelegate::defaultCover()).isNull());
        makeView(700, 1);
        const QRect cover = CategoryCardDelegate::coverRect(view->visualRect(model->index(0)));
        // Grabbed without waiting, so the built-in picture has to be there at the first paint.
        const QImage shot = view->viewport()->grab().toImage();
        // Something other than the plain placeholder is drawn in the cover box.
        bool drawn = false;
        // Samples the middle column every 7 pixels and stops at the first one that differs from
        // the placeholder colour.
        for (int y = cover.top() + 10; y < cover.bottom() - 10 && !drawn; y += 7)
            drawn = shot.pixelColor(QPoint(cover.center().x(), y) * shot.devicePixelRatio()) != QColor(0xFFF3F4F6);
        QVERIFY(drawn);

        // Its corners are rounded like every cover's (radius 5), not by a larger radius of its own:
        // just inside the arc the tile's colour shows, the very corner stays the page's.
        const qreal dpr = shot.devicePixelRatio();
        const auto at = [&](int dx, int dy) { return shot.pixelColor(QPoint(cover.left() + dx, cover.top() + dy) * dpr); };
        const QColor tile = at(10, 10);
        // With radius 5 the arc's centre is at (5, 5), so the pixel at (3, 3) is well inside while
        // (0, 0) is outside. A radius of 12 would already cut (3, 3) off.
        const QColor nearCorner = at(3, 3);
        // The tolerance of 24 leaves room for shading within the tile and for smoothing at the
        // edge.
        QVERIFY2(qAbs(nearCorner.red() - tile.red()) < 24 && qAbs(nearCorner.blue() - tile.blue()) < 24,
                 qPrintable(nearCorner.name() + " vs " + tile.name()));
        QCOMPARE(at(0, 0), view->viewport()->palette().color(QPalette::Base));
    }

    void menuActsOnlyOnASecondaryMousePress_data()
    {
        QTest::addColumn<int>("device"); // QInputDevice::DeviceType
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer"); // the menu's answer: a position, -1 dismissed
        // What the callback receives: menu positions 0, 1 and 2 become 1, 2 and 3, and an empty
        // list means that it is never called.
        QTest::addColumn<QList<int>>("values");
        const int mouse = int(QInputDevice::DeviceType::Mouse);
        QTest::newRow("right: delete") << mouse << int(Qt::RightButton) << int(Qt::RightButton) << 0 << QList<int>{1};
        QTest::newRow("right: edit") << mouse << int(Qt::RightButton) << int(Qt::RightButton) << 1 << QList<int>{2};
        QTest::newRow("right: cover") << mouse << int(Qt::RightButton) << int(Qt::RightButton) << 2 << QList<int>{3};
        QTest::newRow("right: dismissed") << mouse << int(Qt::RightButton) << int(Qt::RightButton) << -1
                                          << QList<int>{};
        QTest::newRow("left") << mouse << int(Qt::LeftButton) << int(Qt::LeftButton) << 0 << QList<int>{};
        // The event's buttons include those already held, so right plus left is not the same as
        // right alone and opens nothing.
        QTest::newRow("right while left is held")
            << mouse << int(Qt::RightButton) << int(Qt::RightButton | Qt::LeftButton) << 0 << QList<int>{};
        QTest::newRow("pen") << int(QInputDevice::DeviceType::Stylus) << int(Qt::RightButton) << int(Qt::RightButton)
                             << 0 << QList<int>{};
        QTest::newRow("touch") << int(QInputDevice::DeviceType::TouchScreen) << int(Qt::RightButton)
                               << int(Qt::RightButton) << 0 << QList<int>{};
    }
    void menuActsOnlyOnASecondaryMousePress()
    {
        QFETCH(int, device);
        QFETCH(int, button);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(QList<int>, values);
        QList<QStringList> menus;
        CategoryMenuUtil::chooser = [&](const QStringList &labels) {
            menus << labels;
            return answer;
        };
        const auto type = QInputDevice::DeviceType(device);
        // The event keeps a pointer to this device, so the device has to outlive it.
        const QPointingDevice pointer(QStringLiteral("test pointer"), 4711, type,
                                      type == QInputDevice::DeviceType::Mouse ? QPointingDevice::PointerType::Generic
                                      : type == QInputDevice::DeviceType::Stylus ? QPointingDevice::PointerType::Pen
                                                                                  : QPointingDevice::PointerType::Finger,
                                      QInputDevice::Capability::Position, 1, 3);
        const QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::MouseButton(button),
                                Qt::MouseButtons(buttons), Qt::NoModifier, &pointer);
        QList<int> called;
        QFuture<void> done = CategoryMenuUtil::showOperationMenu(nullptr, press, [&](int v) { called << v; });
        // The scripted chooser answers at once, so the future is already finished on return, also
        // when no menu opened.
        QVERIFY(done.isFinished());
        QCOMPARE(called, values);
        const bool opened = !menus.isEmpty();
        // The menu must open for a mouse with exactly the right button down; the dismissed row
        // opens it too, though no value follows.
        QCOMPARE(opened, type == QInputDevice::DeviceType::Mouse && buttons == Qt::RightButton);
        if (opened)
            QCOMPARE(menus.first(), (QStringList{"删除", "编辑", "修改封面"}));
    }
};

QTEST_MAIN(TestCategoryGrid)
#include "test_category_grid.moc"

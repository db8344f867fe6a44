/*
 * Runs the whole category page against a real database and drives it with mouse events as a user
 * would. A test stores its categories and notes first, then opens the page and waits for the
 * expected number of cards. It acts through the grid, menus and dialogs, and compares the page's
 * model with what the database returns. Many tests then close and reopen everything, so the later
 * checks see only what was stored. The clock, the file picker and the menu answers are scripted,
 * and each must be set before the action that uses it.
 */
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/category_dao.h"
#include "dao/note_dao.h"
#include "gui/app_image.h"
#include "gui/picture_cache.h"
#include "gui/snake_util.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "support/local_http_server.h"
#include "utils/await.h"
#include "widget/category/category_card_delegate.h"
#include "widget/category/category_grid_view.h"
#include "widget/category/category_list_model.h"
#include "widget/category/category_menu_util.h"
#include "widget/category/category_notes_page.h"
#include "widget/category/category_router_widget.h"
#include "widget/category/category_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/note_category_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/time_line/timeline_widget.h"
#include "support/fixture_files.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// The id also serves as the time, and the grid shows the newest first, so of ids 1000 and 2000 the
// second is row 0.
Category makeCategory(qint64 id, const QString &name, const QString &desc = {})
{
    Category c{Category::Blank{}};
    c.id = id;
    c.time = id;
    c.categoryName = name;
    c.categoryDesc = desc;
    return c;
}

Note makeNote(qint64 id, qint64 categoryId, int isRemove = 0)
{
    return seedNote({.id = id, .title = QStringLiteral("note %1").arg(id), .isRemove = isRemove, .categoryId = categoryId});
}

// Encodes in memory, so the same bytes can be written to a file or served over HTTP and compared
// exactly afterwards.
QByteArray pngBytes(QColor colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList names(const QList<Category> &list)
{
    QStringList out;
    for (const Category &c : list)
        out << c.categoryName;
    return out;
}

} // namespace

// The category page over a real database: the grid, its dialogs and covers, and a category's
// notes in their timeline.
class TestCategoryPage : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    // Owns the page with its grid and dialogs, and has to go before the database it reads is
    // closed.
    std::unique_ptr<CategoryRouterWidget> router;
    QList<int> answers;       // scripted menu choices, in order; none left = dismissed
    QList<QStringList> menus; // labels of every menu shown

    CategoryDao &categories() { return AppDB::instance().categoryDao(); }
    NoteDao &notes() { return AppDB::instance().noteDao(); }
    // Reads the database directly and blocks until the answer is there, so it can differ from the
    // page's model if a write was lost.
    QList<Category> stored() { return awaitFuture(categories().getByTimeDesc()); }


    // A fresh category page, once its grid shows `count` cards.
    CategoryWidget *openPage(int count)
    {
        router = std::make_unique<CategoryRouterWidget>();
        router->resize(1100, 800);
        router->show();
        // Failures come back as null, so a caller's QVERIFY stops the test before it touches a
        // missing grid.
        if (!QTest::qWaitForWindowExposed(router.get()))
            return nullptr;
        CategoryWidget *g = router->grid();
        // Cards arrive after the page is shown, so the row count is polled. On an empty database
        // the count to wait for is 1, because the page creates a default category.
        if (!g || !QTest::qWaitFor([&] { return g->model()->rowCount() == count; }))
            return nullptr;
        return g;
    }
    // Asks the router on each call, since restart() replaces the router and a grid pointer kept
    // from before would dangle.
    CategoryWidget *grid() { return router->grid(); }

    // Closes the page and the database and opens both again.
    CategoryWidget *restart(int count)
    {
        // The page goes first, while its database is still open. The reopening is awaited, so the
        // new page does not query a closed database.
        router.reset();
        AppDB::instance().close();
        awaitFuture(AppDB::instance().open());
        return openPage(count);
    }

    QPoint cardCentre(int row)
    {
        // Gives viewport coordinates, so events must be sent to the viewport and not to the view
        // itself.
        return grid()->gridView()->visualRect(grid()->model()->index(row)).center();
    }
    void leftClick(int row) { QTest::mouseClick(grid()->gridView()->viewport(), Qt::LeftButton, {}, cardCentre(row)); }
    // Right-clicks the card at `row` and answers its menu with `entry` (-1 dismisses).
    void menu(int row, int entry)
    {
        // Must be queued before the press: the menu asks for its answer while the press is being
        // handled.
        answers << entry;
        QTest::mousePress(grid()->gridView()->viewport(), Qt::RightButton, {}, cardCentre(row));
        QTest::mouseRelease(grid()->gridView()->viewport(), Qt::RightButton, {}, cardCentre(row));
    }

    // Looks only at visible dialogs below the grid, as one that was just closed may still exist
    // until it is deleted. Returns null when none is open.
    QDialog *shownDialog()
    {
        for (QDialog *d : grid()->findChildren<QDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    static QPushButton *button(QWidget *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        // The fake platform has to be in place before the database is opened and the page reads
        // the clock.
        platform = &FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        // One test object serves all tests, so answers and labels left by an earlier one would
        // otherwise leak into the next.
        answers.clear();
        menus.clear();
        // Records the labels before answering, so even a dismissed menu counts as shown. With no
        // answer left it returns -1 instead of reading from an empty list.
        CategoryMenuUtil::chooser = [this](const QStringList &labels) {
            menus << labels;
            return answers.isEmpty() ? -1 : answers.takeFirst();
        };
    }
    void cleanup()
    {
        // Same order as in restart(): the page must be gone before the database is closed.
        router.reset();
        CategoryMenuUtil::chooser = {};
        AppDB::instance().close();
    }

    void aFreshDiaryGetsExactlyOneDefaultCategory()
    {
        // Set before the page opens, because the default category takes its id from the clock at
        // that moment.
        platform->fixedNow = 3000;
        QVERIFY(openPage(1));
        QCOMPARE(grid()->headerLabel()->text(), QStringLiteral("所有分类 1"));
        QVERIFY(!grid()->isShowingProgress());
        const QList<Category> list = stored();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].categoryName, QStringLiteral("默认分类"));
        QCOMPARE(list[0].categoryDesc, QStringLiteral("未设置分类日记"));
        // The category the page creates itself carries 0, while one added by the user carries 1,
        // so the flag's name must not be taken at face value.
        QCOMPARE(list[0].isDefault, 0);
        QCOMPARE(list[0].id, 3000);
        // The cards on the page must equal the stored rows in all compared fields, not just in
        // number.
        QCOMPARE(grid()->model()->categories(), list);

        // Opening the page again finds it and makes no second one.
        QVERIFY(restart(1));
        QCOMPARE(stored().size(), 1);
    }

    // Empty texts are accepted too: the dialog must still close and add a card.
    void addPutsTheNewCardFirstAndTheNextAddStartsEmpty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("desc");
        QTest::newRow("typed") << "旅行" << "路上的日子";
        QTest::newRow("both empty") << "" << "";
    }
    void addPutsTheNewCardFirstAndTheNextAddStartsEmpty()
    {
        QFETCH(QString, name);
        QFETCH(QString, desc);
        storeCategories({makeCategory(1000, "old"), makeCategory(2000, "newer")});
        QVERIFY(openPage(2));
        // Changed only now, so the new category gets id 5000, which is later than both stored ones
        // and puts it first.
        platform->fixedNow = 5000;
        QTest::mouseClick(grid()->addButton(), Qt::LeftButton);
        QPointer<QDialog> dialog = shownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("新增"));
        // insert() adds to what is already in the field, so leftover text would show up in the
        // name compared below.
        dialog->findChild<QLineEdit *>("nameField")->insert(name);
        dialog->findChild<QLineEdit *>("descField")->insert(desc);
        QTest::mouseClick(button(dialog, QStringLiteral("增加")), Qt::LeftButton);
        // The dialog goes away only after the write is done, so the model can be compared directly
        // from here on, without waiting.
        QTRY_VERIFY(!dialog);

        QCOMPARE(grid()->model()->rowCount(), 3);
        QCOMPARE(grid()->model()->at(0).categoryName, name);
        QCOMPARE(grid()->model()->at(0).categoryDesc, desc);
        QCOMPARE(grid()->model()->at(0).isDefault, 1);
        QCOMPARE(grid()->headerLabel()->text(), QStringLiteral("所有分类 3"));

        // The next add dialog starts empty, and an edit dialog shows its own category.
        QTest::mouseClick(grid()->addButton(), Qt::LeftButton);
        dialog = shownDialog();
        QVERIFY(dialog);
        // The texts typed into the first dialog must not reappear, although the same page opened
        // both.
        QCOMPARE(dialog->findChild<QLineEdit *>("nameField")->text(), QString());
        QCOMPARE(dialog->findChild<QLineEdit *>("descField")->text(), QString());
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // Opened by row and without the menu: with the new card at row 0 and "newer" at row 1,
        // "old" has moved to row 2.
        dialog = grid()->showUpdateDialog(2);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLineEdit *>("nameField")->text(), QStringLiteral("old"));
        QCOMPARE(dialog->findChild<QLineEdit *>("descField")->text(), grid()->model()->at(2).categoryDesc);
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);

        QVERIFY(restart(3));
        // The order is rebuilt from the database here, so it shows that the new card's place was
        // not merely a matter of inserting it at the top.
        QCOMPARE(names(grid()->model()->categories()), (QStringList{name, "newer", "old"}));
        QCOMPARE(stored()[0].id, 5000);
    }

    void editChangesTheCardAndSurvivesARestart()
    {
        storeCategories({makeCategory(1000, "B", "b"), makeCategory(2000, "A", "a")});
        QVERIFY(openPage(2));
        // A has the later time and is row 0, so B is row 1; menu entry 1 is the second label.
        menu(1, 1); // "编辑" on B
        QCOMPARE(menus, (QList<QStringList>{{"删除", "编辑", "修改封面"}}));
        QPointer<QDialog> dialog = shownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("编辑"));
        // Filled with the category's own values.
        QCOMPARE(dialog->findChild<QLineEdit *>("nameField")->text(), QStringLiteral("B"));
        QCOMPARE(dialog->findChild<QLineEdit *>("descField")->text(), QStringLiteral("b"));
        // setText() replaces the whole text and emits textChanged but not textEdited, so the
        // dialog has to notice changes that are not typed.
        dialog->findChild<QLineEdit *>("nameField")->setText(QStringLiteral("新名字"));
        dialog->findChild<QLineEdit *>("descField")->setText(QStringLiteral("新描述"));
        QTest::mouseClick(button(dialog, QStringLiteral("更新")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // The card keeps its row: an edit changes the texts but does not move it to the front.
        QCOMPARE(grid()->model()->at(1).categoryName, QStringLiteral("新名字"));
        QCOMPARE(grid()->model()->at(1).categoryDesc, QStringLiteral("新描述"));
        QCOMPARE(grid()->headerLabel()->text(), QStringLiteral("所有分类 2"));

        QVERIFY(restart(2));
        const QList<Category> list = stored();
        // The other category must come back unchanged, so the update touched one row only.
        QCOMPARE(list[0], makeCategory(2000, "A", "a"));
        // The id stays the same, so notes that refer to the category still find it.
        QCOMPARE(list[1].id, 1000);
        QCOMPARE(list[1].categoryName, QStringLiteral("新名字"));
        QCOMPARE(list[1].categoryDesc, QStringLiteral("新描述"));
    }

    void aLocalPictureBecomesTheCoverIntact()
    {
        storeCategories({makeCategory(1000, "A")});
        QVERIFY(openPage(1));
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("cover.png"));
        const QByteArray bytes = pngBytes(Qt::green);
        QFile f(source);
        // Nothing is written if the open fails, and the length check catches a partial write.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        // The scripted pick has to be ready before the button asks for a file.
        platform->scriptedFiles = {{source}};

        menu(0, 2); // "修改封面"
        QPointer<QDialog> dialog = shownDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("选择图片"));
        // Picking a file is enough: the dialog closes without a press on its own confirm button.
        QTest::mouseClick(button(dialog, QStringLiteral("本地图片")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);

        // The cover is the copy in the picture folder, under the source's file name, and not the
        // path that was picked.
        const QString copy = AppAssetPath::getImage() + QStringLiteral("cover.png");
        QCOMPARE(grid()->model()->at(0).categoryCover, copy);
        // The cover callback copied the picked copy onto itself: it must still be whole.
        QCOMPARE(readFile(copy), bytes);
        QVERIFY(restart(1));
        QCOMPARE(stored()[0].categoryCover, copy);
        // Read again after the restart, so neither closing nor reopening the page may alter or
        // remove the copy.
        QCOMPARE(readFile(copy), bytes);
    }

    void aWebAddressBecomesTheCoverAndIsLoaded()
    {
        LocalHttpServer server;
        // Served from this machine, so the test needs no outside network.
        server.route("GET", "/c.png", LocalHttpServer::Response{200, {{"Content-Type", "image/png"}}, pngBytes(Qt::blue)});
        const QString url = server.baseUrl() + QStringLiteral("/c.png");
        storeCategories({makeCategory(1000, "A")});
        QVERIFY(openPage(1));
        menu(0, 2);
        QPointer<QDialog> dialog = shownDialog();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("linkField")->setText(url);
        QTest::mouseClick(button(dialog, QStringLiteral("更新")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);

        // A web address is stored as it is; no local copy takes its place.
        QCOMPARE(grid()->model()->at(0).categoryCover, url);
        // The grid asks the network for it.
        const QSize size = CategoryCardDelegate::coverRequestSize(grid()->gridView()->devicePixelRatioF());
        // The cache is keyed by address and size, so the size must be the one the delegate
        // requests for this screen's pixel ratio.
        QTRY_VERIFY(!AppImage::cache().cached(url, size).isNull());
        // At least one request, since the exact number is not part of what is tested.
        QVERIFY(server.requestCount(QStringLiteral("/c.png")) >= 1);
        QVERIFY(restart(1));
        QCOMPARE(stored()[0].categoryCover, url);
    }

    void aLinkNamingNoFileChangesNothing()
    {
        Category a = makeCategory(1000, "A");
        // An existing cover makes a wrong change visible: clearing it would fail the comparison
        // just as replacing it would.
        a.categoryCover = QStringLiteral("/earlier/cover.png");
        storeCategories({a});
        QVERIFY(openPage(1));
        menu(0, 2);
        QPointer<QDialog> dialog = shownDialog();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("linkField")->setText(QDir::tempPath() + QStringLiteral("/no/such/pic.png"));
        QTest::mouseClick(button(dialog, QStringLiteral("更新")), Qt::LeftButton);
        // Lets pending events run, so a dialog that was about to close would do so before the
        // check.
        QTest::qWait(0);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(grid()->model()->at(0), a);
        // The model alone would not show a write that reached the database without updating the
        // page.
        QCOMPARE(stored(), QList<Category>{a});
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
    }

    void deletingLeavesTheNotesInTheAllNotesList()
    {
        storeCategories({makeCategory(1000, "B"), makeCategory(2000, "A")});
        // Two notes belong to the category about to be deleted and one to the other, so both
        // groups can be checked afterwards.
        storeNotes({makeNote(10, 2000), makeNote(20, 2000), makeNote(30, 1000)});
        QVERIFY(openPage(2));
        menu(0, 0); // "删除" on A, no confirmation
        // Waits without answering any dialog, so a confirmation step in between would make this
        // time out.
        QTRY_COMPARE(grid()->model()->rowCount(), 1);
        QCOMPARE(grid()->model()->at(0).categoryName, QStringLiteral("B"));
        QCOMPARE(grid()->headerLabel()->text(), QStringLiteral("所有分类 1"));

        QVERIFY(restart(1));
        QCOMPARE(names(stored()), QStringList{"B"});
        const QList<Note> live = awaitFuture(notes().getByTimeDesc());
        QCOMPARE(live.size(), 3);
        QCOMPARE(live[1].id, 20);
        // The notes keep the id of a category that no longer exists, so code reading notes must
        // cope with a categoryId that matches nothing.
        QCOMPARE(live[1].categoryId, 2000);
        QCOMPARE(live[2].categoryId, 2000);
    }

    // The last category is kept, with its id, and the user is told why; of two quick deletes of
    // the last two, the second is refused the same way.
    void theLastCategoryIsKept_data()
    {
        QTest::addColumn<QList<int>>("menuRows"); // rows chosen for "删除", in order, at once
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("the only one") << QList<int>{0} << QList<qint64>{1000};
        // Row 0 is category 2000 and row 1 is 1000. Both are chosen before the first delete
        // removes its card, so row 1 is still there for the second press, and 1000 is the one
        // refused and kept.
        QTest::newRow("two quick deletes of two") << QList<int>{0, 1} << QList<qint64>{1000};
    }
    void theLastCategoryIsKept()
    {
        QFETCH(QList<int>, menuRows);
        QFETCH(QList<qint64>, left);
        if (menuRows.size() == 1)
            storeCategories({makeCategory(1000, "旅行")});
        else
            storeCategories({makeCategory(1000, "旅行"), makeCategory(2000, "工作")});
        QVERIFY(openPage(menuRows.size()));
        // A default category created in place of the last one would take its id from this clock,
        // so 9000 would appear where 1000 is expected.
        platform->fixedNow = 9000;
        for (const int row : menuRows)
            menu(row, 0);
        // The message is awaited first because the refusal is known only after the delete has been
        // tried.
        QTRY_COMPARE(SnakeUtil::currentMessage(grid()), QStringLiteral("至少保留一个分类"));
        QTRY_COMPARE(grid()->model()->rowCount(), 1);
        // Gives any work still queued a chance to run before the database is read.
        QTest::qWait(0);
        QList<qint64> ids;
        for (const Category &c : stored())
            ids << c.id;
        QCOMPARE(ids, left);
        // The page has to show the same survivor as the database, not merely one card.
        QCOMPARE(grid()->model()->at(0).id, left.first());
        QVERIFY(grid()->addButton()->isVisible());
        QCOMPARE(grid()->headerLabel()->text(), QStringLiteral("所有分类 1"));
    }

    void onlyTheSecondaryButtonOpensTheMenu()
    {
        storeCategories({makeCategory(1000, "A")});
        QVERIFY(openPage(1));
        menu(0, -1); // dismissed
        // Shows that the right button does open the menu, so the unchanged count after the middle
        // button means something.
        QCOMPARE(menus.size(), 1);
        QVERIFY(!shownDialog());
        QCOMPARE(grid()->model()->rowCount(), 1);
        QTest::mousePress(grid()->gridView()->viewport(), Qt::MiddleButton, {}, cardCentre(0));
        QTest::mouseRelease(grid()->gridView()->viewport(), Qt::MiddleButton, {}, cardCentre(0));
        QCOMPARE(menus.size(), 1);
        // Still on the grid, so the middle button did not open the category's notes either.
        QVERIFY(router->grid());
    }

    void aCategorysNotesOpenInItsTimelineAndBackLeadsToTheGrid()
    {
        storeCategories({makeCategory(1000, "B"), makeCategory(2000, "A")});
        // Note 25 is in the category but marked as removed, and 30 belongs to the other one, so
        // the list must come down to 20 and 10.
        storeNotes({makeNote(10, 2000), makeNote(20, 2000), makeNote(25, 2000, 1), makeNote(30, 1000)});
        QVERIFY(openPage(2));
        leftClick(0);
        QVERIFY(menus.isEmpty());
        QTRY_VERIFY(router->notesPage());
        CategoryNotesPage *page = router->notesPage();
        QCOMPARE(router->selectedCategory().id, 2000);
        NoteListWidget *list = page->timeline()->list();
        // A reference into the list's own data, so it may be used only while this notes page
        // exists.
        const NoteTitleInfo &info = *list->wrap().titleInfo;
        QCOMPARE(info.title, QStringLiteral("A"));
        QCOMPARE(info.listType, int(NoteTitleInfo::OneCategory));
        QCOMPARE(info.categoryId, std::optional<qint64>(2000));
        // The notes load after the page appears, newest first, hence the wait.
        QTRY_COMPARE(noteIds(list->model()->notes()), (QList<qint64>{20, 10}));

        // The back control sits above the list's title bar, clear of it.
        QToolButton *back = page->backButton();
        QVERIFY(back->isVisible());
        // The back button's geometry is relative to its parent, so the title bar is mapped into
        // the page's coordinates before the two are compared.
        const QRect title(list->titleRoute()->mapTo(page, QPoint(0, 0)), list->titleRoute()->size());
        QVERIFY(back->geometry().bottom() < title.top());
        QTRY_VERIFY(back->geometry().left() >= list->mapTo(page, QPoint(0, 0)).x()); // once the editor is laid out

        // A note added here belongs to the category.
        auto *bar = qobject_cast<NoteCategoryTitle *>(list->titleRoute()->bar());
        // The cast gives null for any other kind of title bar, so this also checks that a
        // category's list gets the category bar.
        QVERIFY(bar);
        // Later than the notes already there, so the new one sorts to the top.
        platform->fixedNow = 40;
        QTest::mouseClick(bar->addButton(), Qt::LeftButton);
        // Two notes plus the new one; the removed note 25 is not counted. The database and the
        // list are awaited separately, as either may be updated first.
        QTRY_COMPARE(awaitFuture(notes().getByCategory(2000)).size(), 3);
        QTRY_COMPARE(list->model()->rowCount(), 3);
        const NoteRef added = list->model()->noteAt(0);
        QCOMPARE(added->categoryId, 2000);
        // The newest stored note and the top row must be the same note, not just two notes in the
        // same category.
        QCOMPARE(awaitFuture(notes().getByCategory(2000)).first().id, added->id);

        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(router->grid());
        // The grid being back does not mean that its cards are loaded, so the count is awaited
        // before the names are compared.
        QTRY_COMPARE(grid()->model()->rowCount(), 2);
        QCOMPARE(names(grid()->model()->categories()), (QStringList{"A", "B"}));
        QTRY_VERIFY(grid()->isVisible());
    }

    void anEmptyCategoryOpensAnEmptyList()
    {
        storeCategories({makeCategory(1000, "空的")});
        // A note outside the category, so the list must be empty because of the filter and not
        // because there are no notes at all.
        storeNotes({makeNote(10, -1)});
        QVERIFY(openPage(1));
        leftClick(0);
        QTRY_VERIFY(router->notesPage());
        NoteListWidget *list = router->notesPage()->timeline()->list();
        QCOMPARE(list->wrap().titleInfo->title, QStringLiteral("空的"));
        // Waits for loading to end, because a list that is still loading has no rows either and
        // would pass the next check too early.
        QTRY_VERIFY(!list->model()->isLoading());
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(list->isShowingEmpty());
    }
};

QTEST_MAIN(TestCategoryPage)
#include "test_category_page.moc"

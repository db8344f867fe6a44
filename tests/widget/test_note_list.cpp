/*
 * Runs the note list widget over a real database and checks that cards, highlight, opened note and
 * stored rows stay in step. Tests seed notes through makeList(), act by mouse, key or
 * actionCallback(), and read the outcome from the model, the database and three shared records:
 * selections, menus and answers. Commands reach the store first and the list follows its change
 * notices, so results are mostly awaited with QTRY checks. Menus and confirmations are replaced by
 * hooks that init() or a test installs and cleanup() removes.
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
#include "utils/await.h"
#include "widget/common/note_list/note_card_delegate.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/note_list/note_menu_util.h"
#include "widget/common/title/confirm_dialog_util.h"
#include "widget/common/title/note_action.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/common/title/search_info.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// Fills in the fields the tests care about; makeList() or storeNotes() puts the note into the
// database. A categoryId of -1 is also what a note added from the full list gets, as addNote()
// checks.
Note makeNote(qint64 id, QString title, int isRemove = 0, qint64 categoryId = -1)
{
    return seedNote({.id = id, .title = title, .isRemove = isRemove, .categoryId = categoryId});
}

// One itemSelected signal as received. Wrapping the reference keeps "told to show nothing" apart
// from "not told anything", which is an empty selections list.
struct Selection {
    NoteRef note; // null: nothing to show
};
} // namespace

// The note list over a real database: cards, menus and the list's commands.
class TestNoteList : public QObject {
    Q_OBJECT
    std::unique_ptr<NoteListWidget> list;
    // Filled by the connection made in makeList() and emptied at its end, so index 0 is the first
    // selection the test itself caused.
    QList<Selection> selections;
    QList<QStringList> menus; // labels of every menu the list opened
    // Has to be filled before the click that opens the menu, since the chooser takes its answer
    // the moment it is called.
    QList<int> answers;       // scripted menu choices, in order; none left = dismissed

    // Looked up on each call, because init() and cleanup() open and close the database around each
    // test.
    NoteDao &dao() { return AppDB::instance().noteDao(); }


    // A list over `notes` (stored as well), `type` and an optional category.
    NoteListWidget &makeList(int type, const QList<Note> &notes, std::optional<qint64> categoryId = {},
                             QString title = QStringLiteral("全部日记"))
    {
        storeNotes(notes);
        // The store's change notices for the seeded notes arrive first: the list opens on a
        // settled diary, not on notes it would take for new ones and draw off screen.
        QCoreApplication::processEvents();
        NoteListWrap wrap;
        wrap.titleInfo->listType = type;
        wrap.titleInfo->categoryId = categoryId;
        wrap.titleInfo->title = std::move(title);
        // Built after the notes are stored, so the first load already finds them. Assigning to the
        // member keeps the list alive until cleanup(), and the reference returned below is valid
        // until then.
        list = std::make_unique<NoteListWidget>(wrap);
        list->resize(NoteListWidget::kWidth, 900);
        // The list must be shown and sized before a test clicks: card positions come from the laid
        // out view, and pictures are loaded for painted cards.
        list->show();
        connect(list.get(), &NoteListWidget::itemSelected, this,
                [this](const NoteRef &note) { selections.append({note}); });
        // The list reads the store and opens its first note; the tests start from there.
        waitForLoad(*list);
        selections.clear();
        return *list;
    }

    // Runs the event loop until the model has finished reading, then once more for events the
    // finished load has queued. The list can change its selection in that second round.
    static void waitForLoad(NoteListWidget &l)
    {
        QTRY_VERIFY(!l.model()->isLoading());
        QCoreApplication::processEvents();
    }

    // The rectangle is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the view. A row scrolled out of sight would give a point outside it.
    QPoint cardCentre(int row)
    {
        return list->view()->visualRect(list->model()->index(row)).center();
    }

    // Press and release are sent one by one, and the menu may open later than both, so callers
    // wait for its effect.
    void rightClick(int row)
    {
        QTest::mousePress(list->view()->viewport(), Qt::RightButton, {}, cardCentre(row));
        QTest::mouseRelease(list->view()->viewport(), Qt::RightButton, {}, cardCentre(row));
    }

private slots:
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        selections.clear();
        menus.clear();
        answers.clear();
        // Stands in for the real menu: it records the labels and returns the next scripted index.
        // -1 means that nothing was chosen, so a test with no answers left never blocks on a menu.
        NoteMenuUtil::chooser = [this](const QStringList &labels) {
            menus << labels;
            return answers.isEmpty() ? -1 : answers.takeFirst();
        };
    }
    void cleanup()
    {
        // The list goes while the database is still open. The hooks are cleared next, since they
        // capture this object or locals of a test that has returned.
        list.reset();
        NoteMenuUtil::chooser = {};
        ConfirmDialogUtil::answer = {};
        AppDB::instance().close();
    }

    void emptyListShowsOnlyNotFoundText()
    {
        NoteListWidget &l = makeList(NoteTitleInfo::All, {});
        QVERIFY(l.isShowingEmpty());
        QCOMPARE(l.emptyLabel()->text(), QString("没有找到日记"));
        QCOMPARE(l.titleRoute()->shownType(), int(NoteTitleInfo::All));
        // The width comes from kWidth in makeList(); an empty list must not shrink or grow it.
        QCOMPARE(l.width(), 390);
    }

    // A list left in search mode no longer says what it was before, so the category decides: 200
    // with a category gives 400, without one 100. The other types are returned as they are.
    void initTypeIsTheBaseKind_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<bool>("hasCategory");
        QTest::addColumn<int>("initType");
        QTest::newRow("all") << 100 << false << 100;
        QTest::newRow("trash") << 300 << false << 300;
        QTest::newRow("category") << 400 << true << 400;
        QTest::newRow("all notes left in search mode") << 200 << false << 100;
        QTest::newRow("category left in search mode") << 200 << true << 400;
    }
    void initTypeIsTheBaseKind()
    {
        QFETCH(int, listType);
        QFETCH(bool, hasCategory);
        QFETCH(int, initType);
        NoteListWidget &l = makeList(listType, {}, hasCategory ? std::optional<qint64>(7) : std::nullopt);
        QCOMPARE(l.initType(), initType);
        // Only the base kind is derived; the title still shows the type the list was opened with.
        QCOMPARE(l.titleRoute()->shownType(), listType);
    }

    void leftClickHighlightsAndOpens()
    {
        NoteListWidget &l = makeList(NoteTitleInfo::All, {makeNote(3, "c"), makeNote(2, "b"), makeNote(1, "a")});
        // The first card is open after loading, so the click on row 2 has to move the highlight as
        // well as open the note.
        QCOMPARE(l.selectedPosition(), 0);
        QTest::mouseClick(l.view()->viewport(), Qt::LeftButton, {}, cardCentre(2));
        QCOMPARE(l.selectedPosition(), 2);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(selections[0].note, l.model()->noteAt(2)); // the store's very note
    }

    void menuDismissedOrOtherButtonChangesNothing()
    {
        NoteListWidget &l = makeList(NoteTitleInfo::All, {makeNote(2, "b"), makeNote(1, "a")});
        // No answer is scripted, so the chooser returns -1. The right click must not move the
        // highlight either, which stays on row 0.
        rightClick(1);
        QTRY_COMPARE(menus.size(), 1);
        QCOMPARE(menus[0], QStringList({"删除", "修改分类"}));
        QTest::mouseClick(l.view()->viewport(), Qt::MiddleButton, {}, cardCentre(1));
        QCOMPARE(l.selectedPosition(), 0);
        QVERIFY(selections.isEmpty());
        QCOMPARE(l.model()->rowCount(), 2);
        // That nothing happened cannot be waited for directly. A query sent now finishes after
        // earlier work, and the events that work left behind are handled on the next line.
        awaitFuture(dao().getTrash()); // whatever was queued has run
        QCoreApplication::processEvents();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(awaitFuture(dao().getTrash()).size(), 0);
    }

    void deleteFromMenu_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        // This is the smaller of the deleted row and the new last row: deleting row 2 of 3 opens
        // 1, deleting row 1 of 3 opens 1, and deleting the only card gives -1.
        QTest::addColumn<int>("opened");      // position handed to the host
        QTest::addColumn<bool>("rowKept");    // in the database, moved to the trash
        QTest::newRow("all notes: next card moves up") << 100 << 3 << 1 << 1 << true;
        QTest::newRow("all notes: last card opens new last") << 100 << 3 << 2 << 1 << true;
        QTest::newRow("all notes: only card leaves nothing") << 100 << 1 << 0 << -1 << true;
        QTest::newRow("category: moves to trash") << 400 << 2 << 0 << 0 << true;
        QTest::newRow("trash: deleted for good") << 300 << 3 << 1 << 1 << false;
    }
    void deleteFromMenu()
    {
        QFETCH(int, listType);
        QFETCH(int, count);
        QFETCH(int, row);
        QFETCH(int, opened);
        QFETCH(bool, rowKept);
        const int isRemove = listType == NoteTitleInfo::Trash ? 1 : 0;
        QList<Note> notes;
        // Falling ids make the live lists show the notes in the order built here. All get category
        // 5, so the same notes also fill the category list.
        for (int i = 0; i < count; ++i)
            notes << makeNote(100 - i, QString::number(i), isRemove, 5);
        NoteListWidget &l = makeList(listType, notes, listType == 400 ? std::optional<qint64>(5) : std::nullopt);
        // Read from the model, not computed from the loop: the trash runs in table order, so its
        // rows are the other way round.
        const qint64 victim = l.model()->noteAt(row)->id;

        // In the trash "删除" comes after "恢复" and asks first.
        answers << (listType == NoteTitleInfo::Trash ? 1 : 0);
        ConfirmDialogUtil::answer = [] { return true; };
        rightClick(row);
        QTRY_COMPARE(selections.size(), 1);

        // With one card, opened is -1 and both sides are the empty reference: the host is told to
        // show nothing.
        QCOMPARE(selections[0].note, l.model()->noteAt(opened));
        QCOMPARE(l.selectedPosition(), opened);
        QCOMPARE(l.model()->rowCount(), count - 1);
        // The note must have left the list under any row, not just the one it was deleted from.
        QCOMPARE(l.model()->rowOfId(victim), -1);
        QCOMPARE(l.isShowingEmpty(), count == 1);
        const QList<qint64> trash = noteIds(awaitFuture(dao().getTrash()));
        QCOMPARE(trash.contains(victim), rowKept);
        // From a live list the victim is the trash's only note; from the trash it is the one
        // missing, which leaves 3 - 1 = 2.
        QCOMPARE(trash.size(), listType == NoteTitleInfo::Trash ? count - 1 : 1);
    }

    void trashCardsOfferRestoreFirst()
    {
        NoteListWidget &l = makeList(300, {makeNote(2, "b", 1, 5), makeNote(1, "a", 1, 5)});
        QCOMPARE(noteIds(l.model()->notes()), (QList<qint64>{1, 2})); // the trash in table order
        answers << 0; // "恢复"
        // Row 0 is note 1, as the order just checked shows, so note 1 is restored and note 2 stays
        // behind.
        rightClick(0);
        QTRY_COMPARE(l.model()->rowCount(), 1);
        QCOMPARE(menus[0], QStringList({"恢复", "删除", "修改分类"}));
        QCOMPARE(noteIds(awaitFuture(dao().getByCategory(5))), QList<qint64>{1}); // back with its category
        QCOMPARE(noteIds(awaitFuture(dao().getTrash())), QList<qint64>{2});
        // The message is looked up through the list, which is a window of its own in this test.
        QCOMPARE(SnakeUtil::currentMessage(&l), QStringLiteral("已恢复"));
    }

    void deletingForGoodAsksFirst_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deletingForGoodAsksFirst()
    {
        QFETCH(bool, confirmed);
        NoteListWidget &l = makeList(300, {makeNote(1, "a", 1)});
        int asked = 0;
        // Counts the questions and gives the scripted reply. It holds references to locals of this
        // test, so it must not be called after the test returns; cleanup() removes it.
        ConfirmDialogUtil::answer = [&] {
            ++asked;
            return confirmed;
        };
        answers << 1; // "删除"
        rightClick(0);
        QTRY_COMPARE(asked, 1);
        QCOMPARE(ConfirmDialogUtil::lastText, QStringLiteral("永久删除这篇日记？"));
        QTRY_COMPARE(l.model()->rowCount(), confirmed ? 0 : 1);
        // all() includes notes in the trash, so 0 means that the row itself is gone and not merely
        // marked as removed.
        QCOMPARE(awaitFuture(dao().noteRepository.all()).size(), confirmed ? 0 : 1);
    }

    void movingToTheTrashCanBeUndone()
    {
        NoteListWidget &l = makeList(100, {makeNote(3, "c"), makeNote(2, "b"), makeNote(1, "a")});
        answers << 0; // "删除"
        rightClick(1);
        QTRY_COMPARE(l.model()->rowCount(), 2);
        QCOMPARE(SnakeUtil::currentMessage(&l), QStringLiteral("已移到回收站"));
        // Searched from the window, because the bar with the button belongs to it and not to the
        // list.
        auto *undo = l.window()->findChild<QPushButton *>(QStringLiteral("snakeAction"));
        QVERIFY(undo && undo->isVisible());
        QCOMPARE(undo->text(), QStringLiteral("撤销"));
        QCOMPARE(noteIds(awaitFuture(dao().getTrash())), QList<qint64>{2});

        undo->click();
        QTRY_COMPARE(l.model()->rowCount(), 3);
        QCOMPARE(noteIds(l.model()->notes()), (QList<qint64>{3, 2, 1}));
        // Deleting note 2 moved note 1 up to row 1. After the undo, row 1 is note 2 again, so the
        // highlight is on the restored note; had it stayed with note 1, it would be at 2.
        QTRY_COMPARE(l.selectedPosition(), 1);
        QVERIFY(awaitFuture(dao().getTrash()).isEmpty());
        QVERIFY(!undo->isVisible());
    }

    // The bar belongs to the window and outlives the page: leaving the page takes the offer away.
    void undoOfferLeavesWithItsPage()
    {
        QWidget window;
        window.resize(800, 600);
        const QList<Note> notes{makeNote(2, "b"), makeNote(1, "a")};
        storeNotes(notes);
        // The store's change notices for the seeded notes arrive first: the list opens on a
        // settled diary, not on notes it would take for new ones and draw off screen.
        QCoreApplication::processEvents();
        NoteListWrap wrap;
        wrap.titleInfo->listType = NoteTitleInfo::All;
        // Built by hand instead of through makeList(), because the page has to be a child of a
        // window that outlives it.
        auto *page = new NoteListWidget(wrap, &window);
        window.show();
        // Called by id, without waiting for the list to load or going through a menu.
        page->deleteNote(2);
        QTRY_COMPARE(SnakeUtil::currentMessage(&window), QStringLiteral("已移到回收站"));
        auto *undo = window.findChild<QPushButton *>(QStringLiteral("snakeAction"));
        QVERIFY(undo && undo->isVisible());

        // Deleting a child takes it out of its parent, so the window does not delete it a second
        // time at the end of the test.
        delete page; // another page is shown in its place
        QVERIFY(SnakeUtil::currentMessage(&window).isEmpty());
        QVERIFY(!undo->isVisible());
        // The button still exists but is hidden. click() works on a hidden button, so this shows
        // that the action behind it is gone and not just out of sight.
        undo->click(); // a press that was already on its way
        QTest::qWait(0);
        QCOMPARE(noteIds(awaitFuture(dao().getTrash())), QList<qint64>{2});
    }

    // Whenever the list is replaced, the highlight and the open note stay one.
    void replacedListKeepsTheOpenNoteOrOpensTheFirst()
    {
        NoteListWidget &l = makeList(100, {makeNote(3, "apple c"), makeNote(2, "b"), makeNote(1, "apple a")});
        // Row 2 holds note 1, the one that the next search moves to another row.
        l.openCard(2);
        selections.clear();
        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);

        l.actionCallback(QVariant::fromValue(SearchInfo{QStringLiteral("apple"), {}, {}}), NoteAction::Search);
        // Note 1 goes from row 2 to row 0. The highlight has to follow the note and not the row
        // number.
        QTRY_COMPARE(noteIds(l.model()->notes()), (QList<qint64>{1, 3}));
        QTRY_COMPARE(l.selectedPosition(), 0);
        QVERIFY(selections.isEmpty()); // still open, nothing to switch

        l.actionCallback(QVariant::fromValue(SearchInfo{QStringLiteral("b"), {}, {}}), NoteAction::Search);
        // Only note 2 has a "b" in its title, so the open note is no longer listed and the first
        // result is opened in its place.
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(selections[0].note->id, 2);

        l.actionCallback(QVariant::fromValue(SearchInfo{QStringLiteral("zzz"), {}, {}}), NoteAction::Search);
        QTRY_COMPARE(selections.size(), 2);
        // With no result left there is nothing to open, and the host gets an empty reference so
        // that it does not keep showing note 2.
        QVERIFY(!selections[1].note);
    }

    void changeCategoryFromMenu()
    {
        Category older;
        // The older category is stored first, so the expected menu order can only come from
        // sorting and not from the order of insertion.
        older.id = 10;
        older.time = 10;
        older.categoryName = QStringLiteral("旅行");
        Category newer;
        newer.id = 20;
        newer.time = 20;
        newer.categoryName = QStringLiteral("工作");
        awaitFuture(AppDB::instance().categoryDao().insert(older));
        awaitFuture(AppDB::instance().categoryDao().insert(newer));
        NoteListWidget &l = makeList(400, {makeNote(1, "a", 0, 5)}, 5);

        // One answer for each of two menus. Index 1 of the second is "旅行", because the newer
        // category stands first, and that is id 10.
        answers << 1 << 1; // "修改分类", then the second category offered
        rightClick(0);
        // The query runs again on each attempt, so the check sees the move as soon as it is
        // stored.
        QTRY_COMPARE(awaitFuture(dao().getByCategory(10)).size(), 1);
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[1], QStringList({"工作", "旅行"})); // newest first
        // The note left this category's list, which follows the store, and nothing is left to open.
        QTRY_COMPARE(l.model()->rowCount(), 0);
        QTRY_COMPARE(selections.size(), 1);
        QVERIFY(!selections[0].note);
    }

    void changeCategoryWithoutCategoriesOffersNothing()
    {
        // The note carries category 5, but no category has been stored, so there is nothing to
        // offer.
        NoteListWidget &l = makeList(100, {makeNote(1, "a", 0, 5)});
        answers << 1; // "修改分类"
        rightClick(0);
        QTRY_COMPARE(menus.size(), 1);
        awaitFuture(dao().getTrash());
        QCoreApplication::processEvents();
        QCOMPARE(menus.size(), 1); // no second menu
        QCOMPARE(l.model()->noteAt(0)->categoryId, 5);
        QCOMPARE(awaitFuture(dao().getByCategory(5)).size(), 1);
    }

    void addNote_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("categoryId");
        // The new note takes the list's category, 77 here; from the full list it gets none,
        // written as -1.
        QTest::newRow("all notes") << 100 << 101 << qint64(-1);
        QTest::newRow("category") << 400 << 402 << qint64(77);
    }
    void addNote()
    {
        QFETCH(int, listType);
        QFETCH(int, code);
        QFETCH(qint64, categoryId);
        NoteListWidget &l = makeList(listType, {makeNote(1, "old", 0, 77)}, listType == 400 ? std::optional<qint64>(77)
                                                                                             : std::nullopt);
        l.actionCallback(QString(), code);
        QCOMPARE(selections.size(), 1); // opened at once; its card follows from the store
        QTRY_COMPARE(l.model()->rowCount(), 2);
        // The new note stands at row 0, in front of the old one, so the highlight is expected
        // there too.
        const NoteRef added = l.model()->noteAt(0);
        QCOMPARE(added->categoryId, categoryId);
        QVERIFY(added->title.isEmpty());
        QCOMPARE(l.selectedPosition(), 0);
        QCOMPARE(selections[0].note->id, added->id);
        const QList<Note> stored = awaitFuture(dao().noteRepository.all());
        QVERIFY(noteIds(stored).contains(added->id));
    }

    void shortcuts_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<int>("key"); // with Ctrl
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("typeAfter");
        QTest::newRow("Ctrl+N on all notes adds") << 100 << int(Qt::Key_N) << 1 << 100;
        QTest::newRow("Ctrl+N on the trash does nothing") << 300 << int(Qt::Key_N) << 0 << 300;
        QTest::newRow("Ctrl+F on a category searches") << 400 << int(Qt::Key_F) << 0 << 200;
        QTest::newRow("Ctrl+F on the trash does nothing") << 300 << int(Qt::Key_F) << 0 << 300;
    }
    void shortcuts()
    {
        QFETCH(int, listType);
        QFETCH(int, key);
        QFETCH(int, rows);
        QFETCH(int, typeAfter);
        NoteListWidget &l = makeList(listType, {}, listType == 400 ? std::optional<qint64>(3) : std::nullopt);
        l.activateWindow();
        // Qt delivers a shortcut only to the active window, so the keys must wait until the window
        // system has made it active.
        QVERIFY(QTest::qWaitForWindowActive(&l));
        QTest::keyClick(&l, Qt::Key(key), Qt::ControlModifier);
        // The lists start empty, so one row proves that a note was added and none that the
        // shortcut left the data alone.
        QTRY_COMPARE(l.model()->rowCount(), rows);
        QCOMPARE(l.titleRoute()->shownType(), typeAfter);
    }

    void searchAndCancel_data()
    {
        QTest::addColumn<int>("listType");
        QTest::addColumn<QList<qint64>>("found");
        QTest::addColumn<QList<qint64>>("restored");
        // Search looks at every note (the trash too) in creation order; cancel reloads the live ones.
        QTest::newRow("all notes") << 100 << QList<qint64>{1, 3, 4} << QList<qint64>{3, 2, 1};
        // Searching from a category stays within it: note 3 also matches "apple" but has no
        // category, while note 4 is found in the trash.
        QTest::newRow("category") << 400 << QList<qint64>{1, 4} << QList<qint64>{2, 1};
    }
    void searchAndCancel()
    {
        QFETCH(int, listType);
        QFETCH(QList<qint64>, found);
        QFETCH(QList<qint64>, restored);
        const QList<Note> notes{makeNote(3, "apple tart"), makeNote(2, "banana", 0, 5), makeNote(1, "apple pie", 0, 5)};
        // Stored before the list opens and marked as removed, so it is absent from the first load
        // and appears only in the search.
        storeNotes({makeNote(4, "apple old", 1, 5)});
        NoteListWidget &l = makeList(listType, notes, listType == 400 ? std::optional<qint64>(5) : std::nullopt);

        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
        // Opening the search changes the list's type at once but loads nothing; the cards change
        // with the Search action.
        QCOMPARE(l.wrap().titleInfo->listType, 200);
        QVERIFY(l.titleRoute()->searchTitle());
        QCOMPARE(l.model()->rowCount(), listType == 400 ? 2 : 3); // the cards stay as they are

        l.actionCallback(QVariant::fromValue(SearchInfo{QStringLiteral("apple"), {}, {}}), NoteAction::Search);
        QTRY_COMPARE(noteIds(l.model()->notes()), found);
        // The cards of the result mark the searched words, the full list again does not.
        QCOMPARE(l.model()->index(0).data(NoteListModel::HighlightRole).toString(), QStringLiteral("apple"));

        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::CancelSearch);
        QTRY_COMPARE(noteIds(l.model()->notes()), restored);
        QVERIFY(l.model()->index(0).data(NoteListModel::HighlightRole).toString().isEmpty());
        // Cancelling has to return to the type from before the search, the same base kind that
        // initType() derives.
        QCOMPARE(l.wrap().titleInfo->listType, listType);
        QCOMPARE(l.titleRoute()->shownType(), listType);
    }

    void searchWithNothingFoundShowsNotFound()
    {
        NoteListWidget &l = makeList(100, {makeNote(1, "a")});
        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
        l.actionCallback(QVariant::fromValue(SearchInfo{QStringLiteral("zzz"), {}, {}}), NoteAction::Search);
        QTRY_VERIFY(l.isShowingEmpty());
    }

    void searchTitleStartsAnewEachTime()
    {
        NoteListWidget &l = makeList(100, {makeNote(1, "a")});
        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
        NoteSearchTitle *first = l.titleRoute()->searchTitle();
        first->field()->setText(QStringLiteral("typed"));
        // Any choice other than the first would do; index 0 is the state that a fresh title has to
        // show.
        first->yearButton()->choose(first->yearButton()->items().at(2));
        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::CancelSearch);
        // The first title is not used after this point, since cancelling may have destroyed it.
        QTRY_COMPARE(l.titleRoute()->shownType(), 100);
        l.actionCallback(QVariant::fromValue(SearchInfo{}), NoteAction::OpenSearch);
        NoteSearchTitle *second = l.titleRoute()->searchTitle();
        QVERIFY(second);
        QVERIFY(second->field()->text().isEmpty());
        QCOMPARE(second->yearChoice(), 0);
        QCOMPARE(second->yearButton()->selectedIndex(), 0);
    }

    void cleanAllEmptiesTheTrash()
    {
        NoteListWidget &l = makeList(300, {makeNote(3, "c", 1), makeNote(2, "b", 1), makeNote(1, "a", 1)});
        // Added after the trash has loaded, so that cleaning has a live note it must leave alone.
        storeNotes({makeNote(9, "live")});
        l.actionCallback(QVariantList(), NoteAction::CleanAll);
        QTRY_VERIFY(l.isShowingEmpty());
        QCOMPARE(l.model()->rowCount(), 0);
        QCOMPARE(noteIds(awaitFuture(dao().noteRepository.all())), QList<qint64>{9});
    }

    void picturesLoadOnlyForPaintedCards()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString folder = AppAssetPath::getImage();
        QList<Note> notes;
        for (int i = 0; i < 40; ++i) {
            QVERIFY(image.save(folder + QStringLiteral("p%1.png").arg(i)));
            // Falling ids put note i at row i, so p0 belongs to the first card and p39 to the
            // last, far below the 900 pixels that are visible.
            Note n = makeNote(100 - i, QString::number(i));
            n.content = QStringLiteral("![](assets:///image/p%1.png)").arg(i);
            notes << n;
        }
        NoteListWidget &l = makeList(100, notes);
        PictureCache &cache = AppImage::cache();
        // The cache is asked by path and size. It has to be the very size the cards request,
        // screen scale included, or a loaded picture would look like a missing one.
        const QSize size = NoteCardDelegate::pictureRequestSize(l.view()->viewport()->devicePixelRatioF());
        QTRY_VERIFY(!cache.cached(folder + "p0.png", size).isNull());
        QVERIFY(cache.cached(folder + "p39.png", size).isNull()); // never painted, never asked for

        l.view()->scrollToBottom();
        // Scrolling paints the last card, and that alone must bring its picture in.
        QTRY_VERIFY(!cache.cached(folder + "p39.png", size).isNull());
    }

    void editedNoteRepaintsItsCard()
    {
        NoteListWidget &l = makeList(100, {makeNote(2, "b"), makeNote(1, "a")});
        QSignalSpy changed(l.model(), &NoteListModel::dataChanged);
        // A copy: the model's own note stays untouched, so the new title can reach the card only
        // through the store's change notice.
        Note edited = *l.model()->noteAt(1);
        edited.title = QStringLiteral("edited");
        awaitFuture(dao().update(edited));
        // One signal for one edit, and it names row 1, so the other card is not redrawn.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(l.model()->index(1).data().toString(), QString("edited"));
    }

    void editedPictureResizesItsCardAndTextDoesNot()
    {
        NoteListWidget &l = makeList(100, {makeNote(2, "b"), makeNote(1, "a")});
        // Measured afresh on each call, because the view lays its rows out again after an edit.
        const auto height = [&] { return l.view()->visualRect(l.model()->index(1)).height(); };
        QTRY_VERIFY(height() > 0);
        const int plain = height();
        Note note = *l.model()->noteAt(1);
        // Changes the same local copy each time and waits for the store, but not for the list,
        // which follows through the event loop.
        const auto edit = [&](const QString &content) {
            note.content = content;
            awaitFuture(dao().update(note));
        };
        // The picture comes: the card grows; text typed beside it keeps the height; it goes: back.
        edit(QStringLiteral("![](p.png)"));
        // No p.png is ever created here, so the height comes from the link in the text and not
        // from a loaded picture.
        QTRY_VERIFY(height() > plain);
        const int withPicture = height();
        edit(QStringLiteral("![](p.png) 字"));
        // An unchanged height gives nothing to wait for, so pending events are handled first and
        // the height is compared once.
        QCoreApplication::processEvents();
        QCOMPARE(height(), withPicture);
        edit(QStringLiteral("字"));
        QTRY_COMPARE(height(), plain);
    }
};

QTEST_MAIN(TestNoteList)
#include "test_note_list.moc"

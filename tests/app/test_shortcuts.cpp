/*
 * Sends key events to the app in an active window and checks what they do to the widgets, the tool
 * tips and the stored notes. start() has to come first in each test: it returns once the welcome
 * note is open in a visible editor. Tests that edit the body then call clickIntoBody() to get a
 * cursor before they press keys. Most effects arrive through the event loop or a store write, so
 * they are polled with the waiting macros, and widgets are looked up anew through the accessors.
 */
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/shortcuts.h"
#include "gui/snake_util.h"
#include "support/app_window.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/markdown_tool_bar.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_title_route.h"
#include "widget/home/nav_panel.h"
#include "widget/home_page.h"
#include "widget/time_line/timeline_widget.h"

#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The keys reach their controls in a real window, and every control's tool tip names its key.
class TestShortcuts : public QObject {
    Q_OBJECT
    AppWindow app;

    HomePage *home() { return app.home(); }
    QMainWindow *window() { return app.window(); }
    // Null while another page is shown, as the cast then fails.
    TimelineWidget *timeline() { return qobject_cast<TimelineWidget *>(home()->contentPage()); }
    // Gives null instead of failing when the timeline or its editor is not there, so start() can
    // poll it while the pages are still being built.
    MarkdownEditorWrapWidget *editorPage()
    {
        return timeline() ? qobject_cast<MarkdownEditorWrapWidget *>(timeline()->notePage()) : nullptr;
    }

    // A fresh diary (only the welcome note), its window active and the note open.
    void start()
    {
        QCOMPARE(app.start(), 0);
        // Qt matches a window's shortcuts only while that window is active, so without this the
        // key presses below would do nothing.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // The first start writes the welcome note, then shows the list anew with it open.
        QTRY_VERIFY(timeline() && timeline()->list()->model()->rowCount() == 1);
        // The id is kept, not the note object, since the list is shown anew during the first start
        // and the open note is matched against it by id.
        const qint64 welcome = timeline()->list()->model()->noteAt(0)->id;
        QTRY_VERIFY(timeline()->currentNote() && timeline()->currentNote()->id == welcome);
        // Shown once the event loop ran: keys of hidden controls do nothing.
        QTRY_VERIFY(editorPage() && editorPage()->isVisible());
    }
    // Places a usable cursor at the start of the body, as a click does.
    MarkdownEditor *clickIntoBody()
    {
        // The click goes to the viewport, which is the widget that receives mouse events in a
        // scroll area. Null means the click gave no cursor, so callers check the result before
        // typing.
        MarkdownEditor *editor = editorPage()->editor();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        return editor->hasCursor() ? editor : nullptr;
    }
    // Sends the first combination of the sequence only, so it suits shortcuts of one chord: Ctrl+B
    // becomes the key B with the Control modifier.
    static void press(QWidget *target, const QKeySequence &keys)
    {
        const QKeyCombination combination = keys[0];
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }
    // The native form is the one users read in tool tips, and it differs by platform, so expected
    // texts are built with it and not written out.
    static QString keyText(const QKeySequence &keys) { return keys.toString(QKeySequence::NativeText); }

private slots:
    void init()
    {
        FakePlatform::install();
        *HomePage::allNoteListWrap().titleInfo = NoteTitleInfo{std::nullopt, QStringLiteral("全部日记"), 100};
    }
    void cleanup()
    {
        app.stop();
    }

    // Digit 1 has no row, because every row uses it to come back to the timeline.
    void ctrlDigitsSwitchPagesInPanelOrder_data()
    {
        using Page = HomePage::Page;
        QTest::addColumn<int>("digit");
        QTest::addColumn<Page>("page");
        QTest::newRow("categories") << 2 << Page::Category;
        QTest::newRow("statistics") << 3 << Page::Statistics;
        QTest::newRow("cloud") << 4 << Page::Cloud;
        QTest::newRow("trash") << 5 << Page::Trash;
        QTest::newRow("settings") << 6 << Page::Settings;
        QTest::newRow("feedback") << 7 << Page::Feedback;
        QTest::newRow("calendar") << 8 << Page::Calendar;
    }
    void ctrlDigitsSwitchPagesInPanelOrder()
    {
        QFETCH(int, digit);
        QFETCH(HomePage::Page, page);
        start();
        // Digit keys are consecutive in Qt, so Key_0 plus 2 is Key_2.
        QTest::keyClick(window(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        QTRY_COMPARE(home()->shownPage(), page);
        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        QTRY_COMPARE(home()->shownPage(), HomePage::Page::Timeline);
        QCOMPARE(home()->panel()->selectedPage(), HomePage::Page::Timeline);

        // The item or account entry for that page names the key.
        const QString key = keyText(HomePages::find(page)->shortcut);
        // Ties the shortcut in the page table to the digit of this row. Both the key that works
        // and the key the tool tip names must come out the same.
        QCOMPARE(key, keyText(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit))));
        bool named = false;
        // Looks through all widgets of the panel, since a page may be reached by an item or by an
        // account button. One tool tip that ends with the key in brackets is enough.
        for (const QWidget *control : home()->panel()->findChildren<QWidget *>())
            named = named || control->toolTip().endsWith(QStringLiteral("(%1)").arg(key));
        QVERIFY2(named, qPrintable(key));
    }

    // Each row gives the object name of a button, its key and the text the key has to insert. With
    // no selection, the bold and strikethrough markers come out as a pair with nothing between
    // them.
    void toolbarKeysEditTheBodyAtTheCursor_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("piece");
        QTest::newRow("bold") << "boldButton" << QKeySequence(Qt::CTRL | Qt::Key_B) << "****";
        QTest::newRow("strikethrough") << "strikeButton" << Shortcuts::strikethrough() << "~~~~";
        QTest::newRow("open task") << "taskButton" << Shortcuts::openTask() << "\n- [ ] ";
        QTest::newRow("done task") << "taskDoneButton" << Shortcuts::doneTask() << "\n- [x] ";
        // Ctrl+K would be "delete to the end of the line" in a plain text field.
        QTest::newRow("link") << "linkButton" << QKeySequence(Qt::CTRL | Qt::Key_K) << "[链接]()";
        QTest::newRow("table") << "tableButton" << Shortcuts::table() << MarkdownToolBar::tableTemplate();
    }
    void toolbarKeysEditTheBodyAtTheCursor()
    {
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, piece);
        start();
        auto *control = editorPage()->toolBar()->findChild<QToolButton *>(button);
        QVERIFY(control);
        // The tool tip has to end with the same key that is pressed below, so a changed shortcut
        // cannot leave an old text behind.
        QVERIFY2(control->toolTip().endsWith(QStringLiteral("(%1)").arg(keyText(keys))),
                 qPrintable(control->toolTip()));

        MarkdownEditor *editor = clickIntoBody();
        QVERIFY(editor);
        // The note may hold the piece already, so the test looks for one more than before, not for
        // its mere presence.
        const qsizetype before = editor->text().count(piece);
        press(editor, keys);
        QTRY_COMPARE(editor->text().count(piece), before + 1);
        // Written like any change: the stored note has it.
        const qint64 id = timeline()->currentNote()->id;
        // A note that cannot be read counts as a blank one. The wait then goes on until the
        // editor's change has been written.
        QTRY_COMPARE(readNote(id).value_or(Note(Note::Blank{})).content.count(piece), before + 1);
    }

    void pictureKeyOpensThePictureDialog()
    {
        start();
        MarkdownEditor *editor = clickIntoBody();
        QVERIFY(editor);
        press(editor, Shortcuts::picture());
        QDialog *dialog = nullptr;
        // The dialog is searched for again at each poll, and the assignment leaves the pointer set
        // for reject(), which closes it before cleanup() stops the app.
        QTRY_VERIFY((dialog = editorPage()->findChild<QDialog *>()) && dialog->isVisible());
        dialog->reject();
    }

    void previewKeySwitchesModesBothWays()
    {
        start();
        MarkdownEditorWrapWidget *page = editorPage();
        QVERIFY(page->modeSwitch()->toolTip().endsWith(
            QStringLiteral("(%1)").arg(keyText(Shortcuts::preview()))));
        // Sent to the window, not to the editor, because the same key has to work in both modes.
        press(window(), Shortcuts::preview());
        QTRY_COMPARE(page->mode(), int(MarkdownEditorWrapWidget::Preview));
        // The toolbar is hidden now: its keys do nothing.
        press(window(), Shortcuts::bold());
        // Returning to the edit mode also gives the bold key time to take effect, so the check for
        // the missing **** comes after any insertion would have shown.
        press(window(), Shortcuts::preview());
        QTRY_COMPARE(page->mode(), int(MarkdownEditorWrapWidget::Edit));
        QVERIFY(!page->editor()->text().contains(QStringLiteral("****")));
    }

    void newNoteAndSearchKeysWithEscapeLeavingTheSearch()
    {
        start();
        NoteListWidget *list = timeline()->list();
        // Counted first, so the new note is expected as one more card.
        const int cards = list->model()->rowCount();
        press(window(), QKeySequence(QKeySequence::New));
        QTRY_COMPARE(list->model()->rowCount(), cards + 1);

        press(window(), QKeySequence(QKeySequence::Find));
        QTRY_VERIFY(list->titleRoute()->searchTitle() && list->titleRoute()->searchTitle()->isVisible());
        // The search field takes the focus, so typing starts at once; Esc leaves from there.
        QTRY_VERIFY(list->titleRoute()->searchTitle()->isAncestorOf(QApplication::focusWidget()));
        // Goes to the field that has the focus, as a user's Esc would, and not to the window. The
        // search title is gone, and its accessor null, once the search is left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!list->titleRoute()->searchTitle());

        // The title bar's buttons name both keys.
        QStringList tips;
        // Collected after the search has closed, when the ordinary title bar is back. The
        // comparison is with the whole tool tip, label and key together.
        for (const QToolButton *button : list->titleRoute()->bar()->findChildren<QToolButton *>())
            tips << button->toolTip();
        QVERIFY2(tips.contains(Shortcuts::withKey(QStringLiteral("新建日记"), Shortcuts::newNote())),
                 qPrintable(tips.join('|')));
        QVERIFY(tips.contains(Shortcuts::withKey(QStringLiteral("搜索"), Shortcuts::search())));
    }

    void deleteOutsideATextFieldMovesTheOpenNoteToTheTrashWithUndo()
    {
        start();
        // Remembered now, since the note leaves the list and can then be found only in the store.
        const qint64 id = timeline()->currentNote()->id;
        // In the body, Delete deletes a character.
        MarkdownEditor *editor = clickIntoBody();
        QVERIFY(editor);
        const QString text = editor->text();
        QTest::keyClick(editor, Qt::Key_Delete);
        // The cursor stands at the start, so Delete takes the first character: "abc" would become
        // "bc".
        QTRY_COMPARE(editor->text(), text.mid(1));
        QCOMPARE(timeline()->currentNote()->isRemove, 0);

        // At once, before the keystroke's write was told back: the trash takes the note as typed.
        NoteListWidget *list = timeline()->list();
        // Moves the focus out of the text field. The same key now deletes the note and not a
        // character.
        list->view()->setFocus();
        QTest::keyClick(list->view(), Qt::Key_Delete);
        QTRY_COMPARE(readNote(id).value_or(Note(Note::Blank{})).isRemove, 1);
        // The trashed note must hold the edit made just before. If the trash stored an older copy,
        // the deleted character would be back.
        QCOMPARE(readNote(id).value_or(Note(Note::Blank{})).content, text.mid(1));
        QTRY_COMPARE(SnakeUtil::currentMessage(window()), QStringLiteral("已移到回收站"));
        // A row of -1 means that the note is not in the list.
        QCOMPARE(list->model()->rowOfId(id), -1);

        QPushButton *undo = nullptr;
        // Found by its text among the visible buttons, as the window may hold hidden ones too.
        for (QPushButton *b : window()->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("撤销"))
                undo = b;
        QVERIFY(undo);
        undo->click();
        QTRY_COMPARE(readNote(id).value_or(Note(Note::Blank{})).isRemove, 0);
        // Undo has to bring the note back into the list, at the top, and not just clear its mark
        // in the store.
        QTRY_COMPARE(list->model()->rowOfId(id), 0);
    }

    void f11TogglesFullScreen()
    {
        start();
        QVERIFY(!window()->isFullScreen());
        // The window system may change the state later than the key event, so both directions are
        // waited for. The first check makes sure the window does not start out full screen.
        QTest::keyClick(window(), Qt::Key_F11);
        QTRY_VERIFY(window()->isFullScreen());
        QTest::keyClick(window(), Qt::Key_F11);
        QTRY_VERIFY(!window()->isFullScreen());
    }
};

QTEST_MAIN(TestShortcuts)
#include "test_shortcuts.moc"

/*
 * Drives an editor page with simulated keys, clicks and hand-emitted signals, then compares what
 * the page shows, what its saver announced and what the database row holds. A typical test stores
 * a note, opens the page on it through the shared fixture and attaches its signal spies after the
 * opening, so that the counts cover the action alone. Keystrokes reach the row through the page's
 * saver, while the picker controls write for themselves and then tell the page. The database is
 * opened before each test and closed after it, once the page is closed.
 */
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "support/editor_fixture.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "utils/await.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/markdown_tool_bar.h"
#include "widget/common/editor/note_saver.h"
#include "widget/common/editor_pickers/editor_top_bar_right.h"
#include "widget/common/editor_pickers/location_row.h"
#include "widget/common/preview/markdown_preview_widget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>


// The editor page over a real database: what reaches the note row, and when.
class TestEditor : public QObject {
    Q_OBJECT
    EditorFixture editor;

    NoteDao &dao() { return AppDB::instance().noteDao(); }

    // Writes the row and hands back the same values, so a test can open the page on them and later
    // compare the row with its start. The id is fixed, so one test can have only one note from
    // here.
    static NotePtr storedNote(const QString &title, const QString &content)
    {
        auto note = std::make_shared<Note>(seedNote({.id = 1000, .title = title, .content = content}));
        storeNotes({*note});
        return note;
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. The wait
    // matters: tests store notes as their first step, and the opening has to be finished by then.
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
    }
    // Runs after a failed check too, where the test function has returned early, so whatever must
    // not leak into the next test is undone here. That includes the scheme, which belongs to the
    // whole process.
    void cleanup()
    {
        editor.close();
        AppDB::instance().close();
        Theme::setScheme(Theme::Scheme::Light);
    }

    // A change of look recolours the page, its fields and its icons, and leaves what is being
    // edited alone: the text, the cursor and its selection, the undo history, the mode; it writes
    // nothing.
    void aChangeOfLookKeepsTheEdit_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("inPreview");
        QTest::newRow("to dark") << int(Theme::Scheme::Dark) << false;
        QTest::newRow("to dark in preview") << int(Theme::Scheme::Dark) << true;
        QTest::newRow("dark and back to light") << int(Theme::Scheme::Light) << false;
    }
    void aChangeOfLookKeepsTheEdit()
    {
        QFETCH(int, scheme);
        QFETCH(bool, inPreview);
        NotePtr note = storedNote(QStringLiteral("标题"), QStringLiteral("abc def"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        p.editor()->setFocus();
        QTest::keyClick(p.editor(), Qt::Key_End);
        QTest::keyClicks(p.editor(), QStringLiteral("gh"));
        // The text is now nine characters long with the cursor at 9. Two steps left with Shift
        // keep the anchor there and bring the cursor to 7, so "gh" is selected, which gives the 7
        // and 9 checked below.
        QTest::keyClick(p.editor(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(p.editor(), Qt::Key_Left, Qt::ShiftModifier);
        // The typing has to be in the row before the spy is attached; a late save of it would
        // otherwise be counted against the change of look.
        QTRY_COMPARE(readNote(note->id)->content, QStringLiteral("abc defgh"));
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        if (inPreview)
            p.switchMode();

        // The page is light at this point, so setting light alone would change nothing. Going
        // through dark first makes two real changes and ends where it began.
        if (Theme::Scheme(scheme) == Theme::Scheme::Light)
            Theme::setScheme(Theme::Scheme::Dark);
        Theme::setScheme(Theme::Scheme(scheme));

        using Theme::Role;
        QCOMPARE(p.editor()->palette().color(QPalette::Base), Theme::color(Role::Window));
        QCOMPARE(p.editor()->palette().color(QPalette::Text), Theme::color(Role::Text));
        QCOMPARE(p.editor()->palette().color(QPalette::Highlight), Theme::color(Role::Primary));
        QCOMPARE(p.editor()->palette().color(QPalette::HighlightedText), Theme::color(Role::OnPrimary));
        QCOMPARE(p.titleField()->palette().color(QPalette::Text), Theme::color(Role::Text));
        QCOMPARE(p.palette().color(QPalette::Window), Theme::color(Role::Window));
        // The toolbar's line icons are drawn in the icon colour, not left black on a dark page.
        for (const char *name : {"pictureButton", "linkButton", "tableButton"}) {
            auto *button = p.toolBar()->findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(button, name);
            // The largest drawing has strokes wide enough for fully covered pixels.
            const QImage icon = button->icon().pixmap(QSize(54, 54), 1.0).toImage();
            // Pixels at the edge of a stroke are partly transparent and their colour can be off by
            // rounding, so only opaque ones are collected. The set must hold exactly one colour: a
            // second ink fails, and so does an icon with no opaque pixel.
            QSet<QRgb> inks;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x)
                    if (qAlpha(icon.pixel(x, y)) == 255)
                        inks.insert(icon.pixel(x, y));
            QCOMPARE(inks, QSet<QRgb>{Theme::color(Role::Icon).rgba()});
        }

        // Leaving the preview brings the source back without its cursor, so the selection and the
        // undo history are checked only where the page stayed in edit mode.
        if (inPreview) {
            QCOMPARE(p.mode(), int(MarkdownEditorWrapWidget::Preview));
            QCOMPARE(static_cast<MarkdownPreviewWidget *>(p.preview())->palette().color(QPalette::Base),
                     Theme::color(Role::Window));
            p.switchMode();
        } else {
            QCOMPARE(p.editor()->text(), QStringLiteral("abc defgh"));
            QCOMPARE(p.editor()->textCursor().selectionStart(), 7);
            QCOMPARE(p.editor()->textCursor().selectionEnd(), 9);
            // Loading the text anew would also show "abc defgh" but would empty the undo history,
            // so this tells a recolouring from a reload.
            QVERIFY(p.editor()->document()->isUndoAvailable());
        }
        QCOMPARE(p.editor()->text(), QStringLiteral("abc defgh"));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(readNote(note->id)->content, QStringLiteral("abc defgh"));
    }

    void openingShowsTheNoteAndWritesNothing()
    {
        NotePtr note = storedNote(QStringLiteral("标题"), QStringLiteral("abc\ndef"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        QSignalSpy edited(&p, &MarkdownEditorWrapWidget::noteEdited);
        // Gives anything the opening left queued a chance to run, so that a delayed save would
        // show in the counts.
        QCoreApplication::processEvents();

        QCOMPARE(p.titleField()->text(), QStringLiteral("标题"));
        QCOMPARE(p.editor()->text(), QStringLiteral("abc\ndef"));
        QCOMPARE(p.mode(), int(MarkdownEditorWrapWidget::Edit));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(edited.count(), 0);
        QVERIFY(!p.editor()->hasCursor());
        QCOMPARE(*readNote(note->id), *note);
    }

    void emptyFieldsShowTheirHints()
    {
        MarkdownEditorWrapWidget &p = editor.open(*storedNote(QString(), QString()));
        QCOMPARE(p.titleField()->placeholderText(), QStringLiteral("日记标题"));
        QCOMPARE(p.editor()->placeholderText(), QStringLiteral("日记内容"));
        QVERIFY(p.titleField()->font().bold());
        QCOMPARE(p.titleField()->font().pixelSize(), 18);
    }

    void typingACharacterWritesOnceWithTheNewContent()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("abc"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        QSignalSpy edited(&p, &MarkdownEditorWrapWidget::noteEdited);

        // No End key is needed: in a page just opened the first character goes behind the text, so
        // "abc" becomes "abcx".
        QTest::keyClick(p.editor(), Qt::Key_X);

        // The page's copy and both signals are checked without waiting, so they have to be up to
        // date when the keystroke returns. The write itself is not awaited; readNote below queues
        // behind it.
        QCOMPARE(p.note()->content, QStringLiteral("abcx"));
        QCOMPARE(saved.count(), 1);
        // The argument is true for a save that inserted the row and false for one that updated it.
        QCOMPARE(saved.first().first().toBool(), false);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.first().first().toLongLong(), note->id);
        QCOMPARE(readNote(note->id)->content, QStringLiteral("abcx"));
    }

    void cursorMovesAndSelectionsWriteNothing()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("abc def"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);

        QTest::keyClick(p.editor(), Qt::Key_Left);
        QTest::keyClick(p.editor(), Qt::Key_Home);
        QTest::keyClick(p.editor(), Qt::Key_Right, Qt::ShiftModifier);
        // Sent to the viewport because a scroll area takes its mouse events there, not on its
        // outer widget.
        QTest::mouseClick(p.editor()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(p.titleField(), Qt::Key_End);
        QTest::keyClick(p.titleField(), Qt::Key_Left, Qt::ShiftModifier);

        QCOMPARE(saved.count(), 0);
        QCOMPARE(*readNote(note->id), *note);
    }

    void titleEditsWriteTheTitle()
    {
        NotePtr note = storedNote(QStringLiteral("ab"), QStringLiteral("body"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);

        QTest::keyClick(p.titleField(), Qt::Key_End);
        QTest::keyClick(p.titleField(), Qt::Key_C);
        QTest::keyClick(p.titleField(), Qt::Key_Backspace);
        QTest::keyClick(p.titleField(), Qt::Key_Backspace);

        // The title goes through "abc", "ab" and "a". Each change is a save, even the middle one,
        // which only restores the stored title; the End key adds none.
        QCOMPARE(saved.count(), 3);
        QCOMPARE(p.note()->title, QStringLiteral("a"));
        const Note row = *readNote(note->id);
        QCOMPARE(row.title, QStringLiteral("a"));
        QCOMPARE(row.content, QStringLiteral("body"));
    }

    // Return in the title goes on to the body, where the next keys land.
    void returnInTheTitleMovesToTheBody()
    {
        NotePtr note = storedNote(QStringLiteral("ab"), QStringLiteral("body"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        p.window()->activateWindow();
        p.titleField()->setFocus();
        QTRY_VERIFY(p.titleField()->hasFocus());

        QTest::keyClick(p.titleField(), Qt::Key_Return);

        QTRY_VERIFY(p.editor()->hasFocus());
        QCOMPARE(readNote(note->id)->title, QStringLiteral("ab"));
    }

    // Writes are not awaited; many quick ones still land in the order they were made.
    void quickChangesLandInOrder()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QString());
        MarkdownEditorWrapWidget &p = editor.open(*note);
        // Eleven characters and a Backspace make twelve changes. If the last two writes landed in
        // the wrong order, the row would read "hello world".
        QTest::keyClicks(p.editor(), QStringLiteral("hello world"));
        QTest::keyClick(p.editor(), Qt::Key_Backspace);
        QCOMPARE(readNote(note->id)->content, QStringLiteral("hello worl"));
    }

    void noBreakSpacesSurviveAnEdit()
    {
        // QTextDocument::toPlainText() turns no-break spaces into ordinary ones, so a page that
        // saved that text would alter the old part of the note although only a "c" was typed.
        const QString content = QStringLiteral("a") + QChar(QChar::Nbsp) + QStringLiteral("b");
        NotePtr note = storedNote(QStringLiteral("t"), content);
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QTest::keyClick(p.editor(), Qt::Key_C);
        QCOMPARE(readNote(note->id)->content, content + QStringLiteral("c"));
    }

    void aNoteWithoutRowIsStoredOnItsFirstChange()
    {
        auto note = std::make_shared<Note>(seedNote({.id = 2000}));
        MarkdownEditorWrapWidget &p = editor.open(*note, false);
        QSignalSpy created(p.saver(), &NoteSaver::created);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        QCoreApplication::processEvents();
        QVERIFY(!readNote(note->id));

        QTest::keyClick(p.editor(), Qt::Key_A);
        QCOMPARE(created.count(), 1);
        QCOMPARE(created.first().first().value<NotePtr>()->id, note->id);
        QTest::keyClick(p.titleField(), Qt::Key_T);
        QTest::keyClick(p.editor(), Qt::Key_B);

        QCOMPARE(created.count(), 1);
        // Each of the three keys is a save, in the body or in the title, but only the first
        // carries true, since it inserted the row. The single row counted at the end shows that
        // nothing was inserted twice.
        QCOMPARE(saved.count(), 3);
        QCOMPARE(saved.at(0).first().toBool(), true);
        QCOMPARE(saved.at(1).first().toBool(), false);
        const Note row = *readNote(note->id);
        QCOMPARE(row.content, QStringLiteral("ab"));
        QCOMPARE(row.title, QStringLiteral("t"));
        QCOMPARE(awaitFuture(dao().getByTimeDesc()).size(), 1);
    }

    void aNoteWithoutRowThatIsOnlyOpenedStaysUnstored()
    {
        auto note = std::make_shared<Note>(seedNote({.id = 2000}));
        MarkdownEditorWrapWidget &p = editor.open(*note, false);
        QSignalSpy created(p.saver(), &NoteSaver::created);
        QTest::keyClick(p.editor(), Qt::Key_Left);
        // Closed here and not left to cleanup, so that a row stored on closing would be seen by
        // the checks.
        editor.close();
        QCOMPARE(created.count(), 0);
        QVERIFY(awaitFuture(dao().getByTimeDesc()).isEmpty());
    }

    void previewTextPointsAtTheAssetsFolder()
    {
        QString assets = AppPath::getAssetsDir();
        QVERIFY(assets.startsWith(QLatin1Char('/')));
        QCOMPARE(MarkdownEditorWrapWidget::previewText(QStringLiteral("x ![](assets:///image/a.png) y")),
                 QStringLiteral("x ![](file:///") + assets + QStringLiteral("image/a.png) y"));
        // Four slashes on a Unix path: the file loader reads the rest as absolute.
        QVERIFY(MarkdownEditorWrapWidget::previewText(QStringLiteral("assets:///a")).startsWith(QStringLiteral("file:////")));
    }

    void modeSwitchShowsThePreviewAndBack()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("**abc** ![](assets:///image/a.png)"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        QTest::mouseClick(p.editor()->viewport(), Qt::LeftButton);
        QVERIFY(p.editor()->hasCursor());

        QTest::mouseClick(p.modeSwitch(), Qt::LeftButton);
        QCOMPARE(p.mode(), int(MarkdownEditorWrapWidget::Preview));
        auto *preview = qobject_cast<MarkdownPreviewWidget *>(p.preview());
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        // Only the preview gets the rewritten paths. If they came back into the source, the next
        // edit would store a folder of this machine in the note, so the text is compared with the
        // original after the return.
        QCOMPARE(preview->markdown(), MarkdownEditorWrapWidget::previewText(note->content));
        QVERIFY(preview->markdown().contains(QStringLiteral("file:///") + AppPath::getAssetsDir() +
                                             QStringLiteral("image/a.png")));
        QVERIFY(!p.editor()->isVisible());
        QVERIFY(p.toolBar()->isVisible());

        QTest::mouseClick(p.modeSwitch(), Qt::LeftButton);
        QCOMPARE(p.mode(), int(MarkdownEditorWrapWidget::Edit));
        QVERIFY(!p.preview());
        QVERIFY(p.editor()->isVisible());
        QCOMPARE(p.editor()->text(), note->content);
        QVERIFY(p.editor()->text().contains(QStringLiteral("assets:///image/a.png")));
        // The source comes back as newly opened.
        QVERIFY(!p.editor()->hasCursor());
        QCOMPARE(saved.count(), 0);
    }

    void toolbarChangesInPreviewModeAreWritten()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("abc"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QTest::mouseClick(p.editor()->viewport(), Qt::LeftButton);
        QTest::mouseClick(p.modeSwitch(), Qt::LeftButton);
        // Kept only as an address to compare and never read through, since the change replaces the
        // preview and the old one may be gone.
        QWidget *before = p.preview();
        QVERIFY(p.toolBar()->addPicture(QStringLiteral("https://example.org/p.png")));
        QVERIFY(p.preview());
        QVERIFY(p.preview() != before);
        QCOMPARE(readNote(note->id)->content, QStringLiteral("abc\n\n ![](https://example.org/p.png)"));
    }

    // The mood, weather, time and place controls write with an update, which finds no row for a
    // note that was never stored; the page stores it then.
    void pickerChangesStoreANoteWithoutRow_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("mood or weather") << QStringLiteral("topBar");
        QTest::newRow("time") << QStringLiteral("time");
        QTest::newRow("place") << QStringLiteral("place");
    }
    void pickerChangesStoreANoteWithoutRow()
    {
        QFETCH(QString, source);
        auto note = std::make_shared<Note>(seedNote({.id = 3000}));
        MarkdownEditorWrapWidget &p = editor.open(*note, false);
        QSignalSpy created(p.saver(), &NoteSaver::created);
        QSignalSpy edited(&p, &MarkdownEditorWrapWidget::noteEdited);
        auto *topBar = p.findChild<EditorTopBarRight *>();
        auto *place = p.findChild<LocationRow *>();
        QVERIFY(topBar && place);

        // As the pickers do: they write into the page's own copy of the note.
        auto &edited_ = const_cast<Note &>(*p.note());
        // Both fields are set whichever control is tested, because the page stores the whole note:
        // after a change of time the row has to hold the mood and the place too.
        edited_.mood = QStringLiteral("MOOD_SAD");
        edited_.location = QStringLiteral("海边");
        if (source == QStringLiteral("topBar"))
            emit topBar->noteUpdated();
        else if (source == QStringLiteral("time"))
            emit topBar->timeChanged();
        else
            emit place->noteUpdated();
        emit place->noteUpdated(); // a second change must not insert again

        // The first signal finds no row and stores the note, the second finds one. Both are still
        // passed on as edits, hence one creation and two edits.
        QCOMPARE(created.count(), 1);
        QCOMPARE(edited.count(), 2);
        const Note row = *readNote(note->id);
        QCOMPARE(row.mood, QStringLiteral("MOOD_SAD"));
        QCOMPARE(row.location, QStringLiteral("海边"));
    }

    void pickerChangesOfAStoredNoteAreNotInsertedAgain()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("abc"));
        MarkdownEditorWrapWidget &p = editor.open(*note);
        QSignalSpy created(p.saver(), &NoteSaver::created);
        QSignalSpy saved(p.saver(), &NoteSaver::saved);
        QSignalSpy edited(&p, &MarkdownEditorWrapWidget::noteEdited);
        // A picker has already written its own update when it signals, so for a stored note the
        // page only passes the news on: one edit, and nothing from the saver.
        emit p.findChild<EditorTopBarRight *>()->timeChanged();
        QCOMPARE(created.count(), 0);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(edited.count(), 1);
    }

    void anotherPageForTheSameNoteSeesItsChanges()
    {
        NotePtr note = storedNote(QStringLiteral("t"), QStringLiteral("abc"));
        editor.open(*note);
        QTest::keyClick(editor.page()->editor(), Qt::Key_D);
        editor.close();
        // Opened again from the store, as a list hands it out.
        MarkdownEditorWrapWidget &again = editor.open(*readNote(note->id));
        QCOMPARE(again.editor()->text(), QStringLiteral("abcd"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included last
// because the class is declared in this .cpp and its meta-object code needs the full declaration.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"

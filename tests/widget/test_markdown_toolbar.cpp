/*
 * Drives the Markdown toolbar with simulated clicks on a real editor page and checks what ends up
 * in the editor, in the open note and in the database. A typical test opens a stored note through
 * the fixture, clicks into the body to set a cursor, presses a button by name and compares text,
 * cursor position and number of saves. The wrapping buttons need that cursor, while pictures go to
 * the end of the body with or without one. init() must run before a test touches the database or
 * the temporary folder, and cleanup() closes the page before both go away.
 */
#include "app_proxy/app_path.h"
#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "support/editor_fixture.h"
#include "support/fake_platform.h"
#include "support/note_seed.h"
#include "widget/common/note_list/note_picture.h"
#include "utils/await.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/markdown_tool_bar.h"
#include "widget/common/editor/note_saver.h"
#include "support/fixture_files.h"

#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

namespace {
// The exact text the table button inserts. It has no line break at its end, so a cursor behind the
// table sits right after the last bar, and the expected positions below can be computed from
// kTable.size().
const QString kTable = QStringLiteral(
    "| 左对齐 | 右对齐 | 居中对齐 |\n| :-----| ----: | :----: |\n| 单元格 | 单元格 | 单元格 |\n| 单元格 | 单元格 | 单元格 |");

} // namespace

// The Markdown toolbar on a real editor page and database.
class TestMarkdownToolbar : public QObject {
    Q_OBJECT
    EditorFixture fixture;
    // Set anew by init() from the reference that install() returns; this class never deletes it.
    // Tests reach through it to script the file chooser and to fix the clock.
    FakePlatform *platform = nullptr;
    // Holds the source pictures, apart from the app's own picture folder, so that a copy can be
    // told from its original. It exists only between init() and cleanup().
    std::unique_ptr<QTemporaryDir> files;

    // Asked from the fixture at each use instead of being stored here, so no page pointer is left
    // over once cleanup() has closed the fixture.
    MarkdownEditorWrapWidget *page() const { return fixture.page(); }
    MarkdownEditor *editor() { return page()->editor(); }

    // Reads the row back from the database instead of trusting the page. A note that is gone gives
    // "<missing>", which a test can tell from a note whose content is empty.
    QString storedContent()
    {
        const std::optional<Note> stored = readNote(page()->note()->id);
        return stored ? stored->content : QStringLiteral("<missing>");
    }

    void open(const QString &content) { fixture.openStored(QString(), content); }

    // What a user does: click into the body, then select [anchor, position].
    void placeCursor(int anchor, int position)
    {
        // The click has to come first: it moves the cursor to the clicked spot itself and would
        // undo positions set before it.
        QTest::mouseClick(editor()->viewport(), Qt::LeftButton);
        QTextCursor c = editor()->textCursor();
        c.setPosition(anchor);
        // KeepAnchor leaves the anchor where it was, so equal numbers give a plain cursor and
        // anchor 3 with position 0 gives a selection made backwards.
        c.setPosition(position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }

    void press(const QString &button)
    {
        // Buttons are found by object name: "bold" looks for "boldButton". A failed check returns
        // from press() only, so the calling test still runs on to its next line.
        auto *b = page()->toolBar()->findChild<QToolButton *>(button + QStringLiteral("Button"));
        QVERIFY2(b, qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Presses the picture button and returns the dialog that is then a child of the toolbar, or
    // null if there is none. The press has to return while the dialog is still open, because the
    // caller goes on to work its controls.
    QDialog *openPictureDialog()
    {
        press(QStringLiteral("picture"));
        auto *dialog = page()->toolBar()->findChild<QDialog *>();
        if (dialog)
            dialog->setObjectName(QStringLiteral("pictureDialog"));
        return dialog;
    }

    // Matches the label exactly and returns null when no button carries it. Callers hand the
    // result straight to mouseClick, so a changed label has to be changed here in the tests too.
    static QPushButton *button(QDialog *dialog, const QString &text)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Types `text` into the dialog's link field and presses "更新".
    static void submitLink(QDialog *dialog, const QString &text)
    {
        // The search gives no name, so it takes the first line edit in the dialog; a second field
        // added before it would receive the text instead.
        dialog->findChild<QLineEdit *>()->setText(text);
        QTest::mouseClick(button(dialog, QStringLiteral("更新")), Qt::LeftButton);
    }

private slots:
    void init()
    {
        // The fake platform is in place before the database opens, so whatever the opening asks of
        // the platform already gets the fake's answers.
        platform = &FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        files = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The page goes first, while the database it saves to is still open; the temporary folder
        // and the database follow.
        fixture.close();
        files.reset();
        AppDB::instance().close();
    }

    void toolbarLayout()
    {
        open(QString());
        MarkdownToolBar *bar = page()->toolBar();
        QCOMPARE(bar->height(), 50);
        const QStringList order{"bold", "strike", "picture", "task", "taskDone", "link", "table"};
        // Negative until the first button has been measured, since that one has no left neighbour
        // to keep a distance from.
        int lastRight = -1;
        for (const QString &name : order) {
            auto *b = bar->findChild<QToolButton *>(name + QStringLiteral("Button"));
            QVERIFY2(b, qPrintable(name));
            // A button that took the focus on a click would draw it away from the editor, whose
            // cursor the command is about to use.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            // QRect::right() is the last pixel inside the button, hence the extra 1. A button at x
            // 10 and 30 wide ends at 39; the next one at x 60 gives 60 - 39 - 1 = 20.
            if (lastRight >= 0)
                QCOMPARE(b->x() - lastRight - 1, 20);
            lastRight = b->geometry().right();
        }
        auto *bold = bar->findChild<QToolButton *>(QStringLiteral("boldButton"));
        QCOMPARE(bold->text(), QStringLiteral("B"));
        QVERIFY(bold->font().bold());
        auto *strike = bar->findChild<QToolButton *>(QStringLiteral("strikeButton"));
        QCOMPARE(strike->text(), QStringLiteral("T"));
        QVERIFY(strike->font().bold() && strike->font().strikeOut());
        // mid(2) skips bold and strike, which show a letter; the other five show an icon.
        for (const QString &name : order.mid(2))
            QVERIFY(!bar->findChild<QToolButton *>(name + QStringLiteral("Button"))->icon().isNull());
    }

    // Each row gives body, selection, button, resulting text and cursor. After bold and strike the
    // cursor stands before the closing marks: "abc" selected from 0 to 3 becomes "**abc**" with
    // the cursor at 2 + 3 = 5.
    void wrap_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");

        QTest::newRow("bold at the end of abc") << "abc" << 3 << 3 << "bold" << "abc****" << 5;
        QTest::newRow("bold on abc") << "abc" << 0 << 3 << "bold" << "**abc**" << 5;
        QTest::newRow("bold on a backwards selection") << "abc" << 3 << 0 << "bold" << "**abc**" << 5;
        QTest::newRow("strike on abc of abc def") << "abc def" << 0 << 3 << "strike" << "~~abc~~ def" << 5;
        // The inserted "\n- [ ] " is 7 characters long. With "x abc" and "abc" selected, the
        // cursor lands behind the selection: 2 + 7 + 3 = 12.
        QTest::newRow("open task on an empty body") << "" << 0 << 0 << "task" << "\n- [ ] " << 7;
        QTest::newRow("done task on an empty body") << "" << 0 << 0 << "taskDone" << "\n- [x] " << 7;
        QTest::newRow("task in front of a selection") << "x abc" << 2 << 5 << "task" << "x \n- [ ] abc" << 12;
        // The selected words are the link's text; the cursor waits between the parentheses.
        QTest::newRow("link on abc") << "abc" << 0 << 3 << "link" << "[abc]()" << 6;
        // Without a selection the button supplies the link text itself. In "a[链接]()b" the six
        // characters up to and including "(" put the cursor at 6.
        QTest::newRow("link on a collapsed cursor") << "ab" << 1 << 1 << "link" << "a[链接]()b" << 6;
        QTest::newRow("table on an empty body") << "" << 0 << 0 << "table" << kTable << int(kTable.size());
        // The selected text is kept behind the table and the cursor goes to its end, hence the 3
        // added for "abc".
        QTest::newRow("table in front of abc") << "abc" << 0 << 3 << "table" << kTable + "abc" << int(kTable.size()) + 3;
        // A table is only a table after a blank line.
        QTest::newRow("table after text on the same line")
            << "abc" << 3 << 3 << "table" << "abc\n\n" + kTable << int(kTable.size()) + 5;
        // Only the missing line breaks are added: two after "abc", one after "abc\n", none after
        // "abc\n\n". All three bodies end up the same, with five characters before the table.
        QTest::newRow("table after a line break") << "abc\n" << 4 << 4 << "table" << "abc\n\n" + kTable
                                                  << int(kTable.size()) + 5;
        QTest::newRow("table after a blank line") << "abc\n\n" << 5 << 5 << "table" << "abc\n\n" + kTable
                                                  << int(kTable.size()) + 5;
        // A line break counts as one position, so "a\nb" spans 0 to 3 and the marks enclose both
        // lines as one piece.
        QTest::newRow("bold across lines") << "a\nb" << 0 << 3 << "bold" << "**a\nb**" << 5;
    }
    void wrap()
    {
        QFETCH(QString, body);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, button);
        QFETCH(QString, expected);
        QFETCH(int, cursor);

        open(body);
        placeCursor(anchor, position);
        // Created after the note is open and the cursor is set, so the count of 1 below belongs to
        // the button alone. A command that changed the text in two separate saves would fail
        // there.
        QSignalSpy saved(page()->saver(), &NoteSaver::saved);
        press(button);

        QCOMPARE(editor()->text(), expected);
        QCOMPARE(page()->note()->content, expected);
        QCOMPARE(saved.count(), 1);
        QCOMPARE(editor()->textCursor().position(), cursor);
        QVERIFY(!editor()->textCursor().hasSelection());
        // The editor must still count as having a cursor, or the next button press would do
        // nothing.
        QVERIFY(editor()->hasCursor());
        QCOMPARE(storedContent(), expected);
    }

    void wrapTwiceKeepsWorkingFromTheNewCursor()
    {
        open(QStringLiteral("abc"));
        placeCursor(3, 3);
        press(QStringLiteral("bold"));
        // Bold leaves the cursor at 5, between the two pairs of stars, and a typed character has
        // to land there without another click.
        QTest::keyClick(editor(), Qt::Key_X);
        QCOMPARE(storedContent(), QStringLiteral("abc**x**"));
    }

    void withoutCursorWrappingDoesNothing_data()
    {
        QTest::addColumn<QString>("button");
        // "picture" is left out on purpose: it opens a dialog and works without a cursor.
        for (const char *b : {"bold", "strike", "task", "taskDone", "link", "table"})
            QTest::newRow(b) << QString::fromLatin1(b);
    }
    void withoutCursorWrappingDoesNothing()
    {
        QFETCH(QString, button);
        // No placeCursor() here: the body has not been clicked, and that is the state under test.
        open(QStringLiteral("abc"));
        QSignalSpy saved(page()->saver(), &NoteSaver::saved);
        press(button);
        QCOMPARE(editor()->text(), QStringLiteral("abc"));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(storedContent(), QStringLiteral("abc"));
    }

    void webPictureGoesToTheEndWithTheCursorAfterIt()
    {
        open(QStringLiteral("abc def"));
        // A cursor in the middle of "abc" shows that the picture ignores it and goes to the end of
        // the body.
        placeCursor(2, 2);
        // Closing may delete the dialog, and QPointer then turns null. The checks after the click
        // accept both a deleted dialog and a hidden one.
        QPointer<QDialog> dialog = openPictureDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        submitLink(dialog, QStringLiteral("https://example.org/a.png"));

        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(dialog ? dialog->result() : int(QDialog::Accepted), int(QDialog::Accepted));
        // A paragraph of its own, after a blank line.
        const QString expected = QStringLiteral("abc def\n\n ![](https://example.org/a.png)");
        QCOMPARE(storedContent(), expected);

        // The cursor is after the picture: the buttons work at once.
        QVERIFY(editor()->hasCursor());
        press(QStringLiteral("bold"));
        QCOMPARE(storedContent(), expected + QStringLiteral("****"));
    }

    void pictureAfterATableIsNotATableRow()
    {
        open(QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |"));
        // In Markdown a table runs on until a blank line, so a picture on the very next line would
        // become a further row.
        QVERIFY(page()->toolBar()->addPicture(QStringLiteral("https://example.org/p.png")));
        QCOMPARE(storedContent(), QStringLiteral("| a | b |\n| - | - |\n| 1 | 2 |\n\n ![](https://example.org/p.png)"));
    }

    void pictureNamesWithSpacesOrBracketsStayWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::newRow("plain") << "a.png" << "assets:///image/a.png";
        // A Markdown link target may hold spaces only inside angle brackets; without them the link
        // would break off at "my".
        QTest::newRow("space") << "my photo.png" << "<assets:///image/my photo.png>";
        QTest::newRow("brackets") << "a (1) [x].png" << "<assets:///image/a (1) [x].png>";
    }
    void pictureNamesWithSpacesOrBracketsStayWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        const QString source = files->filePath(name);
        writeFile(source, "picture");
        open(QString());
        QVERIFY(page()->toolBar()->addPicture(source));
        // An empty body gets one line break before the picture, where a body with text gets two.
        const QString body = QStringLiteral("\n ![](") + target + QLatin1Char(')');
        QCOMPARE(storedContent(), body);
        // The card finds the same file the link names.
        QCOMPARE(NotePicture::location(body, QStringLiteral("/A/")), QStringLiteral("/A/image/") + name);
    }

    void localPictureIsCopiedAndLinked()
    {
        const QString source = files->filePath(QStringLiteral("a.png"));
        writeFile(source, "first picture");
        // The outer list holds one entry for each time the chooser opens, the inner one the files
        // picked that time.
        platform->scriptedFiles = {{source}};
        open(QStringLiteral("abc"));
        QPointer<QDialog> dialog = openPictureDialog();
        QTest::mouseClick(button(dialog, QStringLiteral("本地图片")), Qt::LeftButton);

        QVERIFY(!dialog || !dialog->isVisible());
        const QString copy = AppAssetPath::getImage() + QStringLiteral("a.png");
        QCOMPARE(readFile(copy), QByteArray("first picture"));
        // The original must survive: the picture is copied, not moved.
        QCOMPARE(readFile(source), QByteArray("first picture"));
        QCOMPARE(storedContent(), QStringLiteral("abc\n\n ![](assets:///image/a.png)"));
    }

    // Ctrl+V of a picture adds it like the picture button: image data becomes a PNG in the
    // picture folder, a copied picture file is copied; plain text still pastes as text.
    void pastedPictureIsAddedLikeThePictureButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("image data") << "image";
        QTest::newRow("image data beside text") << "image+text";
        QTest::newRow("picture file") << "file";
        QTest::newRow("text") << "text";
    }
    void pastedPictureIsAddedLikeThePictureButton()
    {
        QFETCH(QString, kind);
        // The name of a pasted image is made from this moment, which gives
        // "paste-20240305-090530-123.png". Building it in local time keeps the expected name the
        // same in any time zone.
        platform->fixedNow = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 30, 123), Qt::LocalTime).toMSecsSinceEpoch();
        open(QStringLiteral("abc"));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        auto *mime = new QMimeData;
        if (kind.startsWith(QLatin1String("image")))
            mime->setImageData(image);
        // "image+text" passes both this test and the one before it, so the clipboard then offers
        // picture and words, and the picture has to win.
        if (kind.endsWith(QLatin1String("text")))
            mime->setText(QStringLiteral("words"));
        const QString source = files->filePath(QStringLiteral("b.png"));
        if (kind == QLatin1String("file")) {
            QVERIFY(image.save(source));
            mime->setUrls({QUrl::fromLocalFile(source)});
            // The path is offered as text beside the URL, so a paste that looked at text first
            // would write the path into the note.
            mime->setText(source);
        }
        // The clipboard takes ownership of the mime data, so nothing here deletes it.
        QGuiApplication::clipboard()->setMimeData(mime);
        placeCursor(3, 3);
        QVERIFY(editor()->canPaste());
        editor()->paste();

        if (kind == QLatin1String("text")) {
            QTRY_COMPARE(storedContent(), QStringLiteral("abcwords"));
            return;
        }
        const QString name = kind == QLatin1String("file") ? QStringLiteral("b.png") : QStringLiteral("paste-20240305-090530-123.png");
        // The result may arrive after paste() has returned, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(storedContent(), QStringLiteral("abc\n\n ![](assets:///image/") + name + QLatin1Char(')'));
        const QImage stored(AppAssetPath::getImage() + name);
        QCOMPARE(stored.size(), QSize(4, 3));
        QCOMPARE(stored.pixelColor(1, 1), QColor(Qt::red));
    }

    // A picture already in the folder (how "本地图片" hands it over) is its own copy; the
    // copy onto itself must leave its bytes intact, whichever way the path is spelt.
    void pictureAlreadyInTheFolderKeepsItsBytes_data()
    {
        QTest::addColumn<QString>("spelling");
        // Both spellings are appended to the assets folder and name one file. A comparison of the
        // plain strings would miss the second.
        QTest::newRow("same path") << QStringLiteral("image/a.png");
        QTest::newRow("roundabout path") << QStringLiteral("image/../image/./a.png");
    }
    void pictureAlreadyInTheFolderKeepsItsBytes()
    {
        QFETCH(QString, spelling);
        open(QString());
        const QString inFolder = AppAssetPath::getImage() + QStringLiteral("a.png");
        writeFile(inFolder, "kept bytes");
        QVERIFY(page()->toolBar()->addPicture(AppPath::getAssetsDir() + spelling));
        QCOMPARE(readFile(inFolder), QByteArray("kept bytes"));
        QCOMPARE(storedContent(), QStringLiteral("\n ![](assets:///image/a.png)"));
    }

    void laterPictureWithTheSameNameReplacesTheCopy()
    {
        const QString first = files->filePath(QStringLiteral("one/a.png"));
        const QString second = files->filePath(QStringLiteral("two/a.png"));
        writeFile(first, "first");
        // The two contents differ in length as well as in words, so a copy that kept any part of
        // the first file would show.
        writeFile(second, "second, longer");
        open(QString());
        QVERIFY(page()->toolBar()->addPicture(first));
        QVERIFY(page()->toolBar()->addPicture(second));
        QCOMPARE(readFile(AppAssetPath::getImage() + QStringLiteral("a.png")), QByteArray("second, longer"));
        // Both links carry the same name, so the first picture in the note now shows the second
        // file too.
        QCOMPARE(storedContent(), QStringLiteral("\n ![](assets:///image/a.png)\n\n ![](assets:///image/a.png)"));
    }

    void unreadablePathAddsNothingAndKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing file") << QStringLiteral("/no/such/dir/a.png");
        // Qt Test runs a _data function before init(), when the temporary folder does not exist
        // yet. The row therefore carries a marker that the test body swaps for the real path.
        QTest::newRow("a folder") << QStringLiteral("<files>");
        QTest::newRow("empty text") << QString();
    }
    void unreadablePathAddsNothingAndKeepsTheDialogOpen()
    {
        QFETCH(QString, path);
        if (path == QStringLiteral("<files>"))
            path = files->path();
        open(QStringLiteral("abc"));
        QSignalSpy saved(page()->saver(), &NoteSaver::saved);
        QPointer<QDialog> dialog = openPictureDialog();
        submitLink(dialog, path);
        // The dialog stays open so that the path can be corrected; cancelling it afterwards must
        // not save anything either.
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(saved.count(), 0);
        QCOMPARE(editor()->text(), QStringLiteral("abc"));
        QTest::mouseClick(button(dialog, QStringLiteral("取消")), Qt::LeftButton);
        QVERIFY(!dialog || !dialog->isVisible());
        QCOMPARE(saved.count(), 0);
    }

    void notAPictureThroughTheChooserAddsNothing()
    {
        const QString text = files->filePath(QStringLiteral("notes.txt"));
        writeFile(text, "words");
        // Two openings of the chooser: the first picks the text file, the second returns an empty
        // list, as a cancelled chooser does.
        platform->scriptedFiles = {{text}, {}};
        open(QStringLiteral("abc"));
        QSignalSpy saved(page()->saver(), &NoteSaver::saved);
        QPointer<QDialog> dialog = openPictureDialog();
        QTest::mouseClick(button(dialog, QStringLiteral("本地图片")), Qt::LeftButton); // a text file
        QTest::mouseClick(button(dialog, QStringLiteral("本地图片")), Qt::LeftButton); // cancelled
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(saved.count(), 0);
        // Refusing the file has to come before the copy, or it would be left in the picture folder
        // with no note linking to it.
        QVERIFY(!QFile::exists(AppAssetPath::getImage() + QStringLiteral("notes.txt")));
        dialog->reject();
    }
};

// The test class is declared in a .cpp file, so its moc file has to be included by hand below.
QTEST_MAIN(TestMarkdownToolbar)
#include "test_markdown_toolbar.moc"

// The timeline pages keep the editor on a note of their own list: the trash never edits a live
// note, and a note in the trash is read, not edited.
#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "dao/note_template.h"
#include "support/fake_platform.h"
#include "support/log_capture.h"
#include "support/note_seed.h"
#include "utils/await.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/note_action.h"
#include "widget/time_line/timeline_widget.h"
#include "widget/trash/trash_widget.h"

#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {
// The title is left unset, which the read-only test relies on: a letter typed into the title field
// would show up as a title that is no longer empty. An isRemove of 1 puts the note in the trash.
Note makeNote(qint64 id, const QString &content, int isRemove = 0)
{
    return seedNote({.id = id, .content = content, .isRemove = isRemove});
}
} // namespace

// Each test fills the store first and then builds its one page, held here so that cleanup() can
// destroy it even when a check has ended the test early.
class TestTimelinePages : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> page;

    NoteDao &dao() { return AppDB::instance().noteDao(); }
    static MarkdownEditorWrapWidget *editorOf(TimelineWidget *t)
    {
        return qobject_cast<MarkdownEditorWrapWidget *>(t->notePage());
    }

private slots:
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
    }
    void cleanup()
    {
        // The page goes first because it still uses the store that is closed next.
        page.reset();
        AppDB::instance().close();
    }

    void trashOpensItsOwnFirstNoteReadOnly()
    {
        // The live note has the highest id, so a trash page that took its first note from the
        // whole store would open this one and fail the isRemove check.
        storeNotes({makeNote(9, "live, newest"), makeNote(2, "gone b", 1), makeNote(1, "gone a", 1)});
        page = std::make_unique<TrashWidget>();
        page->resize(1200, 700);
        page->show();
        TimelineWidget *timeline = nullptr;
        // The timeline is looked up again on each poll, as it may not exist yet on the first. The
        // && stops before the row count while the pointer is null.
        QTRY_VERIFY((timeline = page->findChild<TimelineWidget *>()) && timeline->list()->model()->rowCount() == 2);
        QTRY_COMPARE(timeline->currentNote()->isRemove, 1);
        MarkdownEditorWrapWidget *editor = editorOf(timeline);
        QVERIFY(editor->isReadOnly());
        QCOMPARE(timeline->list()->selectedPosition(), timeline->list()->model()->rowOfId(timeline->currentNote()->id));

        // Its toolbar and picker buttons look as dead as they are: nothing drawn darker than a light grey.
        const QList<QToolButton *> buttons = editor->findChildren<QToolButton *>();
        // Without a minimum number of buttons, the loop below would also pass if the search found
        // none.
        QVERIFY(buttons.size() > 8);
        for (QToolButton *button : buttons) {
            if (button == editor->modeSwitch()) // reading and writing view still switch
                continue;
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
            // On the page's white, as the user sees it.
            const QPixmap grabbed = button->grab();
            // A new QImage holds undefined pixels, so it is filled before the grabbed button is
            // drawn over it. The format has no alpha, so transparent parts of the button end up
            // white, not black.
            QImage shot(grabbed.size(), QImage::Format_RGB32);
            shot.fill(Qt::white);
            // The painter is a temporary and ends with this statement, before the pixels are read.
            QPainter(&shot).drawPixmap(0, 0, grabbed);
            // Starts at white and keeps the lowest grey value found. A single black pixel brings
            // it to 0 and fails the limit of 120, while a button drawn in grey (180, 180, 180)
            // ends at 180 and passes.
            int darkest = 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    darkest = qMin(darkest, qGray(shot.pixel(x, y)));
            QVERIFY2(darkest > 120, qPrintable(button->objectName() + button->text() + button->toolTip()));
        }

        // The keys are sent straight to the two fields, so it is the fields that must refuse them.
        // Both the open note and the stored notes are checked, since a change could reach one
        // without the other.
        const QString before = timeline->currentNote()->content;
        QTest::keyClicks(editor->editor(), QStringLiteral("xyz"));
        QTest::keyClicks(editor->titleField(), QStringLiteral("t"));
        QCOMPARE(timeline->currentNote()->content, before);
        for (const Note &n : awaitFuture(dao().noteRepository.all()))
            QVERIFY(!n.content.contains(QStringLiteral("xyz")) && n.title.isEmpty());
    }

    void anEmptyListLeavesTheEditorEmptyAndReadOnly()
    {
        storeNotes({makeNote(9, "live")});
        page = std::make_unique<TrashWidget>();
        page->show();
        TimelineWidget *timeline = page->findChild<TimelineWidget *>();
        QVERIFY(timeline);
        QTRY_VERIFY(editorOf(timeline));
        QVERIFY(editorOf(timeline)->isReadOnly());
        // With nothing to show, currentNote() still gives a note, an empty one. The count below
        // makes sure that this placeholder is not written to the store.
        QVERIFY(timeline->currentNote()->content.isEmpty());
        QCOMPARE(awaitFuture(dao().noteRepository.all()).size(), 1);
    }

    // The all-notes page comes with its first screen of cards and its newest note open, before
    // any event is handled: the first frame needs no editor page built for nothing and no second
    // layout. The store's whole list follows; the first paint of cards is logged without any text.
    void allNotesPageComesWithItsFirstScreen()
    {
        QList<Note> notes;
        // There are 20 notes more than the first screen holds, so the short first list and the
        // full one can be told apart by their row count. The ids run from 1, so the newest note's
        // id equals notes.size().
        for (qint64 id = 1; id <= NoteListWidget::kFirstScreen + 20; ++id)
            notes << seedNote({.id = id, .title = QStringLiteral("secret %1").arg(id)});
        storeNotes(notes);
        // Events left over from storing the notes are handled before the page exists. From its
        // construction to show() no event loop runs, so the checks in between see only what the
        // constructor did.
        QCoreApplication::processEvents();
        LogCapture log;
        auto *timeline = new TimelineWidget(NoteListWrap());
        page.reset(timeline);
        const NoteListModel &model = *timeline->list()->model();
        QCOMPARE(model.rowCount(), NoteListWidget::kFirstScreen);
        QVERIFY(model.isLoading());
        QCOMPARE(timeline->currentNote()->id, notes.size());
        QVERIFY(!editorOf(timeline)->isReadOnly());
        // Exactly one editor shows that no empty page was built first and then replaced.
        QCOMPARE(timeline->findChildren<MarkdownEditorWrapWidget *>().size(), 1);

        page->resize(1200, 700);
        page->show();
        QTRY_VERIFY(log.contains(QStringLiteral("first cards shown = ")));
        // Takes the text after the marker up to the end of its line, so "first cards shown = 7"
        // gives 7. Anything that is not a number gives 0 and fails the next check.
        const int shown = log.text().section(QStringLiteral("first cards shown = "), 1).section(QLatin1Char('\n'), 0, 0).toInt();
        QVERIFY(shown > 0 && shown < NoteListWidget::kFirstScreen);
        QTRY_COMPARE(model.rowCount(), notes.size());
        // The arrival of the full list must not move the editor away from the note that was
        // already open.
        QCOMPARE(timeline->currentNote()->id, notes.size());
        QCOMPARE(log.text().count(QStringLiteral("first cards shown")), 1);
        // Each seeded title contains "secret", so one logged title would be found here.
        QVERIFY(!log.contains(QStringLiteral("secret")));
    }

    void categoryListOpensItsFirstNote()
    {
        // A newer note outside category 5 is stored first. The page would open it if the list or
        // the choice of the first note ignored the category.
        storeNotes({makeNote(9, "elsewhere")});
        NoteListWrap wrap;
        wrap.titleInfo->listType = NoteTitleInfo::OneCategory;
        wrap.titleInfo->categoryId = 5;
        Note inCategory = makeNote(3, "in the category");
        inCategory.categoryId = 5;
        storeNotes({inCategory});
        auto *timeline = new TimelineWidget(wrap);
        page.reset(timeline);
        page->show();
        QTRY_COMPARE(timeline->currentNote()->id, 3);
        QVERIFY(!editorOf(timeline)->isReadOnly());
        QCOMPARE(timeline->list()->selectedPosition(), 0);
    }

    // "+" puts the cursor in the new note's title; a new note left untouched leaves no card, also
    // when it starts with the template.
    void anAddedNoteTakesTheFocusAndGoesIfLeftUntouched_data()
    {
        // "typed" decides whether the new card is expected to stay, "typedInBody" only where the
        // key goes. The third row shows that text coming from the template does not count as the
        // user's own.
        QTest::addColumn<QString>("noteTemplate");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("typedInBody");
        QTest::newRow("untouched") << QString() << false << false;
        QTest::newRow("titled") << QString() << true << false;
        QTest::newRow("template untouched") << QStringLiteral("## {weekday}\n") << false << false;
        QTest::newRow("template written to") << QStringLiteral("## {weekday}\n") << true << true;
    }
    void anAddedNoteTakesTheFocusAndGoesIfLeftUntouched()
    {
        QFETCH(QString, noteTemplate);
        QFETCH(bool, typed);
        QFETCH(bool, typedInBody);
        // The settings live in a temporary directory, so the test leaves the user's own alone. The
        // home is set before the settings are opened, and the directory lasts until the function
        // ends, after they are closed.
        QTemporaryDir settingsHome;
        DevaDiru::instance().setHome(settingsHome.path());
        awaitFuture(DevaDiru::instance().open());
        DevaDiru::instance().putNoteTemplate(0, noteTemplate);
        storeNotes({makeNote(2, "b"), makeNote(1, "a")});
        NoteListWrap wrap;
        auto *timeline = new TimelineWidget(wrap);
        page.reset(timeline);
        page->resize(1200, 700);
        page->show();
        QTRY_COMPARE(timeline->currentNote()->id, 2);

        timeline->list()->actionCallback(QString(), NoteAction::Add);
        QTRY_COMPARE(timeline->list()->model()->rowCount(), 3);
        MarkdownEditorWrapWidget *editor = editorOf(timeline);
        QCOMPARE(timeline->currentNote()->id, timeline->list()->model()->noteAt(0)->id);
        // The template is expanded with the note's own time, not the current one, so the weekday
        // agrees even if the test runs across midnight.
        QCOMPARE(timeline->currentNote()->content,
                 NoteTemplate::expand(noteTemplate, QDateTime::fromMSecsSinceEpoch(timeline->currentNote()->time)));
        // Asks the page which of its children has the focus, which does not depend on the window
        // being the active one on the desktop.
        QCOMPARE(page->focusWidget(), static_cast<QWidget *>(editor->titleField()));
        if (typedInBody) {
            editor->editor()->setFocus();
            // The cursor goes behind the template's text, so the key adds to it.
            editor->editor()->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->editor(), QStringLiteral("x"));
        } else if (typed) {
            QTest::keyClicks(editor->titleField(), QStringLiteral("t"));
        }

        // The new note is in row 0, note 2 in row 1 and note 1 in row 2. Opening row 2 leaves the
        // new note, and that is the moment when an untouched one is dropped.
        timeline->list()->openCard(2);
        QCOMPARE(timeline->currentNote()->id, 1);
        QTRY_COMPARE(timeline->list()->model()->rowCount(), typed ? 3 : 2);
        QCOMPARE(awaitFuture(dao().getByTimeDesc()).size(), typed ? 3 : 2);
        // If the new card went, note 1 moved up from row 2 to row 1, and the selection has to move
        // with it.
        QCOMPARE(timeline->list()->selectedPosition(), typed ? 2 : 1);
        // The page is destroyed before the settings close. The reset in cleanup() then finds
        // nothing left to do.
        page.reset();
        DevaDiru::instance().close();
    }
};

QTEST_MAIN(TestTimelinePages)
#include "test_timeline_pages.moc"

// The open pages follow the note store, whatever changed it: the editor, another process writing
// the same diary (the command line's own run is in tests/cli), a restore. And a change that reaches
// the note open in the editor never throws away what the user is typing.
#include "dao/app_db.h"
#include "dao/database/note_repository_impl.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "utils/await.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/editor/note_follower.h"
#include "widget/common/editor/note_saver.h"
#include "widget/common/editor_pickers/editor_top_bar_right.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"

#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// The id doubles as the time, so a higher id is a newer note and comes first in the lists. The
// body follows from the title: "three" gives "three body", which the typing tests extend and
// compare literally. The default category of -1 keeps a note off the page for category 5.
Note makeNote(qint64 id, const QString &title, qint64 categoryId = -1)
{
    Note n;
    n.id = n.time = id;
    n.title = title;
    n.content = title + QStringLiteral(" body");
    n.categoryId = categoryId;
    return n;
}

QStringList titles(const NoteListModel &model)
{
    QStringList out;
    for (const NoteRef &n : model.notes())
        out << n->title;
    return out;
}

// Writes through a connection of its own, as another process does.
void writeElsewhere(const QStringList &statements)
{
    // The inner block makes the connection object and its query go out of scope before
    // removeDatabase() runs, because Qt requires that nothing still uses a connection when it is
    // removed.
    const QString name = QStringLiteral("elsewhere");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(AppDB::databasePath());
        // If the application holds the write lock, SQLite retries for up to five seconds instead
        // of failing at once as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // No transaction is opened, so each statement commits by itself and the application may
        // see the state between two of them. Callers put the change they wait for last, or wait
        // for a visible effect of it.
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

class TestStoreFollow : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    // Raw pointers into the window, which owns the pages as their parent. They are valid only from
    // openPages() until cleanup() resets the window.
    TimelineWidget *all = nullptr;
    TimelineWidget *category = nullptr;
    TimelineWidget *trash = nullptr;

    NoteDao &dao() { return AppDB::instance().noteDao(); }
    static MarkdownEditorWrapWidget *editorOf(TimelineWidget *t) { return qobject_cast<MarkdownEditorWrapWidget *>(t->notePage()); }

    // All notes, category 5 and the trash open side by side, as pages kept by the window are.
    void openPages()
    {
        window = std::make_unique<QWidget>();
        const auto make = [this](int type, std::optional<qint64> categoryId) {
            NoteListWrap wrap;
            wrap.titleInfo->listType = type;
            wrap.titleInfo->categoryId = categoryId;
            auto *t = new TimelineWidget(wrap, {}, window.get());
            // The window has no layout, so each page is given its size by hand. All three take the
            // same rectangle and lie on top of each other.
            t->setGeometry(0, 0, 1200, 700);
            return t;
        };
        all = make(NoteTitleInfo::All, std::nullopt);
        category = make(NoteTitleInfo::OneCategory, 5);
        trash = make(NoteTitleInfo::Trash, std::nullopt);
        window->resize(1200, 700);
        window->show();
        // The first load has to be over before a test changes the store, otherwise a list could
        // show the new state merely by loading late, not by following the change.
        for (TimelineWidget *t : {all, category, trash})
            QTRY_VERIFY(!t->list()->model()->isLoading());
    }

private slots:
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        // The notes go in before the pages are built, so the first load has them: one and three in
        // category 5, two outside it, none in the trash.
        for (const Note &n : {makeNote(1, "one", 5), makeNote(2, "two"), makeNote(3, "three", 5)})
            awaitFuture(dao().insert(n));
        openPages();
    }
    void cleanup()
    {
        // The pages use the store, so they are destroyed before it closes.
        window.reset();
        // This value is static and outlives a test. Putting it back here, which also happens after
        // a failed test, keeps the zero set by the paused-editor test from reaching the others.
        NoteFollower::typingMs = 3000;
        AppDB::instance().close();
    }

    void theEditorsTypingReachesEveryList()
    {
        QTRY_COMPARE(category->currentNote()->id, 3);
        MarkdownEditorWrapWidget *editor = editorOf(category);
        // The edit starts on the category page and travels through its editor into the store. The
        // other page's list and editor can learn of it only from there.
        editor->titleField()->setText(QStringLiteral("three, edited"));
        QTRY_COMPARE(titles(*all->list()->model()), (QStringList{"three, edited", "two", "one"}));
        // Compared without waiting: once the list of all notes has followed, the category list
        // must have done so too.
        QCOMPARE(titles(*category->list()->model()), (QStringList{"three, edited", "one"}));
        // The other page open on the same note shows it too: the user stopped typing there.
        QTRY_COMPARE(editorOf(all)->titleField()->text(), QStringLiteral("three, edited"));
    }

    void anotherProcessesWritesReachTheListsAndTheEditor()
    {
        QTRY_COMPARE(all->currentNote()->id, 3);
        // One new note, one edit and one move to the trash. The move comes last, so when "one" has
        // left the list of all notes, the other two changes are committed as well.
        writeElsewhere({
            "INSERT INTO note (id, title, content, contentType, weather, weatherLevel, mood, moodLevel, location, "
            "time, categoryId, isRemove) VALUES (4, 'four', 'x', 2, 1, 0, 'MOOD_HAPPY', 'LOW', '', 4, 5, 0)",
            "UPDATE note SET content = 'written elsewhere', mood = 'MOOD_SAD' WHERE id = 3",
            "UPDATE note SET isRemove = 1 WHERE id = 1",
        });
        QTRY_COMPARE_WITH_TIMEOUT(titles(*all->list()->model()), (QStringList{"four", "three", "two"}), 5000);
        QCOMPARE(titles(*category->list()->model()), (QStringList{"four", "three"}));
        QCOMPARE(titles(*trash->list()->model()), (QStringList{"one"}));
        // The open note, untouched here, shows what was written elsewhere, and writes nothing back.
        MarkdownEditorWrapWidget *editor = editorOf(all);
        QTRY_COMPARE(editor->editor()->text(), QStringLiteral("written elsewhere"));
        // The expected icon comes from a fresh bar built on a copy of the current note. With the
        // check of that note's mood below, this proves that the open bar was redrawn for MOOD_SAD
        // and does not just hold a new value.
        QCOMPARE(editor->findChild<EditorTopBarRight *>()->moodIcon(),
                 EditorTopBarRight(std::make_shared<Note>(*all->currentNote())).moodIcon());
        QCOMPARE(all->currentNote()->mood, QStringLiteral("MOOD_SAD"));
        // Putting foreign text into the editor must not count as an edit by the user, or the page
        // would save it again.
        QVERIFY(!editor->saver()->isUnsaved());
    }

    void typingIsNeverThrownAway()
    {
        QTRY_COMPARE(all->currentNote()->id, 3);
        MarkdownEditorWrapWidget *editor = editorOf(all);
        // The cursor goes to the end so that the typed text is appended: "three body" becomes
        // "three body typed".
        QTest::keyClick(editor->editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor->editor(), QStringLiteral(" typed"));
        // The typing is already stored when the foreign write comes. What protects it is therefore
        // that the user typed a moment ago, not that something is still unsaved.
        QTRY_VERIFY(!editor->saver()->isUnsaved());
        // While the user types in the body, another process changes the body, the title and the mood.
        writeElsewhere({"UPDATE note SET content = 'theirs', title = 'their title', mood = 'MOOD_SAD' WHERE id = 3"});
        // The title, which the user did not touch, shows that the foreign change has reached the
        // editor. Only then does the unchanged body below mean anything.
        QTRY_COMPARE_WITH_TIMEOUT(editor->titleField()->text(), QStringLiteral("their title"), 5000);
        QCOMPARE(editor->editor()->text(), QStringLiteral("three body typed"));
        QCOMPARE(editor->note()->mood, QStringLiteral("MOOD_SAD"));
        // The typing is written over theirs; what the user did not touch is theirs.
        QTRY_VERIFY(!editor->saver()->isUnsaved());
        // Read from the store itself, after the saver has finished, so the result does not depend
        // on what the page has in memory.
        const Note stored = *awaitFuture(dao().noteRepository.get(3));
        QCOMPARE(stored.content, QStringLiteral("three body typed"));
        QCOMPARE(stored.title, QStringLiteral("their title"));
        QCOMPARE(stored.mood, QStringLiteral("MOOD_SAD"));
        QTRY_COMPARE(all->list()->model()->noteAt(0)->content, QStringLiteral("three body typed"));
    }

    void aPausedEditorTakesTheirTextAndKeepsItsCursor()
    {
        // Set before the typing, so that even a key pressed just now counts as past when the
        // foreign write arrives.
        NoteFollower::typingMs = 0; // the user has paused
        QTRY_COMPARE(all->currentNote()->id, 3);
        MarkdownEditorWrapWidget *editor = editorOf(all);
        QTest::keyClick(editor->editor(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(editor->editor(), QStringLiteral(">"));
        QTRY_VERIFY(!editor->saver()->isUnsaved());
        // The foreign text keeps the leading ">", so position 1, right after the typed character,
        // is still the same place in it. Replacing the whole document would normally send the
        // cursor back to 0.
        writeElsewhere({"UPDATE note SET content = '>three body, and more' WHERE id = 3"});
        QTRY_COMPARE_WITH_TIMEOUT(editor->editor()->text(), QStringLiteral(">three body, and more"), 5000);
        QCOMPARE(editor->editor()->textCursor().position(), 1);
        QVERIFY(!editor->saver()->isUnsaved());
    }

    void aRestoreReloadsTheListsAndTheEditor()
    {
        QTRY_COMPARE(all->currentNote()->id, 3);
        // The restore replaces the whole store: notes 1 to 3 are gone, including the one open in
        // the editor. The page must move to the newest restored note, 11, and only 10 belongs to
        // category 5.
        awaitFuture(dao().restore({makeNote(10, "restored", 5), makeNote(11, "restored too")}));
        QTRY_COMPARE(titles(*all->list()->model()), (QStringList{"restored too", "restored"}));
        QTRY_COMPARE(titles(*category->list()->model()), (QStringList{"restored"}));
        QTRY_COMPARE(all->currentNote()->id, 11);
        QCOMPARE(editorOf(all)->titleField()->text(), QStringLiteral("restored too"));
        QTRY_VERIFY(trash->list()->isShowingEmpty());
    }
};

QTEST_MAIN(TestStoreFollow)
#include "test_store_follow.moc"

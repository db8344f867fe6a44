// Every change of the notes is told, whoever made it: this process's writes, and another
// connection's (another process) found by the poll. And how the editor takes a change in.
#include "dao/app_db.h"
#include "dao/database/note_repository_impl.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "dao/note_merge.h"
#include "support/fake_platform.h"
#include "utils/app_error.h"
#include "utils/await.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {
// The id doubles as the time, so newest first means highest id first. Calling it twice with the
// same arguments gives notes that count as unchanged.
Note makeNote(qint64 id, const QString &content)
{
    Note n;
    n.id = n.time = id;
    n.content = content;
    return n;
}

// What the spies saw, in order: "+id", "~id", "-id", "reload"; and how many writes were asked here.
class Recorder : public QObject {
public:
    QStringList seen;
    // Filled by inserts and changes only, so its indexes drift from those of `seen` once a removal
    // or reload is told: "+3", "~1", "-2" leaves two notes here.
    QList<NoteRef> notes;
    int editsHere = 0;
    // Needs an open AppDB. Create it after the preparing writes, or their signals are recorded
    // too. Passing `this` as context ends the connections together with the recorder.
    Recorder()
    {
        NoteChanges &c = AppDB::instance().noteChanges();
        connect(&c, &NoteChanges::editedHere, this, [this] { ++editsHere; });
        connect(&c, &NoteChanges::inserted, this, [this](const NoteRef &n) { seen << "+" + QString::number(n->id); notes << n; });
        connect(&c, &NoteChanges::changed, this, [this](const NoteRef &n) { seen << "~" + QString::number(n->id); notes << n; });
        connect(&c, &NoteChanges::removed, this, [this](qint64 id) { seen << "-" + QString::number(id); });
        connect(&c, &NoteChanges::reloaded, this, [this] { seen << "reload"; });
    }
};

// Another connection to the same file, as the command line beside the app has.
class OtherProcess {
public:
    OtherProcess()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(AppDB::databasePath());
        // Waits up to five seconds for a lock held by the app's own connection instead of failing
        // at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        QVERIFY(db.open());
    }
    ~OtherProcess()
    {
        db.close();
        // The member still refers to the connection; it has to let go before removeDatabase, which
        // otherwise warns that the connection is in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    // One fixed name means one instance at a time: adding a connection under a name already taken
    // replaces the earlier one.
    static inline const QString kName = QStringLiteral("other-process");
    QSqlDatabase db;
};
} // namespace

class TestNoteChanges : public QObject {
    Q_OBJECT
    NoteDao &dao() { return AppDB::instance().noteDao(); }

private slots:
    // Runs before each data row as well. Rows insert ids 1 and 2 again and a duplicate id is
    // refused, so each row needs an empty database.
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
    }
    void cleanup() { AppDB::instance().close(); }

    // Moving to the trash or to another category is told as a change, not as a removal. A restore
    // is told as one reload, however many notes it brings.
    void writesTellWhatTheyChanged_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("insert") << "insert" << QStringList{"+3"};
        QTest::newRow("update") << "update" << QStringList{"~1"};
        QTest::newRow("update that changes nothing") << "same" << QStringList{};
        QTest::newRow("save of a new note") << "save new" << QStringList{"+3"};
        QTest::newRow("to the trash") << "trash" << QStringList{"~1"};
        QTest::newRow("another category") << "category" << QStringList{"~1"};
        QTest::newRow("delete") << "delete" << QStringList{"-1"};
        QTest::newRow("delete of nothing") << "delete none" << QStringList{};
        QTest::newRow("restore") << "restore" << QStringList{"reload"};
    }
    void writesTellWhatTheyChanged()
    {
        QFETCH(QString, write);
        QFETCH(QStringList, told);
        awaitFuture(dao().insert(makeNote(1, "a")));
        awaitFuture(dao().insert(makeNote(2, "b")));
        awaitFuture(dao().loadStore());
        // Delivers what the preparing writes may still have queued, before the recorder connects;
        // otherwise "+1" and "+2" could turn up in its list.
        QCoreApplication::processEvents();
        Recorder r;
        // Equal to the stored note 1 in each field, which makes the "same" row an update without a
        // difference.
        Note one = makeNote(1, "a");
        if (write == "insert")
            awaitFuture(dao().insert(makeNote(3, "c")));
        else if (write == "update")
            awaitFuture(dao().update(makeNote(1, "edited")));
        else if (write == "same")
            awaitFuture(dao().update(one));
        else if (write == "save new")
            awaitFuture(dao().save(makeNote(3, "c")));
        else if (write == "trash")
            awaitFuture(dao().setRemoved(1, 1));
        else if (write == "category")
            awaitFuture(dao().setCategory(1, 7));
        else if (write == "delete")
            awaitFuture(dao().remove(1));
        else if (write == "delete none")
            awaitFuture(dao().remove(99));
        else if (write == "restore")
            awaitFuture(dao().restore({makeNote(5, "e")}));
        // The awaited future covers the write; signals still waiting in the event loop are
        // delivered here.
        QCoreApplication::processEvents();
        QCOMPARE(r.seen, told);
        // Every note write asked here counts as an edit here, also one that changed nothing; a
        // restore is none.
        QCOMPARE(r.editsHere, write == "restore" ? 0 : 1);
        // The told note is the store's own: what a list is handed next is the same object.
        if (write == "trash") {
            QCOMPARE(r.notes[0]->isRemove, 1);
            // Only the trash flag was given to the call, so the text must come from the stored
            // note.
            QCOMPARE(r.notes[0]->content, QStringLiteral("a"));
            QCOMPARE(awaitFuture(dao().getTrash()).refs().first(), r.notes[0]);
        }
    }

    // A one-field change writes the note as it is now: an older copy elsewhere changes nothing else.
    void oneFieldChangesKeepTheLatestText()
    {
        awaitFuture(dao().insert(makeNote(1, "first")));
        // The write is queued ahead of setRemoved, which therefore has to start from "typed since"
        // and not from "first".
        dao().save(makeNote(1, "typed since")); // not awaited, as the editor does
        awaitFuture(dao().setRemoved(1, 1));
        const NoteRefList trash = awaitFuture(dao().getTrash());
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash.first().content, QStringLiteral("typed since"));
        // A one-field change needs an existing note to start from, so an unknown id is an error
        // here, whereas removing an unknown id passes quietly.
        QVERIFY_THROWS_EXCEPTION(AppError, awaitFuture(dao().setCategory(42, 1)));
    }

    // With the rows in memory the poll's findings can be told note by note; without them there is
    // nothing to compare with, and a single reload is told.
    void anotherProcessesWritesAreTold_data()
    {
        QTest::addColumn<bool>("storeLoaded");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("store held: note by note") << true << QStringList{"+3", "~1", "-2"};
        QTest::newRow("store not read yet: read again") << false << QStringList{"reload"};
    }
    void anotherProcessesWritesAreTold()
    {
        QFETCH(bool, storeLoaded);
        QFETCH(QStringList, told);
        awaitFuture(dao().insert(makeNote(1, "a")));
        awaitFuture(dao().insert(makeNote(2, "b")));
        if (storeLoaded)
            awaitFuture(dao().loadStore());
        QCoreApplication::processEvents();
        Recorder r;
        {
            OtherProcess other;
            // One transaction makes the three changes visible together. Committed one by one, they
            // could fall into different polls, and the unloaded case could then see more than one
            // reload.
            other.exec("BEGIN");
            other.exec("INSERT INTO note (id, title, content, contentType, weather, weatherLevel, mood, moodLevel, "
                       "location, time, categoryId, isRemove) VALUES (3, 't', 'c', 2, 1, 0, 'MOOD_HAPPY', 'LOW', '', 3, "
                       "-1, 0)");
            other.exec("UPDATE note SET content = 'from outside' WHERE id = 1");
            other.exec("DELETE FROM note WHERE id = 2");
            other.exec("COMMIT");
        }
        // Keeps the event loop running while it waits, which lets the poll do its work; it goes on
        // as soon as the lists are equal.
        QTRY_COMPARE_WITH_TIMEOUT(r.seen, told, 5000);
        QCOMPARE(r.editsHere, 0);
        // The store answers with the other process's rows from now on.
        const NoteRefList live = awaitFuture(dao().getByTimeDesc());
        // Three ids were used and 2 was deleted; by time, 3 comes before 1.
        QCOMPARE(live.size(), 2);
        QCOMPARE(live.at(0).id, 3);
        QCOMPARE(live.at(1).content, QStringLiteral("from outside"));
        // Nothing more comes when nothing more changes.
        QTest::qWait(3 * NoteRepositoryImpl::kOutsidePollMs);
        QCOMPARE(r.seen, told);
    }

    void ownWritesAreNotToldTwice()
    {
        awaitFuture(dao().loadStore());
        Recorder r;
        awaitFuture(dao().insert(makeNote(1, "a")));
        // Several poll intervals pass, so a poll that mistook our own insert for an outside one
        // would have added a second entry by now.
        QTest::qWait(3 * NoteRepositoryImpl::kOutsidePollMs);
        QCOMPARE(r.seen, QStringList{"+1"});
    }

    // Each field is decided by itself. A field that differs from the base, or is being typed in,
    // keeps the local value; the others take the incoming one.
    void mergeKeepsTyping_data()
    {
        QTest::addColumn<QString>("local");    // title|content|mood
        QTest::addColumn<QString>("incoming"); // title|content|mood, base is "t|c|m"
        QTest::addColumn<int>("typing");
        QTest::addColumn<QString>("merged");
        QTest::newRow("nothing changed here: all taken") << "t|c|m" << "T|C|M" << 0 << "T|C|M";
        // The local body "c+" differs from the base "c" and stays, while title and mood still
        // equal the base and become "T" and "M".
        QTest::newRow("body changed here: kept, rest taken") << "t|c+|m" << "T|C|M" << 0 << "T|c+|M";
        // The body equals the base here, so the typing flag alone is what keeps "c" from becoming
        // "C".
        QTest::newRow("typing in the body: kept") << "t|c|m" << "T|C|M" << int(NoteMerge::Content) << "T|c|M";
        QTest::newRow("typing in the title: kept") << "t|c|m" << "T|C|M" << int(NoteMerge::Title) << "t|C|M";
        // Both sides changed the mood, to "m2" here and "M" there; the local choice wins.
        QTest::newRow("mood picked here: kept") << "t|c|m2" << "t|c|M" << 0 << "t|c|m2";
        QTest::newRow("the same change on both sides") << "T|c|m" << "T|c|m" << 0 << "T|c|m";
    }
    void mergeKeepsTyping()
    {
        QFETCH(QString, local);
        QFETCH(QString, incoming);
        QFETCH(int, typing);
        QFETCH(QString, merged);
        // Builds a note from "title|content|mood". The id and time are the same for all three
        // notes, so only these fields can differ.
        const auto note = [](const QString &fields) {
            const QStringList f = fields.split('|');
            Note n = makeNote(1, f[1]);
            n.title = f[0];
            n.mood = f[2];
            return n;
        };
        // The order is local, base, incoming; swapping the first two would turn the local edits
        // into the starting point.
        const Note out = NoteMerge::merge(note(local), note("t|c|m"), note(incoming), typing);
        QCOMPARE(QStringList({out.title, out.content, out.mood}).join('|'), merged);
    }

    // A change made elsewhere (a sync) to other lines of the body being typed in is taken in; one
    // to the lines being typed leaves the typing as it is.
    void mergeTakesOtherLinesWhileTyping_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("incoming");
        QTest::addColumn<QString>("merged");
        // Against the base "one\ntwo" the local side changed line two and the incoming side line
        // one, so both changes fit into the result.
        QTest::newRow("other lines") << "one\ntwo typed" << "one there\ntwo" << "one there\ntwo typed";
        // Both sides changed line two, so the incoming "two there" is dropped and the typed line
        // stays.
        QTest::newRow("the same line") << "one\ntwo typed" << "one\ntwo there" << "one\ntwo typed";
    }
    void mergeTakesOtherLinesWhileTyping()
    {
        QFETCH(QString, local);
        QFETCH(QString, incoming);
        QFETCH(QString, merged);
        // The three titles are equal, which leaves the body as the only field to merge.
        const Note out = NoteMerge::merge(makeNote(1, local), makeNote(1, "one\ntwo"), makeNote(1, incoming),
                                          NoteMerge::Content);
        QCOMPARE(out.content, merged);
    }
};

QTEST_MAIN(TestNoteChanges)
#include "test_note_changes.moc"

// The resident note store against the table it mirrors: after every kind of write, failed ones
// included, the store holds exactly the rows a read of the table gives, and every list answered
// from it is the list a read of the whole table, filtered and sorted, gives.
#include "dao/app_db.h"
#include "dao/database/db_worker.h"
#include "dao/database/diary_restore.h"
#include "dao/database/note_store.h"
#include "dao/note_dao.h"
#include "dao/note_statistics.h"
#include "support/fake_platform.h"
#include "utils/await.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <functional>

using Write = std::function<QFuture<void>(NoteDao &)>;
// Registers the std::function type with the meta-type system, so that a data row can carry a write
// and QFETCH can take it out again. The macro has to stand at global scope, outside the namespace
// below.
Q_DECLARE_METATYPE(Write)

namespace {

// Starts from a blank note, so what is not passed here, such as mood and weather, stays as
// Note::Blank leaves it. With the defaults the note is live (isRemove 0) and has category -1.
Note note(qint64 id, qint64 time, QString title, QString content, int isRemove = 0, qint64 categoryId = -1)
{
    Note n{Note::Blank{}};
    n.id = id;
    n.time = time;
    n.title = std::move(title);
    n.content = std::move(content);
    n.isRemove = isRemove;
    n.categoryId = categoryId;
    return n;
}

// Keeps the order of the list, so comparing the result checks both which notes came and in what
// order.
QList<qint64> ids(const QList<Note> &notes)
{
    QList<qint64> out;
    for (const Note &n : notes)
        out << n.id;
    return out;
}

// Noon in local time keeps a date well inside its day: 31 May lies twelve hours before the month
// ends and 1 June twelve hours after it begins.
qint64 at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toMSecsSinceEpoch(); }

// The lists as a read of the whole table answers them.
QList<Note> newestFirst(QList<Note> all, std::function<bool(const Note &)> keep)
{
    all.removeIf([&](const Note &n) { return !keep(n); });
    // Newest first, and among equal times the larger id first. Notes 2 and 3 share 31 May, so 3
    // comes before 2. As ids are unique in the table, exactly one order is right.
    std::stable_sort(all.begin(), all.end(), [](const Note &a, const Note &b) {
        return a.time != b.time ? a.time > b.time : a.id > b.id;
    });
    return all;
}

// Leaves the rows in the order the table read gave them, which is what the trash and the searches
// are expected to answer in.
QList<Note> filtered(QList<Note> all, std::function<bool(const Note &)> keep)
{
    all.removeIf([&](const Note &n) { return !keep(n); });
    return all;
}


// The two overloads let writes with and without a result share the one Write signature. A future
// that is already void passes through unchanged.
QFuture<void> done(QFuture<void> f) { return f; }
template<typename T>
QFuture<void> done(QFuture<T> f)
{
    // Drops the value only. If the write failed, the continuation does not run and its exception
    // moves on to the returned future, which the rows that expect a failure depend on.
    return f.then([](T) {});
}

} // namespace

// Each test starts from the same five notes, written and loaded by init(), and is judged mainly by
// verifyInStep(). The data-driven tests keep each write as a function, so one body can run it
// between two such comparisons or while the connection refuses writes.
class TestNoteStore : public QObject {
    Q_OBJECT
    NoteDao &dao() { return AppDB::instance().noteDao(); }
    DbWorker &worker() { return AppDB::instance().worker(); }

    // Goes to the database and not through the store, so it can serve as the independent side of
    // the comparison.
    QList<Note> table()
    {
        return awaitFuture(worker().run([](QSqlDatabase &db) { return NoteRepositoryImpl::readAll(db); }));
    }
    // The store's notes in table order, and whether it is loaded.
    std::pair<QList<Note>, bool> held()
    {
        // The notes are copied out and the loaded flag read within one worker task, so both
        // describe the same moment, and the caller gets plain notes that later writes do not
        // touch.
        return awaitFuture(worker().run([store = dao().noteRepository.store()](QSqlDatabase &) {
            return std::make_pair(NoteRefList(store->all()).toList(), store->isLoaded());
        }));
    }

    // Every answer from the store equals the one the table gives.
    void verifyInStep()
    {
        // One read of the table supplies the expected side for all the lists below, so no write
        // may be running while this method works.
        const QList<Note> rows = table();
        QCOMPARE(dao().getByTimeDesc().result().toList(), newestFirst(rows, [](const Note &n) { return !n.isRemove; }));
        // Every category of the table (the store keeps a list for each), and one it does not hold.
        QSet<qint64> categories{99};
        for (const Note &n : rows)
            categories.insert(n.categoryId);
        // std::as_const keeps the loop from detaching the set, as iterating a non-const Qt
        // container may do.
        for (const qint64 category : std::as_const(categories))
            QCOMPARE(dao().getByCategory(category).result().toList(),
                     newestFirst(rows, [=](const Note &n) { return !n.isRemove && n.categoryId == category; }));
        // The trash is expected in table order, unlike the live lists, which go by time.
        QCOMPARE(dao().getTrash().result().toList(), filtered(rows, [](const Note &n) { return n.isRemove == 1; }));
        // The search looks in titles as well as contents and does not leave out the trash: after
        // init() it finds 1 by content, 3 by title and 5, which is trashed.
        QCOMPARE(dao().search(QStringLiteral("咖啡")).result().toList(), filtered(rows, [](const Note &n) {
                     return n.content.contains(QStringLiteral("咖啡")) || n.title.contains(QStringLiteral("咖啡"));
                 }));
        // The month is half open: midnight of 1 May belongs to it, midnight of 1 June does not.
        // After init() category 7 gives notes 2 and 3, while 4 falls just past the end.
        const qint64 start = QDateTime(QDate(2023, 5, 1), QTime(0, 0)).toMSecsSinceEpoch();
        const qint64 end = QDateTime(QDate(2023, 6, 1), QTime(0, 0)).toMSecsSinceEpoch();
        QCOMPARE(dao().searchCategory(7, QString(), 2023, 5).result().toList(), filtered(rows, [=](const Note &n) {
                     return n.categoryId == 7 && n.time >= start && n.time < end;
                 }));
        // With the three live notes of init() the limits ask for fewer than there are, exactly as
        // many, and far more. mid() stops at the end of the list in the last case.
        for (const int limit : {1, 3, 100})
            QCOMPARE(dao().getNewest(limit).result().toList(),
                     newestFirst(rows, [](const Note &n) { return !n.isRemove; }).mid(0, limit));
        const auto [store, loaded] = held();
        QVERIFY(loaded);
        // Compares the whole content in table order, trashed rows included, so a stray note that
        // none of the lists above would show is still noticed.
        QCOMPARE(store, rows);
    }

private slots:
    void init()
    {
        FakePlatform::install();
        awaitFuture(AppDB::instance().open());
        // Equal times (ties by id), the trash, two categories, one month with a note at its edges.
        dao().insert(note(1, at(2023, 5, 1), "一", "早上喝咖啡"));
        dao().insert(note(2, at(2023, 5, 31), "二", "x", 0, 7));
        dao().insert(note(3, at(2023, 5, 31), "咖啡", "y", 0, 7));
        dao().insert(note(4, at(2023, 6, 1), "四", "z", 1, 7));
        dao().insert(note(5, at(2022, 1, 1), "五", "咖啡馆", 1));
        // The inserts are not awaited one by one. The load queues behind them, so waiting for it
        // is enough to have all five rows in the store.
        awaitFuture(dao().loadStore());
    }
    // Runs after a failed test too, so the next init() does not meet a diary that is still open.
    void cleanup() { AppDB::instance().close(); }

    void writesKeepTheStoreInStep_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<bool>("fails");
        // Makes a write that fetches the note, changes it and updates it, so the fields left alone
        // keep their stored values. The fetch has to wait until the write runs: this data function
        // is called before init() has opened the diary for its first row.
        const auto edited = [](qint64 id, std::function<void(Note &)> change) {
            return Write([=](NoteDao &dao) {
                // The result is dereferenced without a check, so the id must be one that init()
                // inserted.
                Note n = *dao.noteRepository.get(id).result();
                change(n);
                return dao.update(n);
            });
        };
        // Shares its time with notes 2 and 3, so the tie now has three members and 9 has to come
        // first.
        QTest::newRow("insert") << Write([](NoteDao &d) { return done(d.insert(note(9, at(2023, 5, 31), "九", "咖啡"))); })
                                << false;
        // The content becomes "x咖", only half of the searched word, so the note must still not be
        // found.
        QTest::newRow("keystroke save") << edited(2, [](Note &n) { n.content += "咖"; }) << false;
        QTest::newRow("title and content") << edited(2, [](Note &n) { n.title = "咖啡"; n.content.clear(); }) << false;
        // Moves the note from the end of the live list to its front: 3, 2, 1 becomes 1, 3, 2.
        QTest::newRow("time moves it") << edited(1, [](Note &n) { n.time = at(2024, 1, 1); }) << false;
        QTest::newRow("to the trash") << edited(3, [](Note &n) { n.isRemove = 1; }) << false;
        QTest::newRow("back from the trash") << edited(4, [](Note &n) { n.isRemove = 0; }) << false;
        QTest::newRow("category change") << edited(1, [](Note &n) { n.categoryId = 7; }) << false;
        // No note had category 8 before, so its list has to come into being with this write.
        QTest::newRow("to a new category") << edited(2, [](Note &n) { n.categoryId = 8; }) << false;
        // Notes 2 and 3 are the only live ones in category 7. The trashed note 4 keeps the
        // category in the table, so it is still asked for and must answer with an empty list.
        QTest::newRow("last live notes leave a category") << Write([](NoteDao &d) {
            for (const qint64 id : {2, 3}) {
                Note n = *d.noteRepository.get(id).result();
                n.categoryId = -1;
                d.update(n);
            }
            // The updates are not awaited. The load queued after them stands for both.
            return d.loadStore();
        }) << false;
        QTest::newRow("edit in the trash") << edited(5, [](Note &n) { n.content += "咖"; n.time = 9; }) << false;
        QTest::newRow("purge from the trash") << Write([](NoteDao &d) { return done(d.remove(4)); }) << false;
        QTest::newRow("mood and weather") << edited(1, [](Note &n) { n.mood = "MOOD_SAD"; n.weather = 3; }) << false;
        QTest::newRow("purge") << Write([](NoteDao &d) { return done(d.remove(3)); }) << false;
        QTest::newRow("purge of a missing id") << Write([](NoteDao &d) { return done(d.remove(42)); }) << false;
        // Expected to complete without an error. The text contains the searched word, so a note
        // put into the store alone would turn up in the search as well.
        QTest::newRow("update of a missing id") << Write([](NoteDao &d) { return d.update(note(42, 1, "t", "咖啡")); })
                                                << false;
        QTest::newRow("save of a missing row inserts") << Write([](NoteDao &d) {
            return done(d.save(note(43, at(2023, 5, 2), "t", "咖啡", 0, 7)));
        }) << false;
        // The new text no longer contains the searched word, so note 1 has to drop out of the
        // search result.
        QTest::newRow("save of a row") << Write([](NoteDao &d) { return done(d.save(note(1, at(2023, 5, 1), "一", "茶"))); })
                                       << false;
        QTest::newRow("restore of the whole table") << Write([](NoteDao &d) {
            return d.restore({note(20, at(2023, 5, 9), "r", "咖啡", 0, 7), note(21, 5, "s", "t", 1)});
        }) << false;
        // This restore is given the worker and not the NoteDao, and the store has to follow it all
        // the same.
        QTest::newRow("diary restore") << Write([](NoteDao &) {
            return restoreDiary(AppDB::instance().worker(), DiaryTables{QList<Note>{note(30, 5, "r", "咖啡")}, {}}, {});
        }) << false;
        // Id 1 is taken, so the insert must throw, and the store must keep the note it had and not
        // the refused one.
        QTest::newRow("duplicate insert fails") << Write([](NoteDao &d) { return done(d.insert(note(1, 1, "dup", "咖啡"))); })
                                                << true;
        // The exception is thrown in the last step before the commit, when the new rows would
        // otherwise become final. The five notes must still be there, in the table and in the
        // store.
        QTest::newRow("diary restore rolled back") << Write([](NoteDao &) {
            DiaryRestoreSteps steps;
            steps.beforeCommit = [] { throw AppError(QStringLiteral("cancelled")); };
            return restoreDiary(AppDB::instance().worker(), DiaryTables{QList<Note>{note(30, 5, "r", "咖啡")}, {}},
                                std::move(steps));
        }) << true;
    }
    void writesKeepTheStoreInStep()
    {
        QFETCH(Write, write);
        QFETCH(bool, fails);
        // Checked before the write as well, so a difference found afterwards comes from the write
        // and not from the starting state.
        verifyInStep();
        // Views handed out before the write keep what they showed: the write copies a list they
        // still hold instead of changing it under them.
        const NoteRefList all = dao().getByTimeDesc().result();
        const NoteRefList category = dao().getByCategory(7).result();
        const NoteRefList trash = dao().getTrash().result();
        // Plain copies taken before the write give the views something to be compared with that
        // does not depend on them.
        const QList<Note> allBefore = all.toList(), categoryBefore = category.toList(), trashBefore = trash.toList();
        bool failed = false;
        try {
            // A failed write reports itself only when its future is awaited, so the wait has to be
            // inside the try.
            awaitFuture(write(dao()));
        } catch (const std::exception &) {
            failed = true;
        }
        QCOMPARE(failed, fails);
        verifyInStep();
        QCOMPARE(all.toList(), allBefore);
        QCOMPARE(category.toList(), categoryBefore);
        QCOMPARE(trash.toList(), trashBefore);
    }

    // Each of these writes is valid against the notes of init(), so the error comes from the
    // connection alone and not from the data.
    void failedWritesLeaveTheStoreAsItWas_data()
    {
        QTest::addColumn<Write>("write");
        QTest::newRow("keystroke save") << Write([](NoteDao &d) { return done(d.save(note(2, at(2023, 5, 31), "二", "咖啡"))); });
        QTest::newRow("to the trash") << Write([](NoteDao &d) { return d.update(note(1, at(2023, 5, 1), "一", "x", 1)); });
        QTest::newRow("insert") << Write([](NoteDao &d) { return done(d.insert(note(9, 9, "九", "咖啡"))); });
        QTest::newRow("purge") << Write([](NoteDao &d) { return done(d.remove(3)); });
    }
    void failedWritesLeaveTheStoreAsItWas()
    {
        QFETCH(Write, write);
        // Taken while writes still work. Comparing with it afterwards shows that nothing changed,
        // where comparing with the table alone would only show that both agree.
        const QList<Note> before = held().first;
        // A read-only connection refuses every write with an error, as a full or read-only disk does.
        awaitFuture(worker().run([](QSqlDatabase &db) { QSqlQuery(db).exec("PRAGMA query_only = 1"); }));
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitFuture(write(dao())));
        awaitFuture(worker().run([](QSqlDatabase &db) { QSqlQuery(db).exec("PRAGMA query_only = 0"); }));
        QCOMPARE(held().first, before);
        verifyInStep();
    }

    void writesQueuedBeforeTheLoadAreSeen()
    {
        // Closing and reopening gives a store that is not loaded yet, while the five rows stay in
        // the database.
        AppDB::instance().close();
        awaitFuture(AppDB::instance().open());
        QVERIFY(!held().second);
        // Not awaited: the first screen, the writes and the search queue behind each other.
        const QFuture<NoteRefList> first = dao().getNewest(2);
        dao().insert(note(8, at(2023, 5, 20), "八", "咖啡"));
        dao().update(note(1, at(2023, 5, 1), "一", "茶"));
        const QFuture<NoteRefList> found = dao().search(QStringLiteral("咖啡"));
        QCOMPARE(ids(first.result()), (QList<qint64>{3, 2}));
        // Note 8 is found because its insert was queued before the search. Note 1 is missing
        // because its text had become "茶" by then, and the trashed 5 stays in.
        QCOMPARE(ids(found.result()), (QList<qint64>{3, 5, 8}));
        verifyInStep();
    }

    // Runs the same statistics twice over unchanged rows, first with an empty store and then with
    // a loaded one.
    void statisticsFromTheStoreEqualThoseFromTheTable()
    {
        // Notes today, this month and last year, with moods, a trashed one, and text outside the
        // Basic Multilingual Plane (two UTF-16 units a character).
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 day = 86400000;
        Note a = note(10, now, "今天", "写了😀一点", 0, 7);
        a.mood = "MOOD_SAD";
        dao().insert(a);
        dao().insert(note(11, now - 3 * day, "标题", QString(300, QChar(u'字'))));
        // Forty days back lies outside the last 30 days, so this note must count in the longer
        // periods only.
        dao().insert(note(12, now - 40 * day, "x", "旧的"));
        dao().insert(note(13, now - 2 * day, "废", "trash", 1));
        const auto summary = [&](bool storeHeld) {
            awaitFuture(worker().run([store = dao().noteRepository.store(), storeHeld](QSqlDatabase &db) {
                // Emptied in both runs. Without this the first would still find the store that
                // init() loaded and never reach the table.
                store->invalidate();
                if (storeHeld)
                    store->ensureLoaded(db);
            }));
            return awaitFuture(dao().getStatistics());
        };
        const StatisticsSummary fromTable = summary(false);
        const StatisticsSummary fromStore = summary(true);
        QCOMPARE(fromStore.today, fromTable.today);
        // Guards against two results that are equal only because both counted nothing.
        QVERIFY(fromStore.today > 0);
        QCOMPARE(fromStore.thisWeek, fromTable.thisWeek);
        QCOMPARE(fromStore.lastWeek, fromTable.lastWeek);
        QCOMPARE(fromStore.last30, fromTable.last30);
        QCOMPARE(fromStore.weeks, fromTable.weeks);
        QCOMPARE(fromStore.months, fromTable.months);
        QCOMPARE(fromStore.years, fromTable.years);
        QCOMPARE(fromStore.topMoods, fromTable.topMoods);
    }

    void olderDiaryGetsTheTimeIndex()
    {
        AppDB::instance().close();
        {
            // The handle lives in its own block because it must be gone before removeDatabase() is
            // called. Otherwise Qt warns that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
            db.setDatabaseName(AppDB::databasePath());
            QVERIFY(db.open());
            // There is no IF EXISTS, so the statement also proves that the index was there to be
            // dropped.
            QVERIFY(QSqlQuery(db).exec("DROP INDEX note_time"));
            db.close();
        }
        QSqlDatabase::removeDatabase("probe");
        awaitFuture(AppDB::instance().open());
        const bool indexed = awaitFuture(worker().run([](QSqlDatabase &db) {
            QSqlQuery q(db);
            return q.exec("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'note_time'") && q.next();
        }));
        QVERIFY(indexed);
        verifyInStep();
    }
};

QTEST_GUILESS_MAIN(TestNoteStore)
#include "test_note_store.moc"

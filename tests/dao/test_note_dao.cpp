/*
 * Exercises the note queries and writes on a real SQLite file: schema, ordering, lists, trash,
 * search and the calls that must fail. The database is opened before each test function or data
 * row and closed after it, so the rows can reuse the same small ids. Many writes are not awaited
 * on purpose: calls are answered in the order they were made, so a later read sees them. Waiting
 * is done by blocking on the future itself.
 */
#include "dao/app_db.h"
#include "dao/note_dao.h"
#include "support/fake_platform.h"
#include "utils/date_util.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// Parts left out are zero and seconds are fixed at zero, so at(2023, 1, 31, 23, 59) is
// 23:59:00.000 local time.
qint64 at(int y, int m, int d, int h = 0, int min = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, 0, ms), Qt::LocalTime).toMSecsSinceEpoch();
}
Note note(qint64 id, qint64 time, QString title, QString content, int isRemove = 0, qint64 categoryId = -1)
{
    Note n;
    n.id = id;
    n.time = time;
    n.title = std::move(title);
    n.content = std::move(content);
    n.isRemove = isRemove;
    n.categoryId = categoryId;
    return n;
}
// Keeps the order of the list, so comparing ids checks the sorting as well as the selection.
QList<qint64> ids(const QList<Note> &notes)
{
    QList<qint64> out;
    for (const Note &n : notes)
        out << n.id;
    return out;
}
} // namespace

class TestNoteDao : public QObject {
    Q_OBJECT
    FakePlatform *platform = nullptr;
    NoteDao &dao() { return AppDB::instance().noteDao(); }

private slots:
    void init()
    {
        // The platform supplies the documents folder that the database path is built on, so it has
        // to be in place before open().
        platform = &FakePlatform::install();
        AppDB::instance().open().waitForFinished();
    }
    void cleanup() { AppDB::instance().close(); }

    void createsSchemaInDocumentsFolderWhateverTheWorkingDirectory()
    {
        QVERIFY(QFile::exists(platform->documentsDir() + "/databases/note.db"));
        // A database under the working directory is only acceptable if that directory itself lies
        // inside the documents folder.
        QVERIFY(!QFile::exists(QDir::currentPath() + "/databases/note.db") ||
                QDir::currentPath().startsWith(platform->documentsDir()));
        // Closed first, so the probe below reads what is in the file through a connection of its
        // own.
        AppDB::instance().close();
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(AppDB::databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA user_version") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE name='note'") && q.next());
        // SQLite keeps the text of the CREATE statement without IF NOT EXISTS, so that phrase is
        // taken out of the constant before comparing.
        QCOMPARE(q.value(0).toString(), QString::fromLatin1(AppDB::kNoteSchema).replace("IF NOT EXISTS ", ""));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("probe");
    }

    void reopenKeepsRowsAndReadsContentType2()
    {
        Note n = note(10, 5, "t", "c");
        // Goes in as 7 and must read as 2 after the reopen: the stored value does not decide what
        // a reader gets.
        n.contentType = 7;
        dao().insert(n).waitForFinished();
        AppDB::instance().close();
        AppDB::instance().open().waitForFinished();
        const QList<Note> all = dao().noteRepository.all().result();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0].title, QString("t"));
        QCOMPARE(all[0].contentType, 2);
    }

    void unawaitedWritesAreSeenByLaterReads()
    {
        // Creates ids 100 to 149 with times 0 to 49. Note 120 then moves from time 20 to 999 and
        // so leads the list, and removing 130 leaves 49.
        for (int i = 0; i < 50; ++i)
            dao().insert(note(100 + i, i, QString::number(i), "x"));
        Note changed = note(120, 999, "changed", "x");
        dao().update(changed);
        dao().remove(130);
        const QList<Note> live = dao().getByTimeDesc().result();
        QCOMPARE(live.size(), 49);
        QCOMPARE(live.first().title, QString("changed"));
    }

    void duplicateIdInsertFailsAndNotesMadeTogetherGetDistinctIds()
    {
        // With the clock standing still both notes get the same time, so their ids cannot rest on
        // the time alone.
        platform->fixedNow = 1'700'000'000'000;
        Note a, b;
        QVERIFY(a.id != b.id);
        QCOMPARE(a.time, b.time);
        dao().insert(a).waitForFinished();
        dao().insert(b).waitForFinished();
        // A second insert of the same id throws and does not overwrite; the count below stays at
        // two.
        QVERIFY_THROWS_EXCEPTION(std::exception, dao().insert(a).waitForFinished());
        QCOMPARE(dao().getByTimeDesc().result().size(), 2);
    }

    void updateOrDeleteOfMissingIdChangesNothing()
    {
        // Finishes without an exception and must not insert the missing note either.
        dao().update(note(1, 1, "ghost", "")).waitForFinished();
        // The result is the number of notes deleted.
        QCOMPARE(dao().remove(1).result(), 0);
        QVERIFY(dao().getByTimeDesc().result().isEmpty());
    }

    void listsAndTrash()
    {
        dao().insert(note(1, 300, "a", "", 0, 7));
        dao().insert(note(2, 100, "b", "", 1, 7)); // trash
        dao().insert(note(3, 200, "c", "", 0, -1));
        dao().insert(note(4, 50, "d", "", 1, -1)); // trash, edited to an early date
        // Times 300 and 200 put note 1 before note 3; notes 2 and 4 are in the trash and left out.
        QCOMPARE(ids(dao().getByTimeDesc().result()), (QList<qint64>{1, 3}));
        QCOMPARE(ids(dao().getByCategory(7).result()), (QList<qint64>{1}));
        QCOMPARE(ids(dao().getByCategory(-1).result()), (QList<qint64>{3}));
        // The trash is newest first too, by the note's own time: 100 before 50.
        QCOMPARE(ids(dao().getTrash().result()), (QList<qint64>{2, 4}));
        // Empty keywords match everything, trash included. The times here run 300, 100, 200, 50,
        // so this order is not by time.
        QCOMPARE(ids(dao().search("").result()), (QList<qint64>{1, 2, 3, 4}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::newRow("words in content or title, trash included") << "日记" << 0 << 0 << QList<qint64>{1, 2, 5};
        QTest::newRow("case-sensitive") << "hello" << 0 << 0 << QList<qint64>{3};
        // Note 2, at 23:59 on the 31st, is still in January; a limit at the start of the 31st
        // would lose notes 2 and 3.
        QTest::newRow("january keeps the 31st all day, not feb 1st") << "" << 2023 << 1 << QList<qint64>{1, 2, 3};
        // Note 5 lies exactly at midnight on 1 March, so the upper end of the month is exclusive.
        QTest::newRow("february stops at march") << "" << 2023 << 2 << QList<qint64>{4};
        QTest::newRow("words and month") << "日记" << 2023 << 1 << QList<qint64>{1, 2};
    }
    void search()
    {
        QFETCH(QString, keywords);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QList<qint64>, expected);
        dao().insert(note(1, at(2023, 1, 1), "今天的日记", "x"));
        dao().insert(note(2, at(2023, 1, 31, 23, 59), "t", "我的日记", 1));
        dao().insert(note(3, at(2023, 1, 31, 8), "Hello", "say hello"));
        dao().insert(note(4, at(2023, 2, 28, 12), "t", "x"));
        dao().insert(note(5, at(2023, 3, 1), "日记", "x"));
        // Zero in the data table stands for "not given" and becomes an empty optional, which is
        // different from passing a year or month of 0.
        std::optional<int> y, m;
        if (year)
            y = year;
        if (month)
            m = month;
        QCOMPARE(ids(dao().search(keywords, y, m).result()), expected);
    }

    void searchWithOnlyYearOrMonthFails()
    {
        // Year and month go together; either one alone makes the future throw.
        QVERIFY_THROWS_EXCEPTION(std::exception, dao().search("", 2023, std::nullopt).waitForFinished());
        QVERIFY_THROWS_EXCEPTION(std::exception, dao().search("", std::nullopt, 3).waitForFinished());
    }

    void searchCategoryRestricts()
    {
        // Both notes contain the word and fall in May 2024, so only the category can keep note 2
        // out.
        dao().insert(note(1, at(2024, 5, 2), "a", "word", 0, 9));
        dao().insert(note(2, at(2024, 5, 3), "b", "word", 0, 8));
        QCOMPARE(ids(dao().searchCategory(9, "word", 2024, 5).result()), (QList<qint64>{1}));
    }
};

QTEST_GUILESS_MAIN(TestNoteDao)
#include "test_note_dao.moc"

// Reading the note table: every text comes out as QString::fromUtf8 makes it from the stored
// bytes (bad bytes, a BOM, NULL, empty), also when the rows span many batches handed to the pool.
#include "dao/database/note_table_reader.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>

namespace {

using Db = std::unique_ptr<sqlite3, int (*)(sqlite3 *)>;

// Creates the database file with an empty note table and hands over the connection, which closes
// when the returned pointer goes. Failures end the program through qFatal, since the QtTest macros
// return without a value and do not fit a function that returns one.
Db openTable(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    // Owns the connection from here on, so each later way out of the function closes it.
    Db guard(db, sqlite3_close);
    const char *schema =
        "CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, content TEXT, contentType INTEGER, "
        "music TEXT, weather INTEGER, weatherLevel INTEGER, mood TEXT, moodLevel TEXT, location TEXT, time INTEGER, "
        "categoryId INTEGER, isRemove INTEGER)";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("cannot create the table");
    return guard;
}

// Rows with raw bytes as text (NULL for a null QByteArray).
void insert(sqlite3 *db, qint64 id, const QByteArray &title, const QByteArray &content)
{
    // The comparisons in this helper return from the helper only. The test goes on after a failure
    // here, though it is recorded as failed.
    sqlite3_stmt *s = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db,
                                "INSERT INTO note (id, title, content, weather, weatherLevel, mood, moodLevel, "
                                "location, time, categoryId, isRemove) VALUES (?, ?, ?, 1, 0, 'MOOD_HAPPY', 'LOW', "
                                "'家', ?, NULL, 0)",
                                -1, &s, nullptr),
             SQLITE_OK);
    sqlite3_bind_int64(s, 1, id);
    // Null and empty are kept apart: QByteArray("") is not null and is stored as text of length
    // zero. SQLITE_TRANSIENT makes SQLite take its own copy, so the bytes need not outlive the
    // call.
    const auto text = [&](int i, const QByteArray &b) {
        if (b.isNull())
            sqlite3_bind_null(s, i);
        else
            sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    text(2, title);
    text(3, content);
    sqlite3_bind_int64(s, 4, id * 1000);
    QCOMPARE(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
}

} // namespace

// Both tests write rows through the SQLite C interface, where arbitrary bytes can be stored as
// text, and then compare what readNoteTable() returns with strings that Qt makes from the same
// input.
class TestNoteTableReader : public QObject {
    Q_OBJECT
private slots:
    void textsComeOutAsFromUtf8_data();
    void textsComeOutAsFromUtf8();
    void manyBatchesKeepEveryRowInOrder();
};

void TestNoteTableReader::textsComeOutAsFromUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("chinese") << QByteArray("今天去喝了咖啡");
    QTest::newRow("ascii") << QByteArray("# Title\n\nplain *text*");
    QTest::newRow("outside the BMP") << QByteArray("emoji \xF0\x9F\x98\x80 end");
    // The literal is split after the mark because a hex escape takes as many hex digits as follow,
    // and the "af" of "after" would be read as part of it.
    QTest::newRow("leading BOM") << QByteArray("\xEF\xBB\xBF" "after the mark");
    // Holds a byte that never occurs in UTF-8, a lead byte with nothing after it, a three-byte
    // character cut after two, and an encoded surrogate.
    QTest::newRow("bad bytes") << QByteArray("a\xFF\xC3 b \xE4\xB8 c \xED\xA0\x80 d");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("null") << QByteArray();
}

void TestNoteTableReader::textsComeOutAsFromUtf8()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const Db db = openTable(dir.filePath(QStringLiteral("n.db")));
    insert(db.get(), 1, bytes, bytes);
    const std::vector<NoteRef> rows = readNoteTable(db.get());
    QCOMPARE(rows.size(), size_t(1));
    const QString expected = bytes.isNull() ? QString() : QString::fromUtf8(bytes);
    QCOMPARE(rows[0]->content, expected);
    QCOMPARE(rows[0]->title, expected);
    // Needed besides the comparison above, because a null QString equals an empty one.
    QCOMPARE(rows[0]->content.isNull(), bytes.isNull());
    QCOMPARE(rows[0]->location, QStringLiteral("家"));
    // Held in exactly its size, not one unit per byte.
    if (!expected.isEmpty())
        QVERIFY(rows[0]->content.capacity() <= expected.size() + 8);
}

void TestNoteTableReader::manyBatchesKeepEveryRowInOrder()
{
    QTemporaryDir dir;
    const Db db = openTable(dir.filePath(QStringLiteral("n.db")));
    // One transaction around all the inserts spares a commit for each of the 3000 rows.
    sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
    // About 9 MB of text: several batches in flight, and one note larger than a batch.
    const int count = 3000;
    for (int i = 1; i <= count; ++i) {
        // Note 1 has 16 bytes repeated 100 times, 1600 in all, while note 1500 has 19 bytes
        // repeated 100000 times, about 1.9 million.
        QByteArray body = QStringLiteral("第%1篇日记。").arg(i).toUtf8().repeated(i == 1500 ? 100000 : 100);
        insert(db.get(), i, QByteArray::number(i), body);
    }
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    const std::vector<NoteRef> rows = readNoteTable(db.get());
    QCOMPARE(rows.size(), size_t(count));
    for (int i = 1; i <= count; ++i) {
        // Ids start at 1 and the vector at 0. A batch put in the wrong place would show here as a
        // wrong id, even if no row were lost.
        const Note &n = *rows[size_t(i - 1)];
        QCOMPARE(n.id, qint64(i));
        QCOMPARE(n.title, QString::number(i));
        // Built anew as a QString and not decoded from the stored bytes, so the expected text does
        // not depend on any UTF-8 decoding.
        QCOMPARE(n.content, QStringLiteral("第%1篇日记。").arg(i).repeated(i == 1500 ? 100000 : 100));
        QCOMPARE(n.time, qint64(i) * 1000);
    }
}

QTEST_GUILESS_MAIN(TestNoteTableReader)
#include "test_note_table_reader.moc"

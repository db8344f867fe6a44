// data.json as the backup writes it and as the restore reads it.
#include "cloud/data_wrap.h"
#include "cloud/restore_plan.h"
#include "support/fixture_files.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <QTest>

// moc reads raw string literals badly; it needs none of these helpers.
#ifndef Q_MOC_RUN
namespace {

// A note whose values differ enough to expose swapped fields: note(1) has id 1 but time 2. Fields
// that aren't set here keep the defaults of a blank note, and the expected text below shows
// `isRemove` as 0.
Note note(qint64 id)
{
    Note n{Note::Blank{}};
    n.id = id;
    n.time = id + 1;
    // The quotes have to be escaped in JSON.
    n.title = QStringLiteral("标题 \"q\"");
    // Tests a line break, which JSON must escape, and a character that takes two QChars in memory
    // and four bytes in UTF-8.
    n.content = QStringLiteral("正文\n![](assets:///image/a.png) 😀");
    n.categoryId = 7;
    n.weather = 4;
    n.weatherLevel = 2;
    n.location = QStringLiteral("上海");
    n.mood = QStringLiteral("MOOD_SAD");
    n.moodLevel = QStringLiteral("HIGH");
    n.contentType = 2;
    return n;
}

// The fields left alone show up in expectedText() with their defaults: noteCount 0, bgColor
// 16777215, isDefault 1, isLock 0 and parentCategoryId -1.
Category category(qint64 id)
{
    Category c{Category::Blank{}};
    c.id = id;
    c.time = id;
    c.categoryName = QStringLiteral("旅行");
    // A path from another user's machine. The writer must copy it unchanged, and the cover test
    // later uses it as a picture that has moved.
    c.categoryCover = QStringLiteral("/home/other/Tavelle/assets/image/cover.png");
    c.categoryDesc = QStringLiteral("desc");
    return c;
}

// withoutKey() and noteWithText() edit this text by searching it, so its form matters: no value
// contains a comma or an escaped quote, and `contentType` stays the last key.
const char *kNote = R"({"id":1,"title":"t","content":"c","categoryId":-1,"weather":1,"weatherLevel":3,)"
                    R"("location":"l","isRemove":0,"time":5,"mood":"MOOD_HAPPY","moodLevel":"MID","contentType":2})";

// Both arguments are complete JSON arrays, brackets included. Nothing is checked, which lets a
// test pass in broken rows.
QByteArray tables(const QByteArray &noteRows, const QByteArray &categoryRows = "[]")
{
    return R"({"version":2,"platform":"linux","tables":[{"name":"note","data":)" + noteRows +
           R"(},{"name":"category","data":)" + categoryRows + "}]}";
}

// Removes one key with its value. The quotes and the colon belong to the search text, so "weather"
// doesn't match "weatherLevel". A key that isn't in the sample must not be asked for.
QByteArray withoutKey(const char *key)
{
    QByteArray row(kNote);
    const QByteArray needle = QByteArray("\"") + key + "\":";
    const int at = row.indexOf(needle);
    const int end = row.indexOf(',', at);
    if (end < 0) // the last key: drop the comma before it
        row.remove(at - 1, row.size() - at);
    else
        row.remove(at, end - at + 1);
    return row;
}

// The whole file as the writer must produce it: compact, keys in this order, non-ASCII text as
// plain UTF-8. In the raw literals \n is a backslash and an n, which is the JSON escape and not a
// line break.
std::string expectedText()
{
    return
            R"({"version":2,"platform":"linux","tables":[{"name":"note","data":[{"id":1,"title":)"
            "\"标题 \\\"q\\\"\","
            R"("content":"正文\n![](assets:///image/a.png) 😀","categoryId":7,"weather":4,"weatherLevel":2,)"
            R"("location":"上海","isRemove":0,"time":2,"mood":"MOOD_SAD","moodLevel":"HIGH","contentType":2}]},)"
            R"({"name":"category","data":[{"id":2,"categoryName":"旅行",)"
            R"("categoryCover":"/home/other/Tavelle/assets/image/cover.png","categoryDesc":"desc","noteCount":0,)"
            R"("bgColor":16777215,"isDefault":1,"isLock":0,"time":2,"parentCategoryId":-1}]}]})";
}

// An empty diary still names both tables. This matters on reading, where an empty table replaces
// the stored one and an absent table leaves it alone.
QString emptyText()
{
    return QString::fromUtf8(R"({"version":2,"platform":"linux","tables":[{"name":"note","data":[]},)"
                             R"({"name":"category","data":[]}]})");
}

// The sample note with one text field replaced by `size` copies of `fill`.
QByteArray noteWithText(const char *key, qsizetype size, char fill = 'x')
{
    QByteArray row(kNote);
    const QByteArray needle = QByteArray("\"") + key + "\":\"";
    // Points just behind the opening quote of the value; the next quote then ends it. This works
    // only for text fields.
    const int at = row.indexOf(needle) + needle.size();
    row.replace(at, row.indexOf('"', at) - at, QByteArray(size, fill));
    // The row comes back already wrapped in an array, unlike the result of withoutKey(), so it
    // goes straight into tables().
    return "[" + row + "]";
}

// Lacks `categoryCover` and carries a key the format doesn't know. The reader has to accept both.
QByteArray coverlessCategory()
{
    return R"([{"id":1,"categoryName":"n","categoryDesc":"d","noteCount":0,"bgColor":1,)"
           R"("isDefault":1,"isLock":0,"time":1,"parentCategoryId":-1,"extra":true}])";
}

} // namespace
#endif

// These tests work mostly in memory: BackupData turns notes and categories into text, and
// RestorePlan::parse() turns text into two optional tables. A table that isn't set means that the
// stored one is left alone. The class stands outside the Q_MOC_RUN block above because moc has to
// see its slots.
class TestBackupFormat : public QObject {
    Q_OBJECT
private slots:
    void writesTheExactText()
    {
        const std::string text = BackupData::encode(BackupData::getTablesJson({note(1)}, {category(2)}));
        const std::string expected = expectedText();
        // Compared as QString so that a failure prints readable text.
        QCOMPARE(QString::fromStdString(text), QString::fromStdString(expected));
    }

    void emptyDiaryGivesTwoEmptyTables()
    {
        QCOMPARE(QString::fromStdString(BackupData::encode(BackupData::getTablesJson({}, {}))),
                 emptyText());
    }

    void readerTakesWhatTheWriterWrites()
    {
        // Two notes, so that their order is checked along with their values.
        const std::string text = BackupData::encode(BackupData::getTablesJson({note(1), note(3)}, {category(2)}));
        const RestorePlan plan = RestorePlan::parse(QByteArray::fromStdString(text));
        QCOMPARE(*plan.notes, QList<Note>({note(1), note(3)}));
        QCOMPARE(*plan.categories, QList<Category>({category(2)}));
    }

    void tolerantReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("notes");      // -1: table left alone
        QTest::addColumn<int>("categories"); // -1: table left alone
        QTest::newRow("all keys") << tables(QByteArray("[") + kNote + "]") << 1 << 0;
        QTest::newRow("no weatherLevel") << tables("[" + withoutKey("weatherLevel") + "]") << 1 << 0;
        QTest::newRow("no moodLevel") << tables("[" + withoutKey("moodLevel") + "]") << 1 << 0;
        QTest::newRow("category without cover")
            << tables("[]", coverlessCategory())
            << 0 << 1;
        // The two cases side by side: an empty array counts as a table with 0 rows, and a missing
        // table as -1.
        QTest::newRow("only a note table") << QByteArray(R"({"tables":[{"name":"note","data":[]}]})") << 0 << -1;
        // A null element is skipped, a table with another name isn't looked into, so its odd row
        // does no harm, and null data counts as no table.
        QTest::newRow("null elements and other tables")
            << QByteArray(R"({"tables":[null,{"name":"other","data":[1]},{"name":"category","data":null}]})") << -1
            << -1;
        // Neither value has the type that the writer uses, and the file is still read.
        QTest::newRow("version and platform anything")
            << QByteArray(R"({"version":"x","platform":7,"tables":[]})") << -1 << -1;
    }
    void tolerantReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, notes);
        QFETCH(int, categories);
        const RestorePlan plan = RestorePlan::parse(json);
        // Folds an unset table into -1, which keeps it apart from an empty one in a single int
        // column.
        QCOMPARE(plan.notes ? int(plan.notes->size()) : -1, notes);
        QCOMPARE(plan.categories ? int(plan.categories->size()) : -1, categories);
        // The defaults for a missing key are checked only in the rows that lack it. The tag is
        // compared as text, so renaming a row above would silently skip its check.
        if (QTest::currentDataTag() == QByteArrayLiteral("no weatherLevel"))
            QCOMPARE(plan.notes->first().weatherLevel, 0);
        if (QTest::currentDataTag() == QByteArrayLiteral("no moodLevel"))
            QCOMPARE(plan.notes->first().moodLevel, QStringLiteral("LOW"));
        // A null and an empty QString compare equal, so this accepts either.
        if (QTest::currentDataTag() == QByteArrayLiteral("category without cover"))
            QCOMPARE(plan.categories->first().categoryCover, QString());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("cause");
        QTest::newRow("not JSON") << QByteArray("{\"tables\":[") << "备份文件已损坏";
        // Brackets this deep could exhaust the stack of a recursive parser. The expected cause
        // shows that depth is what gets the file refused.
        QTest::newRow("nested deeper than the format") << QByteArray(200000, '[') + QByteArray(200000, ']') << "嵌套";
        // Puts five nested arrays under an unknown key, ten levels down from the top of the file.
        // The depth limit holds even for data that no field would use.
        QTest::newRow("nested inside a record")
            << tables("[" + QByteArray(kNote).replace("\"id\":1", "\"x\":[[[[[1]]]]],\"id\":1") + "]") << "嵌套";
        // One character more than the 32767 that limitsAdmitTheLargestRealFields() needs accepted.
        // The content row below likewise sits one above its limit.
        QTest::newRow("title longer than the editor holds") << tables(noteWithText("title", 32768)) << "title";
        QTest::newRow("content over 4 Mi characters") << tables(noteWithText("content", 4 * 1024 * 1024 + 1)) << "content";
        QTest::newRow("a 40 MB location") << tables(noteWithText("location", 40 << 20)) << "超过";
        QTest::newRow("not an object") << QByteArray("[]") << "tables";
        QTest::newRow("no tables") << QByteArray(R"({"version":2})") << "tables";
        QTest::newRow("tables not an array") << QByteArray(R"({"tables":{}})") << "tables";
        QTest::newRow("table not an object") << QByteArray(R"({"tables":[3]})") << "不是对象";
        QTest::newRow("row not an object") << tables("[1]") << "不是对象";
        QTest::newRow("no title") << tables("[" + withoutKey("title") + "]") << "title";
        QTest::newRow("no contentType") << tables(QByteArray("[") + withoutKey("contentType") + "]") << "contentType";
        // Types are strict: a number written as text is not converted.
        QTest::newRow("id as text") << tables(QByteArray("[") + QByteArray(kNote).replace("\"id\":1", "\"id\":\"1\"") + "]")
                                    << "id";
        QTest::newRow("null title") << tables(QByteArray("[") + QByteArray(kNote).replace("\"t\"", "null") + "]")
                                    << "title";
        QTest::newRow("duplicate ids") << tables(QByteArray("[") + kNote + "," + kNote + "]") << "重复的 id";
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, cause);
        try {
            // The plan is dropped, since only the exception counts here.
            RestorePlan::parse(json);
            QFAIL("accepted");
        } catch (const std::exception &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(cause), e.what());
        }
    }

    void limitsAdmitTheLargestRealFields()
    {
        // The longest title the editor holds and a 4 Mi-character content (in three-byte characters).
        const QByteArray content = QByteArray("日记").repeated(4 * 1024 * 1024 / 2);
        QByteArray row = noteWithText("title", 32767);
        // 11 is the length of the search text, so `at` points at the first character of the value.
        const int at = row.indexOf("\"content\":\"") + 11;
        row.replace(at, row.indexOf('"', at) - at, content);
        const RestorePlan plan = RestorePlan::parse(tables(row));
        QCOMPARE(plan.notes->first().title.size(), 32767);
        QCOMPARE(plan.notes->first().content.size(), 4 * 1024 * 1024);
    }

    void damagedJsonSaysSoAndLogsTheParser()
    {
        // Must exist before parse() runs, or the message would be missed.
        LogCapture log;
        try {
            // Breaks off in the middle of a title, which is where a parser's message could easily
            // quote the text it had just read.
            RestorePlan::parse("{\"tables\":[{\"name\":\"note\",\"data\":[{\"title\":\"秘密的日记");
            QFAIL("accepted");
        } catch (const std::exception &e) {
            // Compared for equality rather than with contains(): the user sees this text and no
            // parser detail.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("备份文件已损坏"));
        }
        QVERIFY2(log.contains("parse error"), qPrintable(log.text()));
        // Never a piece of a note in the log.
        QVERIFY2(!log.contains("秘密"), qPrintable(log.text()));
    }

    void coversFollowThePicturesOfThisMachine()
    {
        QTemporaryDir dir;
        // Where the restored pictures lie while the plan is adjusted. `ours` is where they will
        // end up, and this test never creates it, so relinkCovers() has to look for a picture here
        // and write the path there.
        const QString newContent = dir.path() + "/files";
        writeFile(newContent + "/image/cover.png", "png");
        const QString ours = dir.path() + "/ours/assets/";
        writeFile(dir.path() + "/exists.png", "png");
        RestorePlan plan;
        Category moved = category(1);
        Category missing = category(2);
        // No gone.png came with the backup, so there is nothing to point to and the path stays as
        // it was.
        missing.categoryCover = QStringLiteral("C:\\Users\\x\\Documents\\assets\\image\\gone.png");
        Category present = category(3);
        // This path has no assets folder in it and the file exists, so it is kept.
        present.categoryCover = dir.path() + "/exists.png";
        Category windows = category(4);
        // Backslashes count as separators: behind `assets` the rest is image/cover.png, which is
        // found in the new content.
        windows.categoryCover = QStringLiteral("C:\\Users\\x\\Documents\\assets\\image\\cover.png");
        // Another diary on this machine made the backup: its picture still exists here.
        Category otherDiary = category(5);
        // That the old path still works isn't enough to keep it. The picture that came with the
        // backup wins, or the diary would depend on another diary's folder.
        otherDiary.categoryCover = dir.path() + "/other/assets/image/cover.png";
        writeFile(otherDiary.categoryCover, "png");
        plan.categories = QList<Category>{moved, missing, present, windows, otherDiary};
        plan.relinkCovers(newContent, ours);
        QCOMPARE(plan.categories->at(0).categoryCover, ours + "image/cover.png");
        QCOMPARE(plan.categories->at(1).categoryCover, missing.categoryCover);
        QCOMPARE(plan.categories->at(2).categoryCover, present.categoryCover);
        QCOMPARE(plan.categories->at(3).categoryCover, ours + "image/cover.png");
        QCOMPARE(plan.categories->at(4).categoryCover, ours + "image/cover.png");
    }
};

// No GUI is needed here either: a core application is enough for the text and the temporary files.
QTEST_GUILESS_MAIN(TestBackupFormat)
#include "test_backup_format.moc"

/*
 * Checks the defaults of notes and categories and their conversion to and from JSON. One complete
 * note serves as the fixture: it is converted there and back unchanged, then damaged one key at a
 * time to show which gaps are filled with defaults and which are refused with
 * std::invalid_argument. Key order matters here, so the tests use ordered_json, which keeps keys
 * in the order they were inserted.
 */
#include "model/category.h"
#include "model/note.h"
#include "support/fake_platform.h"

#include <QTest>

using json = nlohmann::ordered_json;

class TestRecords : public QObject {
    Q_OBJECT

    static json fullNote()
    {
        json j;
        j["id"] = 1700000000123;
        j["title"] = "标题";
        j["content"] = "正文 ![](assets:///image/a.png)";
        // The weather and mood levels below differ from a new Note's defaults, so a value that was
        // lost and refilled shows up in the tests.
        j["categoryId"] = -1;
        j["weather"] = 3;
        j["weatherLevel"] = 2;
        j["location"] = "杭州";
        j["isRemove"] = 0;
        j["time"] = 1700000000999;
        j["mood"] = "MOOD_SAD";
        j["moodLevel"] = "HIGH";
        j["contentType"] = 2;
        return j;
    }

private slots:
    void initTestCase() { FakePlatform::install(); }

    void noteDefaultsAndKeyOrder()
    {
        Note n;
        QCOMPARE(n.categoryId, -1);
        QCOMPARE(n.weather, 1);
        QCOMPARE(n.weatherLevel, 0);
        QCOMPARE(n.isRemove, 0);
        QCOMPARE(n.mood, QStringLiteral("MOOD_HAPPY"));
        QCOMPARE(n.moodLevel, QStringLiteral("LOW"));
        QCOMPARE(n.contentType, 2);
        QStringList keys;
        const json j = n.toJson();
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << QString::fromStdString(it.key());
        // Compares the complete key list, so a key that is added, dropped or moved in toJson()
        // fails here.
        QCOMPARE(keys, QStringList({"id", "title", "content", "categoryId", "weather", "weatherLevel", "location",
                                    "isRemove", "time", "mood", "moodLevel", "contentType"}));
    }

    void categoryDefaultsAndKeyOrder()
    {
        Category c;
        // 16777215 is 0xFFFFFF, white when read as RGB.
        QCOMPARE(c.bgColor, 16777215);
        QCOMPARE(c.isDefault, 1);
        QCOMPARE(c.isLock, 0);
        QCOMPARE(c.noteCount, 0);
        QCOMPARE(c.parentCategoryId, -1);
        // Both sides are cut to 30 characters. The text before the id takes 6 and the text after
        // it 15, so the comparison needs an id of at least nine digits; a shorter one leaves the
        // expected side under 30.
        QCOMPARE(QString::fromStdString(c.toJson().dump()).left(30), QStringLiteral("{\"id\":%1,\"categoryName\"").arg(c.id).left(30));
    }

    void noteJsonRoundTripKeepsChineseAnd64BitIds()
    {
        const Note n = Note::fromJson(fullNote());
        // This id does not fit in 32 bits, so narrowing it anywhere on the way would change it.
        QCOMPARE(n.id, qint64(1700000000123));
        QCOMPARE(n.location, QStringLiteral("杭州"));
        QVERIFY(n.toJson() == fullNote());
    }

    void noteFromJsonTolerance_data()
    {
        QTest::addColumn<QString>("key");
        // Other values are JSON text that gets parsed, so "5" becomes a number and "\"12\"" a
        // string.
        QTest::addColumn<QString>("replacement"); // "" removes the key
        QTest::addColumn<bool>("ok");
        QTest::newRow("no weatherLevel") << "weatherLevel" << "" << true;
        QTest::newRow("null moodLevel") << "moodLevel" << "null" << true;
        QTest::newRow("no title") << "title" << "" << false;
        QTest::newRow("null content") << "content" << "null" << false;
        QTest::newRow("text id") << "id" << "\"12\"" << false;
        QTest::newRow("number title") << "title" << "5" << false;
        QTest::newRow("no contentType") << "contentType" << "" << false;
    }
    void noteFromJsonTolerance()
    {
        QFETCH(QString, key);
        QFETCH(QString, replacement);
        QFETCH(bool, ok);
        json j = fullNote();
        if (replacement.isEmpty())
            j.erase(key.toStdString());
        else
            j[key.toStdString()] = json::parse(replacement.toStdString());
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Note::fromJson(j));
            return;
        }
        const Note n = Note::fromJson(j);
        // Only the damaged key may fall back. With weatherLevel erased it reads 0 instead of the
        // fixture's 2, while moodLevel must still be HIGH.
        QCOMPARE(n.weatherLevel, key == "weatherLevel" ? 0 : 2);
        QCOMPARE(n.moodLevel, key == "moodLevel" ? QStringLiteral("LOW") : QStringLiteral("HIGH"));
    }

    void categoryFromJsonNullCoverIsEmpty()
    {
        json j = Category().toJson();
        j["categoryCover"] = nullptr;
        QCOMPARE(Category::fromJson(j).categoryCover, QString());
        // The null cover has been accepted by now, so the missing name is what makes this second
        // conversion throw.
        j.erase("categoryName");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Category::fromJson(j));
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"

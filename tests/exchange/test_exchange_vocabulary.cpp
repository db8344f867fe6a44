/*
 * Checks that moods and weathers survive being turned into text keys and back, and which free
 * words are understood. The first test walks the app's own tables, so new entries are covered
 * without a change here; the second feeds single words to both the mood and the weather reader.
 */
#include "exchange/vocabulary.h"
#include "utils/mood_util.h"
#include "utils/weather_util.h"

#include <QTest>

class TestExchangeVocabulary : public QObject {
    Q_OBJECT
private slots:
    // Every stored value reads back as itself through its key.
    void keysRoundTrip()
    {
        for (const MoodEntry &e : MoodUtil::table()) {
            // QVERIFY returns from the test on failure, so the result is not dereferenced when
            // nothing was found.
            const auto m = Vocabulary::moodFrom(Vocabulary::moodKey(e.value, e.value2));
            QVERIFY(m);
            QCOMPARE(m->code, e.value);
            QCOMPARE(m->level, e.value2);
        }
        for (const WeatherEntry &e : WeatherUtil::table()) {
            const auto w = Vocabulary::weatherFrom(Vocabulary::weatherKey(e.value, e.value2));
            QVERIFY(w);
            QCOMPARE(w->code, e.value);
            QCOMPARE(w->level, e.value2);
        }
    }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mood");    // "" when none
        QTest::addColumn<QString>("weather"); // "" when none
        QTest::newRow("english") << "Happy" << "MOOD_HAPPY/MID" << "";
        QTest::newRow("chinese") << "伤心" << "MOOD_SAD/MID" << "";
        QTest::newRow("code without level") << "MOOD_GLOOMY" << "MOOD_GLOOMY/MID" << "";
        // A bare code takes level MID where the table has it; this one expects LOW instead.
        QTest::newRow("code with one level") << "MOOD_UNKNOWN" << "MOOD_UNKNOWN/LOW" << "";
        QTest::newRow("day one code") << "heavy-rain" << "" << "4/2";
        QTest::newRow("camel case") << "lightRain" << "" << "4/0";
        QTest::newRow("chinese weather") << "雷阵雨" << "" << "9/2";
        QTest::newRow("unknown word") << "cloudy" << "" << "";
        // An unknown level rejects the whole text; it does not fall back to MID.
        QTest::newRow("level not in table") << "MOOD_SAD/HUGE" << "" << "";
        QTest::newRow("weather pair not in table") << "5/1" << "" << "";
        QTest::newRow("empty") << "  " << "" << "";
    }
    void words()
    {
        QFETCH(QString, text);
        QFETCH(QString, mood);
        QFETCH(QString, weather);
        const auto m = Vocabulary::moodFrom(text);
        // No match becomes an empty string, so every row also checks that the other reader stays
        // silent.
        QCOMPARE(m ? Vocabulary::moodKey(m->code, m->level) : QString(), mood);
        const auto w = Vocabulary::weatherFrom(text);
        QCOMPARE(w ? Vocabulary::weatherKey(w->code, w->level) : QString(), weather);
    }
};

QTEST_GUILESS_MAIN(TestExchangeVocabulary)
#include "test_exchange_vocabulary.moc"

/*
 * Pins down which picture belongs to a mood or weather code and level, what an unknown pair falls
 * back to, and the order of the lists. AssetImages gives lookups and lists through shared objects,
 * while MoodUtil and WeatherUtil supply the tables, the fallback icons and the statistics
 * pictures. The lookup tests compare path text built by img, and a later test checks that the
 * vocabulary's paths lead to valid SVG resources. The last test fixes the text form of the
 * FunctionInfo types.
 */
#include "assets/asset_images.h"
#include "utils/function_info.h"

#include <QFile>
#include <QSvgRenderer>
#include <QTest>

namespace {
// Gives the path without the :/ prefix, as the tables hold it; opening the picture needs that
// prefix in front.
QString img(const QString &name)
{
    return QStringLiteral("assets/images/") + name + QStringLiteral(".svg");
}
} // namespace

class TestVocabulary : public QObject {
    Q_OBJECT

private slots:
    // The rows describe three steps: the exact pair, then the last entry with the same code, then
    // the happy low picture. So MOOD_SAD with HUGE gives ic_emoji_sad_low, and MOOD_NORMAL, which
    // has no entry, gives ic_emoji_happy_low.
    void moodLookup_data()
    {
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("icon");
        QTest::newRow("new note default") << "MOOD_HAPPY" << "LOW" << img("ic_emoji_happy_low");
        QTest::newRow("exact high") << "MOOD_HAPPY" << "HIGH" << img("ic_emoji_happy_high");
        QTest::newRow("exact mid") << "MOOD_ANGRY" << "MID" << img("ic_emoji_angry_mid");
        QTest::newRow("exact gloomy") << "MOOD_GLOOMY" << "HIGH" << img("ic_emoji_gloomy_high");
        QTest::newRow("unknown level falls to the code's last entry") << "MOOD_SAD" << "HUGE"
                                                                        << img("ic_emoji_sad_low");
        QTest::newRow("empty level") << "MOOD_ANGRY" << "" << img("ic_emoji_angry_low");
        // MOOD_UNKNOWN is itself a listed code with the happy low picture, so the same-code step
        // already gives this result.
        QTest::newRow("unknown mood code, other level") << "MOOD_UNKNOWN" << "HIGH" << img("ic_emoji_happy_low");
        QTest::newRow("mood outside the table") << "MOOD_NORMAL" << "LOW" << img("ic_emoji_happy_low");
        QTest::newRow("codes are case-sensitive") << "mood_sad" << "LOW" << img("ic_emoji_happy_low");
        QTest::newRow("empty mood") << "" << "" << img("ic_emoji_happy_low");
    }
    void moodLookup()
    {
        QFETCH(QString, mood);
        QFETCH(QString, level);
        QFETCH(QString, icon);
        QCOMPARE(AssetImages::emoji().getEmojiByMood(mood, level), icon);
    }

    // Unlike with moods, a known code doesn't help when the level is missing: snow has levels 0
    // and 2, so 5 with 1 goes straight to the sunny low picture.
    void weatherLookup_data()
    {
        QTest::addColumn<int>("weather");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("icon");
        QTest::newRow("new note default") << 1 << 0 << img("ic_weather_sunny_low");
        QTest::newRow("rain mid") << 4 << 1 << img("ic_weather_rain_mid");
        QTest::newRow("snow high") << 5 << 2 << img("ic_weather_snow_high");
        QTest::newRow("windy mid") << 8 << 1 << img("ic_weather_windy_mid");
        QTest::newRow("lightning low") << 9 << 0 << img("ic_weather_lightning_low");
        QTest::newRow("snow without level 1 is not snow") << 5 << 1 << img("ic_weather_sunny_low");
        QTest::newRow("lightning without level 1") << 9 << 1 << img("ic_weather_sunny_low");
        QTest::newRow("sunny has only level 0") << 1 << 2 << img("ic_weather_sunny_low");
        QTest::newRow("unknown code") << 0 << 0 << img("ic_weather_sunny_low");
        QTest::newRow("code outside the table") << 42 << 2 << img("ic_weather_sunny_low");
        QTest::newRow("negative values") << -1 << -1 << img("ic_weather_sunny_low");
    }
    void weatherLookup()
    {
        QFETCH(int, weather);
        QFETCH(int, level);
        QFETCH(QString, icon);
        QCOMPARE(AssetImages::weather().getWeather(weather, level), icon);
    }

    void listsKeepDialogOrder()
    {
        const QList<MoodEntry> moods = AssetImages::emoji().getEmojiList();
        QCOMPARE(moods.size(), 13);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE(moods.first(), (MoodEntry{img("ic_emoji_happy_high"), "MOOD_HAPPY", "HIGH"}));
        // A position in the middle can catch a reordering that leaves both ends alone.
        QCOMPARE(moods.at(9), (MoodEntry{img("ic_emoji_sad_high"), "MOOD_SAD", "HIGH"}));
        QCOMPARE(moods.last(), (MoodEntry{img("ic_emoji_happy_low"), "MOOD_UNKNOWN", "LOW"}));

        const QList<WeatherEntry> weathers = AssetImages::weather().getWeatherList();
        QCOMPARE(weathers.size(), 11);
        QCOMPARE(weathers.first(), (WeatherEntry{img("ic_weather_sunny_low"), 1, 0}));
        QCOMPARE(weathers.at(4), (WeatherEntry{img("ic_weather_snow_low"), 5, 0}));
        // Code 0 shares its picture with code 1, so a picture doesn't identify its weather code.
        QCOMPARE(weathers.last(), (WeatherEntry{img("ic_weather_sunny_low"), 0, 0}));
    }

    // Also fails if a pair is listed twice with different pictures, since a lookup can return just
    // one of them.
    void everyListedPairLooksUpItsOwnIcon()
    {
        for (const MoodEntry &e : AssetImages::emoji().getEmojiList())
            QCOMPARE(AssetImages::emoji().getEmojiByMood(e.value, e.value2), e.key);
        for (const WeatherEntry &e : AssetImages::weather().getWeatherList())
            QCOMPARE(AssetImages::weather().getWeather(e.value, e.value2), e.key);
    }

    void listIsACopyEachCall()
    {
        // Changing the returned list, or an entry in it as with weathers[0] below, must not reach
        // what later calls return.
        QList<MoodEntry> moods = AssetImages::emoji().getEmojiList();
        moods.clear();
        QCOMPARE(AssetImages::emoji().getEmojiList().size(), 13);
        QList<WeatherEntry> weathers = AssetImages::weather().getWeatherList();
        weathers[0].key.clear();
        QCOMPARE(AssetImages::weather().getWeatherList().first().key, img("ic_weather_sunny_low"));
    }

    void instancesAreShared()
    {
        // Compares addresses: repeated calls must return the same object, not an equal copy.
        QCOMPARE(&AssetImages::emoji(), &AssetImages::emoji());
        QCOMPARE(&AssetImages::weather(), &AssetImages::weather());
    }

    void statisticsPictures_data()
    {
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("icon");
        // The names follow no common pattern, with smile for happy and emojiSad for sad, so they
        // can't be built from the mood code. MOOD_GLOOMY has its own pictures in moodLookup but
        // not here.
        QTest::newRow("angry") << "MOOD_ANGRY" << img("ic_emoji_angry");
        QTest::newRow("happy") << "MOOD_HAPPY" << img("ic_emoji_smile");
        QTest::newRow("normal") << "MOOD_NORMAL" << img("ic_emoji_amazing");
        QTest::newRow("sad") << "MOOD_SAD" << img("emojiSad");
        QTest::newRow("gloomy is any other key") << "MOOD_GLOOMY" << img("ic_emoji_smile");
        QTest::newRow("empty") << "" << img("ic_emoji_smile");
    }
    void statisticsPictures()
    {
        QFETCH(QString, mood);
        QFETCH(QString, icon);
        QCOMPARE(MoodUtil::statisticsIcon(mood), icon);
    }

    void everyVocabularyIconIsABundledPicture()
    {
        QStringList paths = {MoodUtil::fallbackIcon(), WeatherUtil::fallbackIcon()};
        for (const MoodEntry &e : MoodUtil::table())
            paths << e.key;
        for (const WeatherEntry &e : WeatherUtil::table())
            paths << e.key;
        // These keys cover the statistics pictures, since the default for other keys,
        // ic_emoji_smile, is also the one for MOOD_HAPPY.
        for (const char *m : {"MOOD_ANGRY", "MOOD_HAPPY", "MOOD_NORMAL", "MOOD_SAD"})
            paths << MoodUtil::statisticsIcon(QString::fromLatin1(m));
        for (const QString &p : paths) {
            const QString res = QStringLiteral(":/") + p;
            QVERIFY2(QFile::exists(res), qPrintable(res));
            QVERIFY2(QSvgRenderer(res).isValid(), qPrintable(res));
        }
    }

    void functionInfoTextForms()
    {
        QCOMPARE((FunctionInfo<QString, int>{"2023", 2023}).toString(), "FunctionInfo{key: 2023, value: 2023}");
        // An empty optional prints as the word null, not as an empty string.
        QCOMPARE((FunctionInfo<QString, std::optional<int>>{"05/01", std::nullopt}).toString(),
                 "FunctionInfo{key: 05/01, value: null}");
        QCOMPARE((FunctionInfo<QString, QString>{"阿明", "a.png"}).toString(), "FunctionInfo{key: 阿明, value: a.png}");
        // A WeatherEntry prints under the general name FunctionInfo2, not under its own.
        QCOMPARE((WeatherEntry{"w.svg", 4, 2}).toString(), "FunctionInfo2{key: w.svg, value: 4, value2: 2}");
        QCOMPARE((FunctionInfo3<QString, QString, QString, QString>{"a", "b", "c", "d"}).toString(),
                 "FunctionInfo3{key: a, value: b, value2: c, value3: d}");
    }
};

QTEST_MAIN(TestVocabulary)
#include "test_vocabulary.moc"

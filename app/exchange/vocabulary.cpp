/*
 * Reads mood and weather values out of free text and builds the keys that stand for them.
 * moodFrom() and weatherFrom() first take the text as a key, split at its first slash and checked
 * against the tables of MoodUtil and WeatherUtil, and then as a word looked up in a hash. The
 * listed words and the text asked for both pass through folded(), so spelling variants meet. Text
 * that matches neither gives nullopt, which leaves the choice of a default to the caller.
 */
#include "exchange/vocabulary.h"

#include "utils/mood_util.h"
#include "utils/weather_util.h"

#include <QHash>

namespace Vocabulary {

namespace {

// Lower case without spaces, dashes or underscores: "Heavy-Rain", "heavy_rain" and "heavyRain" meet.
QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text.trimmed())
        if (c != u' ' && c != u'-' && c != u'_')
            out += c.toLower();
    return out;
}

const QHash<QString, Mood> &moodWords()
{
    // Built on the first call and shared by later ones. insert() replaces an existing key, so a
    // word listed twice would take its last entry.
    static const QHash<QString, Mood> words = [] {
        QHash<QString, Mood> w;
        auto put = [&w](const char *code, const char *level, std::initializer_list<const char *> names) {
            // The names hold Chinese text and need UTF-8 decoding; codes and levels are plain
            // ASCII.
            for (const char *n : names)
                w.insert(folded(QString::fromUtf8(n)), {QLatin1String(code), QLatin1String(level)});
        };
        put("MOOD_HAPPY", "HIGH", {"excited", "ecstatic", "amazing", "great", "awesome", "兴奋", "激动", "超开心"});
        put("MOOD_HAPPY", "MID", {"happy", "joy", "joyful", "glad", "cheerful", "开心", "高兴", "快乐", "愉快"});
        put("MOOD_HAPPY", "LOW", {"good", "calm", "content", "relaxed", "ok", "fine", "平静", "放松", "满足", "还行"});
        put("MOOD_ANGRY", "HIGH", {"furious", "rage", "暴怒"});
        put("MOOD_ANGRY", "MID", {"angry", "mad", "生气", "愤怒"});
        put("MOOD_ANGRY", "LOW", {"annoyed", "irritated", "恼火", "烦躁"});
        put("MOOD_GLOOMY", "MID", {"gloomy", "tired", "bored", "down", "meh", "anxious", "stressed", "郁闷", "疲惫",
                                   "累", "无聊", "焦虑", "压抑"});
        put("MOOD_SAD", "HIGH", {"depressed", "devastated", "悲痛", "绝望"});
        put("MOOD_SAD", "MID", {"sad", "upset", "unhappy", "cry", "伤心", "难过", "悲伤"});
        put("MOOD_SAD", "LOW", {"bad", "lonely", "失落", "孤独"});
        return w;
    }();
    return words;
}

const QHash<QString, Weather> &weatherWords()
{
    static const QHash<QString, Weather> words = [] {
        QHash<QString, Weather> w;
        auto put = [&w](int code, int level, std::initializer_list<const char *> names) {
            for (const char *n : names)
                w.insert(folded(QString::fromUtf8(n)), {code, level});
        };
        // Arguments are code, level, words: "Light-Rain" folds to "lightrain" and gives {4, 0}.
        put(1, 0, {"sunny", "clear", "clearday", "mostlyclear", "fair", "sun", "晴", "晴天", "晴朗"});
        put(4, 0, {"lightrain", "drizzle", "shower", "showers", "小雨", "毛毛雨", "阵雨"});
        put(4, 1, {"rain", "rainy", "moderaterain", "雨", "中雨", "下雨"});
        put(4, 2, {"heavyrain", "rainstorm", "storm", "大雨", "暴雨"});
        put(5, 0, {"snow", "lightsnow", "snowy", "sleet", "雪", "小雪", "中雪", "雨夹雪"});
        put(5, 2, {"heavysnow", "blizzard", "大雪", "暴雪"});
        put(8, 1, {"wind", "windy", "breezy", "风", "有风"});
        put(8, 2, {"strongwind", "gale", "大风", "狂风"});
        put(9, 0, {"lightning", "闪电"});
        put(9, 2, {"thunderstorm", "thunder", "tstorm", "雷", "雷雨", "雷阵雨"});
        return w;
    }();
    return words;
}

} // namespace

// moodFrom() splits at the first slash, so a code must not contain one if the key is to be read
// back.
QString moodKey(const QString &mood, const QString &moodLevel) { return mood + u'/' + moodLevel; }

QString weatherKey(int weather, int weatherLevel) { return QString::number(weather) + u'/' + QString::number(weatherLevel); }

std::optional<Mood> moodFrom(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString code = t.section(u'/', 0, 0);
    // Everything after the first slash; empty for both "MOOD_SAD" and "MOOD_SAD/", which are
    // therefore treated alike.
    const QString level = t.section(u'/', 1);
    // A code without a level takes its middle level, or the one it has.
    std::optional<Mood> sameCode;
    for (const MoodEntry &e : MoodUtil::table()) {
        if (e.value != code)
            continue;
        // The comparison is case-sensitive. With no level given, a MID entry wins even when
        // another level of the code comes earlier in the table.
        if (e.value2 == level || (level.isEmpty() && e.value2 == u"MID"))
            return Mood{e.value, e.value2};
        // Remembers the first entry of the code, used only if the loop ends without finding MID.
        if (level.isEmpty() && !sameCode)
            sameCode = Mood{e.value, e.value2};
    }
    if (sameCode)
        return sameCode;
    // The whole text must be a listed word: "Un-Happy" folds to "unhappy" and matches, "very
    // happy" does not.
    if (auto it = moodWords().constFind(folded(t)); it != moodWords().cend())
        return *it;
    return std::nullopt;
}

std::optional<Weather> weatherFrom(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool codeOk = false, levelOk = false;
    const int code = t.section(u'/', 0, 0).toInt(&codeOk);
    // A number alone means level 0, unlike a mood code, which prefers its middle level. "4/"
    // leaves levelOk false and so does not count as a key.
    const int level = t.contains(u'/') ? t.section(u'/', 1).toInt(&levelOk) : 0;
    if (codeOk && (levelOk || !t.contains(u'/'))) {
        for (const WeatherEntry &e : WeatherUtil::table())
            if (e.value == code && e.value2 == level)
                return Weather{code, level};
        // A well-formed number pair that is not in the table is refused here, so callers get only
        // pairs the table holds.
        return std::nullopt;
    }
    if (auto it = weatherWords().constFind(folded(t)); it != weatherWords().cend())
        return *it;
    return std::nullopt;
}

} // namespace Vocabulary

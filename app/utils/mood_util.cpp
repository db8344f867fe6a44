/*
 * Maps mood codes and levels to icon paths. The table serves both as the vocabulary and as the
 * data iconFor() searches, so its order affects the lookup as well as the list. Statistics
 * pictures are chosen separately, without the table.
 */
#include "utils/mood_util.h"

namespace {
QString icon(const char *name)
{
    return QStringLiteral("assets/images/") + QLatin1String(name) + QStringLiteral(".svg");
}
} // namespace

const QList<MoodEntry> &MoodUtil::table()
{
    // Built on the first call and kept until the program ends, so references to it and pointers
    // into it stay valid.
    static const QList<MoodEntry> entries = {
        {icon("ic_emoji_happy_high"), "MOOD_HAPPY", "HIGH"},
        {icon("ic_emoji_happy_mid"), "MOOD_HAPPY", "MID"},
        {icon("ic_emoji_happy_low"), "MOOD_HAPPY", "LOW"},
        {icon("ic_emoji_angry_high"), "MOOD_ANGRY", "HIGH"},
        {icon("ic_emoji_angry_mid"), "MOOD_ANGRY", "MID"},
        {icon("ic_emoji_angry_low"), "MOOD_ANGRY", "LOW"},
        {icon("ic_emoji_gloomy_high"), "MOOD_GLOOMY", "HIGH"},
        {icon("ic_emoji_gloomy_mid"), "MOOD_GLOOMY", "MID"},
        {icon("ic_emoji_gloomy_low"), "MOOD_GLOOMY", "LOW"},
        {icon("ic_emoji_sad_high"), "MOOD_SAD", "HIGH"},
        {icon("ic_emoji_sad_mid"), "MOOD_SAD", "MID"},
        {icon("ic_emoji_sad_low"), "MOOD_SAD", "LOW"},
        // Unknown moods borrow the plain happy face.
        {icon("ic_emoji_happy_low"), "MOOD_UNKNOWN", "LOW"},
    };
    return entries;
}

QString MoodUtil::iconFor(const QString &mood, const QString &moodLevel)
{
    const QList<MoodEntry> &entries = table();
    const MoodEntry *sameCode = nullptr;
    for (const MoodEntry &e : entries) {
        if (e.value != mood)
            continue;
        if (e.value2 == moodLevel)
            return e.key;
        // "MOOD_SAD" with an unlisted level gives the sad LOW icon, because LOW closes each mood's
        // group. Reordering a group would change this fallback.
        sameCode = &e; // keeps the last one in table order
    }
    return sameCode ? sameCode->key : fallbackIcon();
}

QString MoodUtil::statisticsIcon(const QString &mood)
{
    // These codes are matched on their own: MOOD_NORMAL has a picture here but no table entry, so
    // iconFor() would give it the fallback icon.
    if (mood == QLatin1String("MOOD_ANGRY"))
        return icon("ic_emoji_angry");
    if (mood == QLatin1String("MOOD_NORMAL"))
        return icon("ic_emoji_amazing");
    if (mood == QLatin1String("MOOD_SAD"))
        return icon("emojiSad");
    return icon("ic_emoji_smile"); // MOOD_HAPPY and anything else
}

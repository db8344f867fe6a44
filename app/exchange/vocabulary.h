#pragma once

#include <QString>
#include <optional>

// The app's mood and weather values as other diaries and the Markdown front matter name them.
// Keys are the stored values ("MOOD_SAD/HIGH", "4/2"), so what the export writes the import reads
// back exactly; words (English or Chinese, other apps' codes such as "heavy-rain") map to the
// nearest entry of the vocabulary, and anything else maps to nothing.
namespace Vocabulary {

struct Mood {
    QString code;
    QString level;
};
struct Weather {
    int code = 0;
    int level = 0;
};

QString moodKey(const QString &mood, const QString &moodLevel);
QString weatherKey(int weather, int weatherLevel);

std::optional<Mood> moodFrom(const QString &text);
std::optional<Weather> weatherFrom(const QString &text);

// What a note gets when its source says nothing or nothing that matches.
inline Mood noMood() { return {QStringLiteral("MOOD_UNKNOWN"), QStringLiteral("LOW")}; }
inline Weather noWeather() { return {0, 0}; }

} // namespace Vocabulary

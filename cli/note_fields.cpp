/*
 * Checks option values against the mood and weather tables up front and hands back a function that
 * only copies the accepted values into a note. A bad value therefore throws before that function
 * exists, and the same function serves a new note and one being edited.
 */
#include "note_fields.h"

#include "cli_args.h"

#include "model/note.h"
#include "utils/mood_util.h"
#include "utils/weather_util.h"

#include <QPair>

namespace {

// A mood code of the vocabulary.
QString moodOption(const QString &text)
{
    QStringList codes;
    for (const MoodEntry &e : MoodUtil::table())
        if (!codes.contains(e.value))
            codes << e.value;
    if (!codes.contains(text))
        throw UsageError(QStringLiteral("--mood must be one of %1, got '%2'").arg(codes.join(", "), text));
    return text;
}

// A weather code of the vocabulary with the lowest level the table holds for it, so the note
// shows that weather's own icon.
QPair<int, int> weatherOption(const QString &text)
{
    const qint64 code = parseInteger(text, "--weather");
    std::optional<int> level;
    QStringList codes;
    for (const WeatherEntry &e : WeatherUtil::table()) {
        if (!codes.contains(QString::number(e.value)))
            codes << QString::number(e.value);
        // An empty level means no match yet, so the first match is taken and later ones only lower
        // it: levels 3, 1, 2 give 1.
        if (e.value == code && (!level || e.value2 < *level))
            level = e.value2;
    }
    if (!level)
        throw UsageError(QStringLiteral("--weather must be one of %1, got %2").arg(codes.join(", "), text));
    return {int(code), *level};
}

} // namespace

std::function<void(Note &)> noteFieldOptions(const CliArgs &args)
{
    const std::optional<QString> title = args.value("title");
    std::optional<qint64> time;
    if (const auto t = args.value("time"))
        time = parseNoteTime(*t, "--time");
    std::optional<qint64> category;
    if (const auto c = args.value("category"))
        category = parseInteger(*c, "--category");
    std::optional<QString> mood;
    if (const auto m = args.value("mood"))
        mood = moodOption(*m);
    std::optional<QPair<int, int>> weather;
    if (const auto w = args.value("weather"))
        weather = weatherOption(*w);
    const std::optional<QString> location = args.value("location");
    // Captured by value, since the function runs after these locals are gone. An option not given
    // stays empty and leaves its field untouched.
    return [=](Note &note) {
        if (title)
            note.title = *title;
        if (time)
            note.time = *time;
        if (category)
            note.categoryId = *category;
        if (mood)
            note.mood = *mood;
        // Both fields change together, or an edited note would keep the level of its former
        // weather.
        if (weather) {
            note.weather = weather->first;
            note.weatherLevel = weather->second;
        }
        if (location)
            note.location = *location;
    };
}

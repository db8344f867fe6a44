/*
 * Creates diary entries and converts them to and from JSON. A default-built note draws its id from
 * a counter shared by the whole process, whereas from() and fromJson() start from Blank, keep the
 * id they are given and do not move that counter.
 */
#include "model/note.h"

#include "model/json_field.h"
#include "platform/clock.h"

#include <atomic>

// Lock-free, so notes may be made on several threads at once. With 1000 as the last id, a call at
// time 1000 gets 1001 and a call at 1005 after it gets 1005; a clock set back also just counts on
// by one.
qint64 nextNoteId(qint64 now)
{
    static std::atomic<qint64> last{0};
    qint64 prev = last.load();
    qint64 next;
    // A failed exchange loads the current last id into prev, so next is worked out afresh and two
    // threads cannot take the same id.
    do {
        next = now > prev ? now : prev + 1;
    } while (!last.compare_exchange_weak(prev, next));
    return next;
}

// Text fields start empty, not null: a null string is stored as NULL, which no reader expects.
Note::Note()
    : id(nextNoteId(nowMs())), title(QStringLiteral("")), content(QStringLiteral("")),
      location(QStringLiteral("")), time(nowMs())
{
}

// contentType is no parameter, so the note keeps the default of 2.
Note Note::from(qint64 id, QString title, QString content, qint64 categoryId, int weather, int weatherLevel,
                QString location, int isRemove, qint64 time, QString mood, QString moodLevel)
{
    Note n{Blank{}};
    n.id = id;
    n.title = std::move(title);
    n.content = std::move(content);
    n.categoryId = categoryId;
    n.weather = weather;
    n.weatherLevel = weatherLevel;
    n.location = std::move(location);
    n.isRemove = isRemove;
    n.time = time;
    n.mood = std::move(mood);
    n.moodLevel = std::move(moodLevel);
    return n;
}

Note Note::fromJson(const nlohmann::ordered_json &map)
{
    using namespace json_field;
    Note n{Blank{}};
    n.id = integer(map, "id");
    n.title = text(map, "title", kLineMax);
    n.content = text(map, "content", kContentMax);
    n.categoryId = integer(map, "categoryId");
    n.weather = int(integer(map, "weather"));
    // weatherLevel and moodLevel may be absent or null and then get a new note's defaults, 0 and
    // "LOW"; the other keys are required.
    n.weatherLevel = int(optionalInteger(map, "weatherLevel").value_or(0));
    n.location = text(map, "location", kLineMax);
    n.isRemove = int(integer(map, "isRemove"));
    n.time = integer(map, "time");
    n.mood = text(map, "mood", kLineMax);
    n.moodLevel = optionalText(map, "moodLevel", kLineMax).value_or(QStringLiteral("LOW"));
    n.contentType = int(integer(map, "contentType"));
    return n;
}

nlohmann::ordered_json Note::toJson() const
{
    using json_field::utf8;
    nlohmann::ordered_json j;
    j["id"] = id;
    j["title"] = utf8(title);
    j["content"] = utf8(content);
    j["categoryId"] = categoryId;
    j["weather"] = weather;
    j["weatherLevel"] = weatherLevel;
    j["location"] = utf8(location);
    j["isRemove"] = isRemove;
    j["time"] = time;
    j["mood"] = utf8(mood);
    j["moodLevel"] = utf8(moodLevel);
    j["contentType"] = contentType;
    return j;
}

#include "dao/note_merge.h"

namespace {
template<typename T>
void take(T &local, const T &base, const T &incoming)
{
    if (local == base)
        local = incoming;
}
} // namespace

namespace NoteMerge {

Note merge(const Note &local, const Note &base, const Note &incoming, int typing)
{
    Note out = local;
    if (!(typing & Title))
        take(out.title, base.title, incoming.title);
    if (!(typing & Content))
        take(out.content, base.content, incoming.content);
    take(out.categoryId, base.categoryId, incoming.categoryId);
    take(out.weather, base.weather, incoming.weather);
    take(out.weatherLevel, base.weatherLevel, incoming.weatherLevel);
    take(out.location, base.location, incoming.location);
    take(out.isRemove, base.isRemove, incoming.isRemove);
    take(out.time, base.time, incoming.time);
    take(out.mood, base.mood, incoming.mood);
    take(out.moodLevel, base.moodLevel, incoming.moodLevel);
    return out;
}

bool sameFields(const Note &a, const Note &b)
{
    return a.id == b.id && a.title == b.title && a.content == b.content && a.categoryId == b.categoryId &&
           a.weather == b.weather && a.weatherLevel == b.weatherLevel && a.location == b.location &&
           a.isRemove == b.isRemove && a.time == b.time && a.mood == b.mood && a.moodLevel == b.moodLevel;
}

} // namespace NoteMerge

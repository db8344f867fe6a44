/*
 * Merges three copies of a note: the editor's, the base the two sides are measured against, and
 * the incoming one. merge() copies the editor's note and passes title and content through
 * mergeText(), which can combine edits line by line. The other fields it handles go through
 * take(), which picks one whole value.
 */
#include "dao/note_merge.h"

#include "utils/text_merge.h"

namespace {
template<typename T>
void take(T &local, const T &base, const T &incoming)
{
    // With base 3 and local 3, an incoming 5 gives 5; a local 4 stays 4 whatever comes in.
    if (local == base)
        local = incoming;
}

// A text changed on both sides: line by line when the two changes touch different lines; the
// editor's text when they clash.
void mergeText(QString &local, const QString &base, const QString &incoming, bool typing)
{
    if (!typing && local == base) {
        local = incoming;
        return;
    }
    if (local == base || incoming == base)
        return typing ? void() : take(local, base, incoming);
    if (const auto merged = mergeLines(base, local, incoming))
        local = *merged;
}
} // namespace

namespace NoteMerge {

Note merge(const Note &local, const Note &base, const Note &incoming, int typing)
{
    Note out = local;
    // Title is 1 and Content is 2, so typing = 2 raises the flag for the content alone.
    mergeText(out.title, base.title, incoming.title, typing & Title);
    mergeText(out.content, base.content, incoming.content, typing & Content);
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
    // Compares the id and the same ten fields that merge() handles, so a stored field added to one
    // belongs in the other too.
    return a.id == b.id && a.title == b.title && a.content == b.content && a.categoryId == b.categoryId &&
           a.weather == b.weather && a.weatherLevel == b.weatherLevel && a.location == b.location &&
           a.isRemove == b.isRemove && a.time == b.time && a.mood == b.mood && a.moodLevel == b.moodLevel;
}

} // namespace NoteMerge

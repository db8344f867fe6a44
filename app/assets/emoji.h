#pragma once

#include "utils/mood_util.h"

// The mood vocabulary as the pages use it; the shared instance is AssetImages::emoji().
class Emoji {
public:
    // A fresh copy each call: callers may reorder or trim it freely.
    QList<MoodEntry> getEmojiList() const { return MoodUtil::table(); }
    QString getEmojiByMood(const QString &mood, const QString &moodLevel) const
    {
        return MoodUtil::iconFor(mood, moodLevel);
    }
};

#pragma once

#include "utils/function_info.h"

#include <QList>
#include <QString>

// One mood of the vocabulary: icon path (key), mood code (value), level (value2).
using MoodEntry = FunctionInfo2<QString, QString, QString>;

// The mood vocabulary table and its icon lookup.
class MoodUtil {
public:
    // Icon of anything the table does not know.
    static QString fallbackIcon() { return QStringLiteral("assets/images/ic_emoji_happy_low.svg"); }

    // The 13 entries in the order of the mood dialog.
    static const QList<MoodEntry> &table();

    // Exact code and level; else the last entry with that code; else fallbackIcon().
    static QString iconFor(const QString &mood, const QString &moodLevel);

    // Picture of a mood code on the statistics page (its own, level-less set).
    static QString statisticsIcon(const QString &mood);
};

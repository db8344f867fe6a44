#pragma once

#include "utils/function_info.h"

#include <QList>
#include <QString>

// One weather of the vocabulary: icon path (key), weather code (value), level (value2: 2 high,
// 1 medium, 0 low).
using WeatherEntry = FunctionInfo2<QString, int, int>;

// The weather vocabulary table and its icon lookup.
class WeatherUtil {
public:
    // Icon of any pair the table does not hold.
    static QString fallbackIcon() { return QStringLiteral("assets/images/ic_weather_sunny_low.svg"); }

    // The 11 entries in the order of the weather dialog.
    static const QList<WeatherEntry> &table();

    // Exact code and level only; otherwise fallbackIcon() (never a neighbouring level).
    static QString iconFor(int weather, int weatherLevel);
};

#pragma once

#include "utils/weather_util.h"

// The weather vocabulary as the pages use it; the shared instance is AssetImages::weather().
class Weather {
public:
    // A fresh copy each call: callers may reorder or trim it freely.
    QList<WeatherEntry> getWeatherList() const { return WeatherUtil::table(); }
    QString getWeather(int weather, int weatherLevel) const { return WeatherUtil::iconFor(weather, weatherLevel); }
};

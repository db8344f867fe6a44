/*
 * Turns a weather code and level into an icon path by scanning one fixed table that is built on
 * the first call and shared afterwards.
 */
#include "utils/weather_util.h"

namespace {
QString icon(const char *name)
{
    return QStringLiteral("assets/images/") + QLatin1String(name) + QStringLiteral(".svg");
}
} // namespace

const QList<WeatherEntry> &WeatherUtil::table()
{
    static const QList<WeatherEntry> entries = {
        {icon("ic_weather_sunny_low"), 1, 0},
        {icon("ic_weather_rain_high"), 4, 2},
        {icon("ic_weather_rain_mid"), 4, 1},
        {icon("ic_weather_rain_low"), 4, 0},
        {icon("ic_weather_snow_low"), 5, 0},
        {icon("ic_weather_snow_high"), 5, 2},
        {icon("ic_weather_windy_high"), 8, 2},
        {icon("ic_weather_windy_mid"), 8, 1},
        {icon("ic_weather_lightning_high"), 9, 2},
        {icon("ic_weather_lightning_low"), 9, 0},
        // Unknown weather borrows the sunny picture.
        {icon("ic_weather_sunny_low"), 0, 0},
    };
    return entries;
}

QString WeatherUtil::iconFor(int weather, int weatherLevel)
{
    // Both numbers must match: (4, 1) gives the ic_weather_rain_mid path, while (5, 1) has no row,
    // as code 5 is listed with levels 0 and 2 alone, and so ends at the fallback.
    for (const WeatherEntry &e : table()) {
        if (e.value == weather && e.value2 == weatherLevel)
            return e.key;
    }
    return fallbackIcon();
}

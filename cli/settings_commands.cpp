#include "settings_commands.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"

#include "dao/box/box.h"
#include "dao/deva_diru.h"

#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using KnownKeys = std::vector<std::pair<const char *, Json>>; // key and its value when absent

// The known keys first, in the store's documented order and with their defaults when absent, then
// anything else the box holds. Values come from the box as stored (records without secrets).
Json boxWithDefaults(const Box &box, const KnownKeys &known)
{
    const Json stored = box.toJson();
    Json out = Json::object();
    for (const auto &[key, fallback] : known) {
        if (stored.contains(key))
            out[key] = stored.at(key);
        else if (!fallback.is_discarded())
            out[key] = fallback;
    }
    for (const auto &item : stored.items())
        if (!out.contains(item.key()))
            out[item.key()] = item.value();
    return out;
}

Json settingsJson()
{
    DevaDiru &store = DevaDiru::instance();
    const Json absent = Json(Json::value_t::discarded); // listed only when stored
    Json j = Json::object();
    j["setting"] = boxWithDefaults(store.getSettingBox(),
                                   {{"deviceId", absent}, {"expand", 0}, {"first", true}, {"day_goal", 5000}});
    j["user"] = boxWithDefaults(store.getUserBox(), {{"user_info", nullptr}, {"webdav", absent}});
    return j;
}

int parseInt(const QString &text, const QString &what)
{
    const qint64 v = parseInteger(text, what);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw UsageError(QStringLiteral("%1 is out of range: %2").arg(what, text));
    return int(v);
}

// Checks KEY and VALUE and hands back the write.
std::function<void()> plannedWrite(const QString &key, const QString &value)
{
    if (key == QLatin1String("expand")) {
        const int expand = parseInt(value, key);
        return [expand] { DevaDiru::instance().putSettingExpand(expand); };
    }
    if (key == QLatin1String("day_goal")) {
        const int goal = parseInt(value, key);
        // The statistics page divides by the goal.
        if (goal < 1)
            throw UsageError(QStringLiteral("day_goal must be at least 1, got %1").arg(goal));
        return [goal] { DevaDiru::instance().putDayGoal(goal); };
    }
    if (key == QLatin1String("first")) {
        if (value == QLatin1String("false"))
            return [] { DevaDiru::instance().setFirst(); };
        if (value == QLatin1String("true")) // the app writes its welcome note again on next start
            return [] { DevaDiru::instance().getSettingBox().put("first", BoxValue::boolean(true)); };
        throw UsageError(QStringLiteral("first must be true or false, got '%1'").arg(value));
    }
    throw UsageError(QStringLiteral("settings set knows expand, first and day_goal, not '%1'").arg(key));
}

} // namespace

int runSettingsCommand(const CliArgs &args, CliSession &session)
{
    std::function<void()> write;
    if (!args.words.isEmpty()) {
        if (args.words.size() != 3 || args.words.at(0) != QLatin1String("set"))
            throw UsageError("settings takes nothing, or: set KEY VALUE");
        write = plannedWrite(args.words.at(1), args.words.at(2));
    }
    session.openSettings();
    if (write)
        write(); // Box writes through at once and throws when the file cannot be written
    printJsonLine(settingsJson());
    return 0;
}

/*
 * Answers `settings` and `settings set KEY VALUE`. The words are checked and turned into a typed
 * write first, then the boxes are opened in the mode the request needs, the write goes in, and
 * both boxes are read back through DevaDiru for printing. A set therefore prints the state after
 * its own change, and a wrong request throws before anything is opened.
 */
#include "settings_commands.h"

#include "cli_args.h"
#include "cli_session.h"
#include "json_out.h"

#include "dao/box/box.h"
#include "dao/deva_diru.h"
#include "dao/settings_schema.h"

#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// Kinds outside the three cases become JSON null. The accessors are dereferenced unchecked because
// the case has already settled the kind.
Json toJson(const BoxValue &value)
{
    switch (value.kind()) {
    case BoxValue::Kind::Integer:
        return *value.toInteger();
    case BoxValue::Kind::Bool:
        return *value.toBool();
    case BoxValue::Kind::Text:
        return value.toText()->toStdString();
    default:
        return nullptr;
    }
}

// Every key of the schema in its order, stored or its default (keys without one only once
// stored), then anything else the box holds. Values as stored (records without secrets).
Json settingBoxJson(const Box &box)
{
    const Json stored = box.toJson();
    Json out = Json::object();
    for (const SettingsSchema::Setting &s : SettingsSchema::all()) {
        if (stored.contains(s.name))
            out[s.name] = stored.at(s.name);
        else if (!s.fallback.isNull())
            out[s.name] = toJson(s.fallback);
    }
    // Keys already written are skipped, so the schema's keys keep their places at the front.
    for (const auto &item : stored.items())
        if (!out.contains(item.key()))
            out[item.key()] = item.value();
    return out;
}

// `user_info` comes first and is null when nothing is stored, so a reader finds the key either
// way.
Json userBoxJson(const Box &box)
{
    const Json stored = box.toJson();
    Json out = Json::object();
    out["user_info"] = stored.contains("user_info") ? stored.at("user_info") : Json(nullptr);
    for (const auto &item : stored.items())
        if (!out.contains(item.key()))
            out[item.key()] = item.value();
    return out;
}

Json settingsJson()
{
    DevaDiru &store = DevaDiru::instance();
    Json j = Json::object();
    j["setting"] = settingBoxJson(store.getSettingBox());
    j["user"] = userBoxJson(store.getUserBox());
    return j;
}

struct PlannedWrite {
    SettingsSchema::Key key;
    BoxValue value;
};

// Checks KEY and VALUE against the schema before the diary is opened.
PlannedWrite plannedWrite(const QString &key, const QString &text)
{
    const SettingsSchema::Setting *setting = SettingsSchema::find(key);
    if (!setting)
        throw UsageError(QStringLiteral("settings set knows %1, not '%2'").arg(SettingsSchema::settableNames(), key));
    if (!setting->settable)
        throw UsageError(QStringLiteral("%1 is made by the app and cannot be set").arg(key));
    // When fromText yields no value, `why` becomes the usage message.
    QString why;
    const std::optional<BoxValue> value = SettingsSchema::fromText(*setting, text, &why);
    if (!value)
        throw UsageError(why);
    return {setting->key, *value};
}

} // namespace

int runSettingsCommand(const CliArgs &args, CliSession &session)
{
    std::optional<PlannedWrite> write;
    // No words means print only. `settings set KEY` has two words and is refused; three words
    // starting with `set` go on to the schema check.
    if (!args.words.isEmpty()) {
        if (args.words.size() != 3 || args.words.at(0) != QLatin1String("set"))
            throw UsageError("settings takes nothing, or: set KEY VALUE");
        write = plannedWrite(args.words.at(1), args.words.at(2));
    }
    if (write)
        session.openSettings();
    else
        session.openSettingsToRead();
    if (write) // Box writes through at once and throws when the file cannot be written
        DevaDiru::instance().putSetting(write->key, write->value);
    printJsonLine(settingsJson());
    return 0;
}

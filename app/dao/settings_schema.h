#pragma once

#include "dao/box/box_value.h"

#include <QString>
#include <optional>
#include <span>

// The keys of the settings box ("setting"), each with its type, its value while absent and what
// it accepts. The settings store (DevaDiru), the settings page and `tavelle settings` all read
// this one table, so a key, its default and its check live in one place.
namespace SettingsSchema {

enum class Key {
    DeviceId, Expand, First, DayGoal, LaunchReport, BackupFolder, AutoSync, Language, Appearance, OnThisDay,
    // The text a new note starts with, and one per weekday (Monday first) that replaces it when set.
    NoteTemplate, NoteTemplateMon, NoteTemplateTue, NoteTemplateWed, NoteTemplateThu, NoteTemplateFri,
    NoteTemplateSat, NoteTemplateSun
};
enum class Type { Integer, Bool, Text };

struct Setting {
    Key key;
    const char *name; // the stored key
    Type type;
    // The value while the key is absent; null for a key listed only once stored.
    BoxValue fallback;
    // The range of an integer.
    qint64 min = 0;
    qint64 max = 0;
    // Why a value of the right type is refused, empty when it is accepted; may be null.
    QString (*check)(const BoxValue &value) = nullptr;
    // False for what the app makes itself (the device id): the command line does not set it.
    bool settable = true;
    const char *about = ""; // the command line's help line
};

// In the store's documented order.
std::span<const Setting> all();
const Setting &get(Key key);
// The template key of a weekday (1 Monday … 7 Sunday); 0 gives the default one.
Key noteTemplateKey(int weekday);
// Null for a name that is no key of the box.
const Setting *find(const QString &name);
// "expand, first, day_goal, launch_report, backup_folder and autoSync": the keys a user may set.
QString settableNames();

// Why `value` does not fit `setting` (type, range, check), in English; empty when it fits.
QString refusal(const Setting &setting, const BoxValue &value);
// A value written as text ("true"/"false", a decimal integer, or any text), checked; none with
// the reason in `why` when it does not fit.
std::optional<BoxValue> fromText(const Setting &setting, const QString &text, QString *why);

} // namespace SettingsSchema

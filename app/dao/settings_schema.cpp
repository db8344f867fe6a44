/*
 * Holds the settings in one static table and answers every question about them from it. Lookups by
 * key or by name scan the rows; refusal() judges a typed value by type, then range, then the row's
 * own check; fromText() parses written text and hands the result to refusal(), so both ways in
 * meet the same rules. A check returns an empty string to accept, or else a phrase that refusal()
 * puts after the setting's name. The table is built on the first call and stays unchanged, so the
 * references and pointers given out remain valid while the program runs.
 */
#include "dao/settings_schema.h"

#include <QDir>
#include <QStringList>
#include <limits>
#include <vector>

namespace SettingsSchema {
namespace {

// The limits of an int, held in 64 bits so that refusal() compares the full value before anything
// narrows it: 2147483648 is refused instead of wrapping to a negative number.
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kIntMax = std::numeric_limits<int>::max();

// The value must be one of the words listed, e.g. "system, zh or en".
template <const char *const *Words, int N>
QString oneOf(const BoxValue &value)
{
    // A value that is not a text reads as empty here. refusal() has already turned such values
    // away by type, so the fallback only keeps a direct call from dereferencing nothing.
    const QString text = value.toText().value_or(QString());
    QStringList words;
    for (int i = 0; i < N; ++i) {
        if (text == QLatin1String(Words[i]))
            return QString();
        words << QString::fromLatin1(Words[i]);
    }
    // The last word is split off to be joined by "or": for kLanguages the list keeps "system, zh"
    // and `last` is "en". N must be at least 1, as takeLast() needs a non-empty list.
    const QString last = words.takeLast();
    return QStringLiteral("must be %1 or %2").arg(words.join(QStringLiteral(", ")), last);
}
// Static storage lets these arrays serve as template arguments of oneOf. The count written in the
// table must follow the array: too small and the last words are refused, too large and the loop
// reads past the end.
constexpr const char *kLanguages[] = {"system", "zh", "en"};
constexpr const char *kAppearances[] = {"system", "light", "dark"};

// Judges the form of the path alone, so a folder that does not exist is accepted. An empty text is
// not absolute and is refused.
QString absoluteFolder(const BoxValue &value)
{
    const QString path = value.toText().value_or(QString());
    return QDir::isAbsolutePath(path) ? QString() : QStringLiteral("must be an absolute folder path");
}

// A template is a start, not a store: a size that keeps every new note's first write small.
constexpr qsizetype kTemplateMax = 20000;
// size() counts UTF-16 units, so an emoji outside the basic plane counts as two. Exactly 20000
// units pass, 20001 do not.
QString templateSize(const BoxValue &value)
{
    return value.toText().value_or(QString()).size() > kTemplateMax
               ? QStringLiteral("must be at most %1 characters").arg(kTemplateMax)
               : QString();
}

const std::vector<Setting> &table()
{
    // Each row follows the field order of Setting. The 0, 0 of the text and true/false rows is not
    // a range: refusal() reads min and max for integers alone. The row order is also the order of
    // all() and settableNames().
    static const std::vector<Setting> settings{
        {Key::DeviceId, "deviceId", Type::Text, BoxValue(), 0, 0, nullptr, false,
         "made on first use; sent with the launch report"},
        // 0 shows the narrow navigation panel, anything else the wide one.
        {Key::Expand, "expand", Type::Integer, BoxValue::integer(0), kIntMin, kIntMax, nullptr, true,
         "integer: 0 narrow navigation panel, other values wide"},
        // True until the welcome note has been written; true again writes it on the next start.
        {Key::First, "first", Type::Bool, BoxValue::boolean(true), 0, 0, nullptr, true,
         "true/false: write the welcome note on the next start"},
        // The statistics page divides by the goal.
        {Key::DayGoal, "day_goal", Type::Integer, BoxValue::integer(5000), 1, kIntMax, nullptr, true,
         "integer 1-2147483647: words a day"},
        {Key::LaunchReport, "launch_report", Type::Bool, BoxValue::boolean(true), 0, 0, nullptr, true,
         "true/false: send the anonymous launch report"},
        // Where the folder chooser of a local backup opens (Documents while absent or gone).
        {Key::BackupFolder, "backup_folder", Type::Text, BoxValue(), 0, 0, absoluteFolder, true,
         "absolute path: where the backup folder chooser opens"},
        // The app syncs with the stored WebDAV account by itself: at start, after edits, every few minutes.
        {Key::AutoSync, "autoSync", Type::Bool, BoxValue::boolean(false), 0, 0, nullptr, true,
         "true/false: sync with the WebDAV account by itself while the app is open"},
        // Read at start: a change shows after a restart.
        {Key::Language, "language", Type::Text, BoxValue::text(QStringLiteral("system")), 0, 0,
         oneOf<kLanguages, 3>, true, "system, zh or en: the app's language (system: English for an English locale)"},
        {Key::Appearance, "appearance", Type::Text, BoxValue::text(QStringLiteral("system")), 0, 0,
         oneOf<kAppearances, 3>, true, "system, light or dark: the app's colours (system follows the desktop)"},
        {Key::OnThisDay, "on_this_day", Type::Bool, BoxValue::boolean(true), 0, 0, nullptr, true,
         "true/false: show the notes of this day in earlier years"},
        // {date}, {weekday} and {time} are filled in when the note is made; absent means none.
        {Key::NoteTemplate, "note_template", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: what a new note starts with; {date}, {weekday} and {time} are filled in"},
        {Key::NoteTemplateMon, "note_template_mon", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Mondays (empty: note_template)"},
        {Key::NoteTemplateTue, "note_template_tue", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Tuesdays (empty: note_template)"},
        {Key::NoteTemplateWed, "note_template_wed", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Wednesdays (empty: note_template)"},
        {Key::NoteTemplateThu, "note_template_thu", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Thursdays (empty: note_template)"},
        {Key::NoteTemplateFri, "note_template_fri", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Fridays (empty: note_template)"},
        {Key::NoteTemplateSat, "note_template_sat", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Saturdays (empty: note_template)"},
        {Key::NoteTemplateSun, "note_template_sun", Type::Text, BoxValue(), 0, 0, templateSize, true,
         "text: the template on Sundays (empty: note_template)"},
    };
    return settings;
}

// The phrases must read well after "must be", where both refusal() and fromText() put them.
QString typeName(Type type)
{
    switch (type) {
    case Type::Integer:
        return QStringLiteral("an integer");
    case Type::Bool:
        return QStringLiteral("true or false");
    case Type::Text:
        break;
    }
    return QStringLiteral("a text");
}

bool hasType(const BoxValue &value, Type type)
{
    // The kind must match exactly, with no conversion: an integer 1 does not pass for true.
    // refusal() relies on this when it dereferences toInteger().
    switch (type) {
    case Type::Integer:
        return value.kind() == BoxValue::Kind::Integer;
    case Type::Bool:
        return value.kind() == BoxValue::Kind::Bool;
    case Type::Text:
        break;
    }
    return value.kind() == BoxValue::Kind::Text;
}

} // namespace

std::span<const Setting> all() { return table(); }

const Setting &get(Key key)
{
    for (const Setting &s : table())
        if (s.key == key)
            return s;
    // Each Key needs a row in the table. A key added to the enum alone would end here, which is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
}

Key noteTemplateKey(int weekday)
{
    // Indexed by the weekday itself, with the default template in slot 0: 3 gives NoteTemplateWed,
    // while 0, -1 and 8 give NoteTemplate. Whether the day's template holds any text is not looked
    // at here.
    static constexpr Key kWeekdays[] = {Key::NoteTemplate,    Key::NoteTemplateMon, Key::NoteTemplateTue,
                                        Key::NoteTemplateWed, Key::NoteTemplateThu, Key::NoteTemplateFri,
                                        Key::NoteTemplateSat, Key::NoteTemplateSun};
    return weekday >= 1 && weekday <= 7 ? kWeekdays[weekday] : Key::NoteTemplate;
}

const Setting *find(const QString &name)
{
    // The match is exact and case-sensitive: "expand" is found, "Expand" is not.
    for (const Setting &s : table())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

QString settableNames()
{
    QStringList names;
    for (const Setting &s : table())
        if (s.settable)
            names << QString::fromLatin1(s.name);
    // Split off so that "and" stands before the last name; this needs at least one settable row.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString refusal(const Setting &setting, const BoxValue &value)
{
    const QString name = QString::fromLatin1(setting.name);
    // The type comes first because the steps below depend on it: the range test dereferences the
    // integer, and the checks read the value as text.
    if (!hasType(value, setting.type))
        return QStringLiteral("%1 must be %2, not %3").arg(name, typeName(setting.type), value.kindName());
    if (setting.type == Type::Integer) {
        const qint64 v = *value.toInteger();
        // Both ends are allowed. For day_goal, 1 passes and 0 gives "day_goal must be between 1
        // and 2147483647, got 0".
        if (v < setting.min || v > setting.max)
            return QStringLiteral("%1 must be between %2 and %3, got %4").arg(name).arg(setting.min).arg(setting.max).arg(v);
    }
    if (setting.check) {
        if (const QString why = setting.check(value); !why.isEmpty())
            return name + QLatin1Char(' ') + why;
    }
    return QString();
}

std::optional<BoxValue> fromText(const Setting &setting, const QString &text, QString *why)
{
    const QString name = QString::fromLatin1(setting.name);
    // Stays empty when the text cannot be read as the setting's type, which selects the second
    // message below.
    std::optional<BoxValue> value;
    switch (setting.type) {
    case Type::Integer: {
        bool ok = false;
        // Decimal only; a number beyond 64 bits clears `ok` and counts as unreadable.
        const qint64 v = text.toLongLong(&ok);
        if (ok && text.trimmed() == text) // toLongLong forgives surrounding blanks
            value = BoxValue::integer(v);
        break;
    }
    case Type::Bool:
        // Only these two lower-case words are read; "True", "1" and "yes" leave the value empty.
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            value = BoxValue::boolean(text == QLatin1String("true"));
        break;
    case Type::Text:
        value = BoxValue::text(text);
        break;
    }
    // For day_goal, "abc" is reported as "must be an integer, got 'abc'", while "0" parses and
    // gets the range message from refusal(). The three arguments go in with one arg() call, so a
    // "%1" inside the user's text is left as it is.
    QString refused = value ? refusal(setting, *value)
                            : QStringLiteral("%1 must be %2, got '%3'").arg(name, typeName(setting.type), text);
    // Written on success too, where it becomes empty, so an old reason does not linger. `why` may
    // be null.
    if (why)
        *why = refused;
    return refused.isEmpty() ? value : std::nullopt;
}

} // namespace SettingsSchema

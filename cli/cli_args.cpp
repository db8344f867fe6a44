/*
 * Turns the raw arguments into a CliArgs in one pass, guided by a table that gives each command
 * its options and word counts. Options belong to a command, so ahead of it only --home, --help,
 * --version and the bare -- are accepted. Words and values stay text here; the number readers at
 * the end serve the code that interprets them. Wrong input is thrown as UsageError.
 */
#include "cli_args.h"

#include <QDateTime>
#include <QList>

namespace {

// One row of the table. Option names are written without the leading "--", and both word limits
// are inclusive and leave out the command name.
struct CommandSpec {
    QString name;
    QStringList valueOptions;
    QStringList flagOptions;
    int minWords;
    int maxWords;
    QString wordsHint; // what the words are, for the error message
};

const QList<CommandSpec> &commands()
{
    // Built on the first call and kept until the process ends, so the row pointers from
    // findCommand stay valid. A command without a row here is refused by parse as unknown.
    static const QList<CommandSpec> commandTable{
        {"add", {"title", "time", "category", "mood", "weather", "location"}, {}, 1, 1,
         "add needs exactly one CONTENT (quote it)"},
        {"edit", {"title", "time", "category", "mood", "weather", "location"}, {}, 1, 2,
         "edit needs a note ID and at most one CONTENT (quote it)"},
        // The one word is the date of --on-this-day.
        {"list", {"category", "day"}, {"trash", "on-this-day"}, 0, 1, "list takes no words but the DATE of --on-this-day"},
        {"search", {"year", "month"}, {}, 1, 1, "search needs exactly one KEYWORDS (quote it; \"\" matches all)"},
        {"trash", {}, {}, 1, 1, "trash needs exactly one note ID"},
        {"untrash", {}, {}, 1, 1, "untrash needs exactly one note ID"},
        {"purge", {}, {}, 1, 1, "purge needs exactly one note ID"},
        {"settings", {}, {}, 0, 3, "settings takes nothing, or: set KEY VALUE"},
        {"stats", {"view"}, {}, 0, 0, "stats takes no words"},
        {"backup", {}, {}, 1, 1, "backup needs exactly one DIR"},
        {"restore", {}, {}, 1, 1, "restore needs exactly one FILE (.zip or .json)"},
        {"webdav", {}, {}, 1, 3, "webdav needs login URL USER, backup, list or restore NAME"},
        {"sync", {}, {}, 0, 0, "sync takes no words"},
        {"encryption", {}, {}, 1, 1, "encryption needs on, off, status or passphrase"},
        {"import", {"format"}, {}, 1, 1, "import needs exactly one PATH (a file or folder)"},
        {"categories", {}, {}, 0, 0, "categories takes no words"},
        {"export", {"format", "category", "from", "to"}, {}, 1, 1, "export needs exactly one PATH"},
    };
    return commandTable;
}

// Matches the exact name, case included; nullptr means there is no such command.
const CommandSpec *findCommand(const QString &name)
{
    for (const CommandSpec &c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace

std::optional<QString> CliArgs::value(const QString &name) const
{
    // Looks the option up rather than testing for empty text, so --title= gives an empty string
    // while a missing --title gives nothing.
    const auto it = values.constFind(name);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

CliArgs CliArgs::parse(const QStringList &arguments)
{
    CliArgs args;
    const CommandSpec *cmd = nullptr;
    bool onlyWords = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A lone "-" is a word, and so is everything after "--": add -- -5 has the content "-5",
        // while add -5 is an unknown option.
        const bool isOption = !onlyWords && arg.startsWith(QLatin1String("-")) && arg != QLatin1String("-");
        if (!isOption) {
            if (!cmd && args.command.isEmpty()) {
                cmd = findCommand(arg);
                if (!cmd)
                    throw UsageError(QStringLiteral("unknown command '%1'").arg(arg));
                args.command = arg;
            } else {
                args.words << arg;
            }
            continue;
        }
        if (arg == QLatin1String("--")) {
            onlyWords = true;
            continue;
        }
        // The pass goes on after this, so a wrong option later in the line is still an error.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            args.help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            args.version = true;
            continue;
        }
        if (!arg.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("unknown option '%1'").arg(arg));

        QString name = arg.mid(2);
        std::optional<QString> inlineValue;
        // Only the first '=' splits: --title=a=b gives the name title and the value a=b. The value
        // is copied before the name is cut.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            inlineValue = name.mid(eq + 1);
            name.truncate(eq);
        }

        // --home is tested apart from the table because it is valid for every command and before
        // one is known.
        const bool takesValue = name == QLatin1String("home") || (cmd && cmd->valueOptions.contains(name));
        const bool isFlag = cmd && cmd->flagOptions.contains(name);
        if (!takesValue && !isFlag) {
            if (!cmd)
                throw UsageError(QStringLiteral("unknown option '--%1' before the command").arg(name));
            throw UsageError(QStringLiteral("%1 has no option '--%2'").arg(cmd->name, name));
        }
        if (isFlag) {
            if (inlineValue)
                throw UsageError(QStringLiteral("--%1 takes no value").arg(name));
            if (args.flags.contains(name))
                throw UsageError(QStringLiteral("--%1 given twice").arg(name));
            args.flags.insert(name);
            continue;
        }
        if (!inlineValue) {
            // The next argument is the value even when it starts with '-' (negative ids and times).
            if (i + 1 >= arguments.size())
                throw UsageError(QStringLiteral("--%1 needs a value").arg(name));
            // Stepping i here keeps the loop from reading the value again as a word or an option.
            inlineValue = arguments.at(++i);
        }
        if (name == QLatin1String("home")) {
            // Empty text doubles as "not given yet", which is why an empty folder is refused
            // below: it would hide a repeat.
            if (!args.home.isEmpty())
                throw UsageError(QStringLiteral("--home given twice"));
            if (inlineValue->isEmpty())
                throw UsageError(QStringLiteral("--home needs a folder"));
            args.home = *inlineValue;
            continue;
        }
        // Without this test, insert would silently replace the earlier value.
        if (args.values.contains(name))
            throw UsageError(QStringLiteral("--%1 given twice").arg(name));
        args.values.insert(name, *inlineValue);
    }

    // Returns before the checks for a command and its words, so add --help works without a
    // CONTENT.
    if (args.help || args.version)
        return args;
    if (!cmd)
        throw UsageError(QStringLiteral("missing command (see tavelle --help)"));
    // Only the overall range is checked: webdav restore without a NAME passes with 1 word, and
    // runWebDavCommand refuses it.
    if (args.words.size() < cmd->minWords || args.words.size() > cmd->maxWords)
        throw UsageError(cmd->wordsHint);
    return args;
}

qint64 parseInteger(const QString &text, const QString &what)
{
    bool ok = false;
    // Empty text, stray letters and numbers beyond 64 bits all leave ok false.
    const qint64 v = text.toLongLong(&ok);
    if (!ok || text.trimmed() != text) // toLongLong forgives surrounding blanks; an id should not
        throw UsageError(QStringLiteral("%1 must be an integer, got '%2'").arg(what, text));
    return v;
}

qint64 parseNoteTime(const QString &text, const QString &what)
{
    const qint64 ms = parseInteger(text, what);
    // Both limits are local midnights, worked out once. In UTC the first is -2208988800000, and
    // the end is 253402300800000, which is itself refused, so the last millisecond of 9999 still
    // passes.
    static const qint64 first = QDateTime(QDate(1900, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    static const qint64 end = QDateTime(QDate(10000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    if (ms < first || ms >= end)
        throw UsageError(QStringLiteral("%1 must be a time in milliseconds within the years 1900 to 9999, got %2")
                             .arg(what, text));
    return ms;
}

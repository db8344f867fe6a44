#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

// Wrong use of the command line: reported in one line on stderr with exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The command line split into its command, options and words. Every command accepts --home.
struct CliArgs {
    QString command;                // empty when only --help (or nothing) was given
    QStringList words;              // positional arguments after the command
    QHash<QString, QString> values; // options with a value, without the leading "--"
    QSet<QString> flags;            // options without a value
    QString home;                   // --home, empty for the default data folder
    bool help = false;
    bool version = false;

    // Throws UsageError for unknown commands or options, repeated options, missing values and a
    // wrong number of words.
    static CliArgs parse(const QStringList &arguments);

    std::optional<QString> value(const QString &name) const;
    bool flag(const QString &name) const { return flags.contains(name); }
};

// Strict integer reading for ids, times and settings; `what` names the argument in the error.
qint64 parseInteger(const QString &text, const QString &what);

// A note time in milliseconds since 1970, refused outside the years 1900 to 9999 (local time),
// which the diary cannot show sensibly.
qint64 parseNoteTime(const QString &text, const QString &what);

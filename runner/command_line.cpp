/*
 * Turns the app's arguments into a CommandLine value in one pass from left to right, without
 * printing or exiting itself. The first wrong argument ends the pass with an Error result. Help
 * and version do not end it, so `--help --bogus` is still an error.
 */
#include "command_line.h"

#ifndef TAVELLE_VERSION
// Must be a quoted string, because versionLine passes it to QStringLiteral.
#define TAVELLE_VERSION "0.0.0"
#endif

namespace {
// QApplication's options that take a value in the next argument.
bool qtOptionTakesValue(const QString &option)
{
    // An option missing from this list would have its value refused as an unexpected argument.
    static const QStringList withValue{
        QStringLiteral("-platform"),      QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),        QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),  QStringLiteral("-style"),              QStringLiteral("-stylesheet"),
        QStringLiteral("-display"),       QStringLiteral("-geometry"),           QStringLiteral("-title"),
        QStringLiteral("-name"),          QStringLiteral("-session"),
    };
    return withValue.contains(option);
}

// Starts from a fresh value, so a folder or action read earlier does not survive beside the error.
CommandLine failed(const QString &text)
{
    CommandLine c;
    c.action = CommandLine::Action::Error;
    c.error = text;
    return c;
}
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine c;
    bool homeSeen = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            c.action = Action::Help;
        } else if (arg == QLatin1String("--version")) {
            // Help wins over version in either order.
            if (c.action != Action::Help)
                c.action = Action::Version;
        } else if (arg == QLatin1String("--home") || arg.startsWith(QLatin1String("--home="))) {
            if (homeSeen)
                return failed(QStringLiteral("--home given twice"));
            homeSeen = true;
            if (arg == QLatin1String("--home")) {
                if (i + 1 >= arguments.size())
                    return failed(QStringLiteral("--home needs a folder"));
                // The next argument is taken as it is, even when it starts with a dash.
                c.home = arguments.at(++i);
            } else {
                // Skips the seven characters of `--home=`.
                c.home = arg.mid(7);
            }
            // Catches both `--home=` and `--home ""`, as an empty home would otherwise mean the
            // default folder.
            if (c.home.isEmpty())
                return failed(QStringLiteral("--home needs a folder"));
        } else if (arg.startsWith(QLatin1String("--"))) {
            return failed(QStringLiteral("unknown option %1").arg(arg));
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // `-style fusion` skips `fusion`, while `-style=fusion` does not match the list and
            // skips nothing. If the value is absent, the index passes the end and the loop stops.
            if (qtOptionTakesValue(arg))
                ++i;
        } else {
            // A lone `-` and an empty argument land here too.
            return failed(QStringLiteral("unexpected argument %1").arg(arg));
        }
    }
    return c;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: daylume_pc [--home DIR]\n"
        "\n"
        "Opens the Tavelle diary. Starting it again for the same diary folder brings the open\n"
        "window to the front instead of opening a second one.\n"
        "\n"
        "Options:\n"
        "  --home DIR                  the diary folder (default: $TAVELLE_HOME, else the app's data folder)\n"
        "  -h, --help                  show this help\n"
        "  --version                   print the version\n"
        "\n"
        "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are accepted as well.\n"
        "The command-line companion `tavelle` works on the same diary while the app is closed.\n");
}

QString CommandLine::versionLine() { return QStringLiteral("Tavelle %1\n").arg(QStringLiteral(TAVELLE_VERSION)); }

/*
 * Builds the help text from a fixed literal with one gap, which settingLines fills from the
 * settings schema. usage_gen calls usageText at build time and wraps the result in a raw string
 * literal, so a change here reaches the `tavelle` program through the regenerated header. The text
 * must not contain the closing mark of that raw string, a parenthesis followed by the delimiter
 * and a quote, because usage_gen then returns 1 without writing a header.
 */
#include "usage.h"

#include "dao/settings_schema.h"

namespace {
// One line per key `settings set` takes, from the settings schema.
QString settingLines()
{
    // Stays empty when the schema has no settable key; the gap then closes up and the `backup`
    // entry directly follows the `settings set` line.
    QString lines;
    // The 30 spaces bring the names under the description column of the literal below. Each name
    // is then padded to 15 characters: a name of 5 gets 10 spaces, so its description starts after
    // 45 characters. leftJustified does not cut longer names, so a name needs fewer than 15
    // characters to keep a gap before its description. Names are read as Latin-1, while
    // descriptions may hold any UTF-8 text. The lines follow the schema's order.
    for (const SettingsSchema::Setting &s : SettingsSchema::all())
        if (s.settable)
            lines += QString(30, QLatin1Char(' ')) + QString::fromLatin1(s.name).leftJustified(15)
                     + QString::fromUtf8(s.about) + QLatin1Char('\n');
    // The last line ends in a newline as well, which is why the %1 in the literal is not followed
    // by one.
    return lines;
}
} // namespace

// Holds no state and builds the string anew on each call. It needs only the schema, not an open
// diary or settings box, which lets the generator run it during the build.
QString usageText()
{
    // The compiler joins these pieces into one string, so a row without its own \n would run into
    // the next. The %1 must stay the only percent sign followed by a digit, since arg() looks for
    // such markers; percent signs inside the inserted setting lines are not looked at again. The
    // doubled backslashes in the passphrase entry print as a visible \n, and the raw string in the
    // generated header keeps them that way. Apart from the setting lines the text is written by
    // hand: a new stats view, for example, has to be added here as well as in viewNames and
    // seriesOf.
    return QStringLiteral(
        "Usage: tavelle COMMAND [--home DIR] [options] [arguments]\n"
        "\n"
        "Works on the same diary as the Tavelle app. Notes are printed one JSON object per line.\n"
        "\n"
        "Commands:\n"
        "  add [--title T] [--time MS] [--category ID] [--mood KEY] [--weather N] [--location TEXT] CONTENT\n"
        "                              write a new note and print it (mood: MOOD_HAPPY, MOOD_ANGRY,\n"
        "                              MOOD_GLOOMY, MOOD_SAD, MOOD_UNKNOWN; weather: 1 sunny, 4 rain,\n"
        "                              5 snow, 8 wind, 9 lightning, 0 unknown); CONTENT - reads it\n"
        "                              from standard input (UTF-8); MS within the years 1900-9999\n"
        "  edit ID [--title T] [--time MS] [--category ID] [--mood KEY] [--weather N] [--location TEXT] [CONTENT]\n"
        "                              change only the given fields of a note and print it (values as\n"
        "                              for add; CONTENT - reads it from standard input); a note in\n"
        "                              the trash stays there\n"
        "  list [--trash | --category ID | --day DATE | --on-this-day [DATE]]\n"
        "                              live notes newest first, the trash, one category, one day's\n"
        "                              notes, or the notes of this day (or DATE) in earlier years,\n"
        "                              newest first (DATE: YYYY-MM-DD, local time; a leap day's notes\n"
        "                              count with 28 February in common years)\n"
        "  search [--year Y --month M] KEYWORDS\n"
        "                              notes (trash included) whose title or text contains KEYWORDS\n"
        "  trash ID                    move a note to the trash and print it\n"
        "  untrash ID                  move a note out of the trash and print it\n"
        "  purge ID                    delete a note for good and print what it was\n"
        "  settings                    print the settings and the user as one JSON object\n"
        "  settings set KEY VALUE      change one of these settings:\n"
        "%1"
        "  backup DIR                  write a backup archive (yyyy-MM-dd-HH-mm-backup.zip) into DIR\n"
        "                              and print its path\n"
        "  restore FILE                replace the diary with a .zip backup or a data.json file\n"
        "                              (no question asked; a refused file changes nothing)\n"
        "  import [--format F] PATH    bring in another diary's export and print\n"
        "                              {\"imported\":N,\"skipped\":N,\"categories\":N}; F: dayone (zip),\n"
        "                              jrnl (json), rednotebook (data folder), markdown (folder or .md\n"
        "                              file, front matter optional), swashbuckler (zip); found from the\n"
        "                              content when left out. Tags become categories; an entry imported\n"
        "                              before is skipped; a refused file changes nothing\n"
        "  categories                  the categories, one JSON object per line\n"
        "  stats [--view day|week|month|year]\n"
        "                              the statistics page's numbers and chart series, the heatmap\n"
        "                              (heatmap, streak, longestStreak) and the 30 most used words of\n"
        "                              the last 30 days (words) as one JSON object\n"
        "  webdav login URL USER       check a WebDAV account and keep it (password: one line on stdin,\n"
        "                              stored in the system keyring)\n"
        "  webdav backup               upload a new backup into dayLume/ and print its server path\n"
        "  webdav list                 the backups in dayLume/, newest first (name, size, modified)\n"
        "  webdav restore NAME         replace the diary with that backup (no question asked)\n"
        "  sync                        sync the diary both ways with the stored WebDAV account and print\n"
        "                              {\"sent\":N,\"received\":N,\"conflicts\":N}\n"
        "  encryption on               encrypt backups and the sync from now on (passphrase: one line on\n"
        "                              stdin, at least 8 characters; a second line must repeat it)\n"
        "  encryption passphrase       change the passphrase: the new one on stdin, preceded by the\n"
        "                              current one (\"current\\nnew\\n\") when the keyring holds no key\n"
        "  encryption status           print {\"enabled\":B,\"keyId\":ID,\"changedAt\":ISO,\"keyInKeyring\":B}\n"
        "  encryption off              back to unencrypted backups and sync; print {\"enabled\":false}\n"
        "  export --format markdown|html|pdf|json [--category ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] PATH\n"
        "                              write the live notes, newest first, to PATH and print\n"
        "                              {\"exported\":N,\"format\":F,\"path\":P}: markdown a new folder of\n"
        "                              .md files with front matter and assets/, html one page with the\n"
        "                              pictures inside, pdf one document, json jrnl's export shape;\n"
        "                              dates are local days, both included\n"
        "\n"
        "Options:\n"
        "  --home DIR                  the diary folder (default: $TAVELLE_HOME, else the app's data folder)\n"
        "  -h, --help                  show this help\n"
        "  --version                   print the version\n"
        "  --                          the rest are arguments, even when they start with '-'\n"
        "\n"
        "Passphrases are read only from standard input, never from arguments. When the keyring holds\n"
        "no key, backup, restore, webdav and sync read the passphrase of an encrypted diary, archive\n"
        "or server as one line of standard input (and keep the key in the keyring).\n"
        "Exit codes: 0 done, 1 failed (cause on stderr), 2 wrong usage.\n"
        "Commands work while the Tavelle app has the diary open, except restore and webdav restore,\n"
        "which need the diary to themselves.\n")
        .arg(settingLines());
}

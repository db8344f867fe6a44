#include "usage.h"

QString usageText()
{
    return QStringLiteral(
        "Usage: tavelle COMMAND [--home DIR] [options] [arguments]\n"
        "\n"
        "Works on the same diary as the Tavelle app. Notes are printed one JSON object per line.\n"
        "\n"
        "Commands:\n"
        "  add [--title T] [--time MS] [--category ID] CONTENT\n"
        "                              write a new note and print it\n"
        "  list [--trash | --category ID]\n"
        "                              live notes newest first, the trash, or one category\n"
        "  search [--year Y --month M] KEYWORDS\n"
        "                              notes (trash included) whose title or text contains KEYWORDS\n"
        "  trash ID                    move a note to the trash and print it\n"
        "  purge ID                    delete a note for good and print what it was\n"
        "  settings                    print the settings and the user as one JSON object\n"
        "  settings set KEY VALUE      change expand (integer), first (true/false) or day_goal (integer)\n"
        "  backup DIR                  write a backup archive (yyyy-MM-dd-HH-mm-backup.zip) into DIR\n"
        "                              and print its path\n"
        "  restore FILE                replace the diary with a .zip backup or a data.json file\n"
        "                              (no question asked; a refused file changes nothing)\n"
        "\n"
        "Options:\n"
        "  --home DIR                  the diary folder (default: $TAVELLE_HOME, else the app's data folder)\n"
        "  -h, --help                  show this help\n"
        "  --                          the rest are arguments, even when they start with '-'\n"
        "\n"
        "Exit codes: 0 done, 1 failed (cause on stderr), 2 wrong usage.\n"
        "The command refuses to run while the Tavelle app has the diary open.\n");
}

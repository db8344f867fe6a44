#pragma once

struct CliArgs;
class CliSession;

// export --format markdown|html|pdf|json [--category ID] [--from YYYY-MM-DD] [--to YYYY-MM-DD] PATH:
// writes the live notes there (a new folder for Markdown, else a file) and prints
// {"exported":N,"format":F,"path":P}. PDF needs its writer installed first (the print module).
// Wrong options throw UsageError; a failed export throws with the cause and leaves nothing.
int runExportCommand(const CliArgs &args, CliSession &session);

#pragma once

#include <QString>

struct CliArgs;
class CliSession;

bool isNoteCommand(const QString &command);
// list and search: they only read, and need no application object unless they open the diary in full.
bool isReadingNoteCommand(const QString &command);

// add, edit, list, search, trash, untrash and purge over the note database; notes are printed as JSON lines.
// Usage faults throw UsageError before anything is opened; failures throw anything else.
int runNoteCommand(const CliArgs &args, CliSession &session);

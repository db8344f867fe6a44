#pragma once

#include <QString>

struct CliArgs;
class CliSession;

bool isBackupCommand(const QString &command);

// backup DIR: writes the archive the local card would write into DIR and prints its path.
// restore FILE: replaces the diary with a ".zip" archive or a "data.json" file, without asking.
// Failures throw with the cause; a refused archive changes nothing.
int runBackupCommand(const CliArgs &args, CliSession &session);

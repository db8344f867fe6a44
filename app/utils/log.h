#pragma once

#include <QString>

// Diagnostic lines go to standard output as plain text ("label = value"); never pass secrets.
void logLine(const QString &line);

// Sends diagnostic lines to standard error instead, for hosts whose standard output is data
// (the command line prints JSON there).
void setLogToStderr(bool toStderr);

#pragma once

#include <QString>

// Diagnostic lines go to standard output as plain text ("label = value"); never pass secrets.
void logLine(const QString &line);

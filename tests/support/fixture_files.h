#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for test fixtures.
// The file's bytes, or empty when it cannot be read.
QByteArray readFile(const QString &path);
// Writes `bytes` (creating parent folders); fails the current test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

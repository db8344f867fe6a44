#pragma once

#include "utils/app_error.h"

#include <QString>

class QSqlError;

// Why writing below `dir` fails, judged from the file system: a full disk or a folder the user
// cannot write. Fault::None when neither explains it.
Fault fileFault(const QString &dir);

// The fault behind an SQLite error (full, read-only, locked, damaged, I/O).
Fault sqlFault(const QSqlError &error);
// The same for a result code of SQLite's C API (primary or extended).
Fault sqliteFault(int code);

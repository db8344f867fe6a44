#pragma once

#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;

// The command line's note listings: one pass of a query over the table, each row written as a
// JSON line the moment it is read, its text going from SQLite's UTF-8 to stdout as is. Runs on the
// database thread. `tail` follows "FROM note" (index, WHERE, ORDER BY); `binds` are its positional
// values (qint64 or QString). Answers the number of rows written.
qint64 streamNotes(QSqlDatabase &db, const QString &tail, const QVariantList &binds);
// The same on a connection of the SQLite C API.
qint64 streamNotes(sqlite3 *handle, const QString &tail, const QVariantList &binds);
// Whether the database has the index `name` (a diary no full open has brought up to date may lack it).
bool hasIndex(sqlite3 *handle, const char *name);

#pragma once

#include <QString>

// Tells a diary that was closed cleanly from one left open by a process that died or a machine
// that lost power: a small file beside the database lives from the open to the clean close.
// Only a diary left open needs its whole file checked at the next open.
namespace OpenMarker {

QString pathFor(const QString &dbPath);

// True when the last process that had the file open did not close it cleanly: its marker is
// still there, or its write-ahead log was not folded back into the file.
bool leftOpen(const QString &dbPath);

// Made durable before the first write, so a crash after any write leaves it behind.
// Throws AppError when it cannot be written.
void set(const QString &dbPath);

// After the connection is closed; kept while a write-ahead log is left over.
void clear(const QString &dbPath);

} // namespace OpenMarker

#pragma once

#include "exchange/import/import_entry.h"

#include <QList>
#include <functional>

class QSqlDatabase;

struct ImportCounts {
    int imported = 0;
    int skipped = 0;
    int categories = 0; // created by this import
};

// Writes imported entries into the note table, on the database thread, inside a writeAround job.
namespace ImportWriter {

// The key an entry is known by across imports: its source id when it has one, else its time and
// text.
QString keyOf(const QString &format, const ImportEntry &entry);

// Writes every entry not imported before in one transaction (nothing written when anything
// fails or `checkCancel` throws): a category per first tag (an existing one of that name is used),
// each note with a fresh id, and the key in table import_source. An entry is skipped when its key
// names a note still in the table, or a note of the same time and text is there. Answers the ids
// written (and, in `writtenEntries`, their places in `entries`).
QList<qint64> write(QSqlDatabase &db, const QString &format, const QList<ImportEntry> &entries, ImportCounts &counts,
                    const std::function<void()> &checkCancel, const std::function<void(qint64, qint64)> &progress,
                    QList<qsizetype> *writtenEntries = nullptr);

} // namespace ImportWriter

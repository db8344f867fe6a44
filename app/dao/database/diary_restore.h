#pragma once

#include "model/category.h"
#include "model/note.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <optional>

class DbWorker;
class QSqlDatabase;

// The tables a restore replaces; an absent table keeps its rows.
struct DiaryTables {
    std::optional<QList<Note>> notes;
    std::optional<QList<Category>> categories;
};

// What the restore runs around its transaction, on the database thread.
struct DiaryRestoreSteps {
    // After a table's rows are in ("note", "category"); throws to roll everything back.
    std::function<void(const char *table)> afterTable;
    // Last thing before COMMIT; throws to roll everything back (a late cancel, for one).
    std::function<void()> beforeCommit;
    // Inside the transaction after beforeCommit: leaves a mark in the file that tells, after a
    // crash at any later moment, whether the COMMIT happened. The commit is then synced to disk
    // before afterCommit runs, so files changed after it never outlive a lost commit.
    std::function<void(QSqlDatabase &db)> markCommit;
    // Inside the transaction that puts the previous rows back: takes that mark away again.
    std::function<void(QSqlDatabase &db)> unmarkCommit;
    // Right after COMMIT (the picture swap). When it throws, the previous rows of the replaced
    // tables are put back, so the diary is as it was, and the error is passed on.
    std::function<void()> afterCommit;
};

// Replaces both tables in one transaction: every row of a given table is deleted and the records
// inserted with their ids, in list order. Any failure leaves the tables exactly as they were.
QFuture<void> restoreDiary(DbWorker &worker, DiaryTables tables, DiaryRestoreSteps steps);

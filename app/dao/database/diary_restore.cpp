/*
 * Replaces the rows of the note table, the category table or both with given records, as one job
 * on the database thread. The job copies the old rows to temp tables, deletes and refills the
 * tables, and commits, with the caller's steps run at set points in between. Until the commit, an
 * error is answered by a rollback. After it a rollback can no longer help, so an error from the
 * caller's last step makes a second transaction refill the tables from the copies. The error then
 * reaches the caller through the returned future.
 */
#include "dao/database/diary_restore.h"

#include "dao/database/db_worker.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

const QString kInsertNote = QStringLiteral(
    "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
    "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertCategory = QStringLiteral(
    "INSERT INTO category (id, categoryName, categoryCover, categoryDesc, noteCount, bgColor, isDefault, isLock, "
    "time, parentCategoryId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

void exec(QSqlQuery &q, const QString &sql, const char *what) { DbWorker::check(q.exec(sql), q, what); }

// Runs inside the caller's transaction and opens none itself: a throw halfway leaves the table
// emptied or partly filled until the caller rolls back.
void insertNotes(QSqlDatabase &db, const QList<Note> &notes)
{
    QSqlQuery q(db);
    exec(q, QStringLiteral("DELETE FROM note"), "restore notes");
    DbWorker::check(q.prepare(kInsertNote), q, "restore notes");
    for (const Note &n : notes) {
        // Positions count from 0 and must follow the column order of kInsertNote: id binds at 0,
        // contentType at 11. A column added there needs its value at the same place in this list.
        int i = 0;
        for (const QVariant &v : {QVariant(n.id), QVariant(n.title), QVariant(n.content), QVariant(n.categoryId),
                                  QVariant(n.weather), QVariant(n.weatherLevel), QVariant(n.location),
                                  QVariant(n.isRemove), QVariant(n.time), QVariant(n.mood), QVariant(n.moodLevel),
                                  QVariant(n.contentType)})
            q.bindValue(i++, v);
        DbWorker::check(q.exec(), q, "restore notes");
    }
}

void insertCategories(QSqlDatabase &db, const QList<Category> &categories)
{
    QSqlQuery q(db);
    exec(q, QStringLiteral("DELETE FROM category"), "restore categories");
    DbWorker::check(q.prepare(kInsertCategory), q, "restore categories");
    for (const Category &c : categories) {
        int i = 0;
        for (const QVariant &v : {QVariant(c.id), QVariant(c.categoryName), QVariant(c.categoryCover),
                                  QVariant(c.categoryDesc), QVariant(c.noteCount), QVariant(c.bgColor),
                                  QVariant(c.isDefault), QVariant(c.isLock), QVariant(c.time),
                                  QVariant(c.parentCategoryId)})
            q.bindValue(i++, v);
        DbWorker::check(q.exec(), q, "restore categories");
    }
}

// The previous rows, every column, kept on this connection until the restore is over.
void snapshot(QSqlDatabase &db, const QStringList &tables)
{
    // Must run before the deletes. Table names cannot be bound as values, so they are put into the
    // text: "note" gives restore_old_note, copied from main.note. SELECT * keeps the column order,
    // which putBack relies on when it copies the rows back.
    QSqlQuery q(db);
    for (const QString &t : tables) {
        exec(q, QStringLiteral("DROP TABLE IF EXISTS temp.restore_old_%1").arg(t), "restore snapshot");
        exec(q, QStringLiteral("CREATE TEMP TABLE restore_old_%1 AS SELECT * FROM main.%1").arg(t), "restore snapshot");
    }
}

// Ignores errors, unlike exec() above, so that a call from a catch block never replaces the error
// being reported. A copy left behind is dropped by the next snapshot of that table.
void dropSnapshot(QSqlDatabase &db, const QStringList &tables)
{
    QSqlQuery q(db);
    for (const QString &t : tables)
        q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.restore_old_%1").arg(t));
}

void putBack(QSqlDatabase &db, const QStringList &tables, const std::function<void(QSqlDatabase &)> &unmark)
{
    if (!db.transaction())
        throw AppError(QStringLiteral("restore: cannot begin the undo transaction"));
    try {
        QSqlQuery q(db);
        for (const QString &t : tables) {
            exec(q, QStringLiteral("DELETE FROM main.%1").arg(t), "restore undo");
            exec(q, QStringLiteral("INSERT INTO main.%1 SELECT * FROM temp.restore_old_%1").arg(t), "restore undo");
        }
        // In the same transaction as the old rows, so the mark and the rows change together or not
        // at all.
        if (unmark)
            unmark(db);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw AppError(QStringLiteral("restore: the undo could not be committed"));
}

// A diary that syncs joins afresh after a restore: rows the restore took away are not deletions to
// send to other machines.
void markRestoredForSync(QSqlDatabase &db)
{
    QSqlQuery q(db);
    exec(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_meta'"), "restore sync");
    // Without a sync_meta table the INSERT below would fail and undo the whole restore.
    if (!q.next())
        return;
    q.finish();
    exec(q, QStringLiteral("INSERT OR REPLACE INTO sync_meta (key, value) VALUES ('restored', '1')"), "restore sync");
}

} // namespace

QFuture<void> restoreDiary(DbWorker &worker, DiaryTables tables, DiaryRestoreSteps steps)
{
    return worker.run([&worker, tables = std::move(tables), steps = std::move(steps)](QSqlDatabase &db) {
        // Holds just the tables being replaced, so the snapshot and the undo leave an absent one
        // alone.
        QStringList names;
        if (tables.notes) {
            names << QStringLiteral("note");
            // Whatever the outcome, copies held in memory read the table again.
            worker.tablesReplaced();
        }
        if (tables.categories)
            names << QStringLiteral("category");

        if (!db.transaction())
            throw AppError(QStringLiteral("restore: cannot begin a transaction"));
        try {
            snapshot(db, names);
            if (tables.notes) {
                insertNotes(db, *tables.notes);
                if (steps.afterTable)
                    steps.afterTable("note");
            }
            if (tables.categories) {
                insertCategories(db, *tables.categories);
                if (steps.afterTable)
                    steps.afterTable("category");
            }
            markRestoredForSync(db);
            if (steps.beforeCommit)
                steps.beforeCommit();
            if (steps.markCommit)
                steps.markCommit(db);
            if (!db.commit())
                throw AppError(QStringLiteral("restore: commit failed"));
        } catch (...) {
            // Also reached when the commit itself fails.
            db.rollback();
            dropSnapshot(db, names);
            throw;
        }

        if (steps.markCommit) {
            // Best effort: a failed sync still leaves a committed, consistent file.
            QSqlQuery q(db);
            // Placed after the commit because SQLite refuses a checkpoint inside an open write
            // transaction.
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
        }
        try {
            if (steps.afterCommit)
                steps.afterCommit();
        } catch (...) {
            // Kept now, since in the inner catch the current exception is the one from putBack.
            const std::exception_ptr cause = std::current_exception();
            try {
                putBack(db, names, steps.unmarkCommit);
            } catch (...) {
                dropSnapshot(db, names);
                // Both texts go into one arg() call, so a "%2" inside the first message is not
                // taken for a placeholder.
                throw AppError(QStringLiteral("%1; and the previous rows could not be put back: %2")
                                   .arg(errorText(cause), errorText(std::current_exception())));
            }
            dropSnapshot(db, names);
            std::rethrow_exception(cause);
        }
        dropSnapshot(db, names);
    });
}

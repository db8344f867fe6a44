/*
 * Writes a batch of notes as one job on the database worker: the job begins a transaction, runs
 * one prepared INSERT per note and commits, while the caller waits.
 */
#include "diary_writer.h"

#include "dao/database/db_worker.h"

#include <QSqlQuery>

namespace {
// The columns the app writes (the `music` column stays NULL, as in the app).
const QString kInsert = QStringLiteral(
    "INSERT INTO note (id, title, content, categoryId, weather, weatherLevel, location, isRemove, time, mood, "
    "moodLevel, contentType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
} // namespace

void writeDiary(DbWorker &worker, const std::vector<Note> &notes)
{
    // The job captures the notes by reference, which holds only because waitForFinished() below
    // keeps the caller, and so the vector, in place until the job ends.
    worker
        .run([&notes](QSqlDatabase &db) {
            if (!db.transaction())
                throw AppError(QStringLiteral("write diary: cannot begin a transaction"));
            try {
                QSqlQuery q(db);
                DbWorker::check(q.prepare(kInsert), q, "write diary");
                for (const Note &n : notes) {
                    // Positions are zero-based and follow the column list in kInsert; a column
                    // added or moved there must be changed here too.
                    q.bindValue(0, n.id);
                    q.bindValue(1, n.title);
                    q.bindValue(2, n.content);
                    q.bindValue(3, n.categoryId);
                    q.bindValue(4, n.weather);
                    q.bindValue(5, n.weatherLevel);
                    q.bindValue(6, n.location);
                    q.bindValue(7, n.isRemove);
                    q.bindValue(8, n.time);
                    q.bindValue(9, n.mood);
                    q.bindValue(10, n.moodLevel);
                    q.bindValue(11, n.contentType);
                    DbWorker::check(q.exec(), q, "write diary");
                }
            } catch (...) {
                // The query has already gone out of scope here, so its statement is released
                // before the rollback.
                db.rollback();
                throw;
            }
            if (!db.commit())
                throw AppError(QStringLiteral("write diary: commit failed"));
        })
        .waitForFinished();
}

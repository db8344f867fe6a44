/*
 * Runs the category table's SQL as jobs on the database worker. Each job captures its arguments by
 * value, because it may run after the caller has returned. Statements use positional placeholders
 * filled by bindRow(), and DbWorker::check() turns a failed step into an exception that ends the
 * job.
 */
#include "dao/database/category_repository_impl.h"

#include "dao/database/db_worker.h"

#include <QSqlQuery>

namespace {

const QString kInsert = QStringLiteral(
    "INSERT INTO category (id, categoryName, categoryCover, categoryDesc, noteCount, bgColor, isDefault, isLock, "
    "time, parentCategoryId) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// Ten placeholders set the columns and an eleventh picks the row. OR FAIL stops at a constraint
// violation without undoing rows this statement already changed.
const QString kUpdate = QStringLiteral(
    "UPDATE OR FAIL category SET id = ?, categoryName = ?, categoryCover = ?, categoryDesc = ?, noteCount = ?, "
    "bgColor = ?, isDefault = ?, isLock = ?, time = ?, parentCategoryId = ? WHERE id = ?");

// The order must match the column lists of both kInsert and kUpdate; a new column has to be added
// in all three and in all().
void bindRow(QSqlQuery &q, const Category &c)
{
    q.addBindValue(c.id);
    q.addBindValue(c.categoryName);
    q.addBindValue(c.categoryCover);
    q.addBindValue(c.categoryDesc);
    q.addBindValue(c.noteCount);
    q.addBindValue(c.bgColor);
    q.addBindValue(c.isDefault);
    q.addBindValue(c.isLock);
    q.addBindValue(c.time);
    q.addBindValue(c.parentCategoryId);
}

// Expects `q` to be prepared with kInsert. Executing resets the bind position, so restore() can
// reuse one query for many rows.
void insertRow(QSqlQuery &q, const Category &c)
{
    bindRow(q, c);
    DbWorker::check(q.exec(), q, "insert category");
}

} // namespace

QFuture<void> CategoryRepositoryImpl::insert(const Category &category)
{
    return m_worker.run([category](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.prepare(kInsert), q, "insert category");
        insertRow(q, category);
    });
}

QFuture<void> CategoryRepositoryImpl::update(const Category &category)
{
    return m_worker.run([category](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.prepare(kUpdate), q, "update category");
        bindRow(q, category);
        // Bound last, for the WHERE clause. An id that is not in the table changes no row and is
        // not reported as an error.
        q.addBindValue(category.id);
        DbWorker::check(q.exec(), q, "update category");
    });
}

QFuture<int> CategoryRepositoryImpl::remove(qint64 id)
{
    return m_worker.run([id](QSqlDatabase &db) {
        QSqlQuery q(db);
        DbWorker::check(q.prepare(QStringLiteral("DELETE FROM category WHERE id = ?")), q, "delete category");
        q.addBindValue(id);
        DbWorker::check(q.exec(), q, "delete category");
        // 0 when no category has this id.
        return q.numRowsAffected();
    });
}

QFuture<QList<Category>> CategoryRepositoryImpl::all()
{
    return m_worker.run([](QSqlDatabase &db) {
        QSqlQuery q(db);
        // Must be set before exec(); it spares the driver from caching rows already passed.
        q.setForwardOnly(true);
        DbWorker::check(q.exec(QStringLiteral("SELECT id, categoryName, categoryCover, categoryDesc, noteCount, "
                                              "bgColor, isDefault, isLock, time, parentCategoryId FROM category")),
                        q, "read categories");
        QList<Category> list;
        // The value indexes follow the SELECT list. Without ORDER BY the row order is not
        // guaranteed, so callers sort for themselves.
        while (q.next())
            list.append(Category::from(q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString(), q.value(4).toInt(), q.value(5).toLongLong(),
                                       q.value(6).toInt(), q.value(7).toInt(), q.value(8).toLongLong(),
                                       q.value(9).toLongLong()));
        return list;
    });
}

QFuture<void> CategoryRepositoryImpl::restore(const QList<Category> &categories)
{
    return m_worker.run([categories](QSqlDatabase &db) {
        if (!db.transaction())
            throw AppError(QStringLiteral("restore categories: cannot begin a transaction"));
        // The query lives inside the try block, so it is gone before the rollback or commit. If
        // one insert fails, the rollback brings back the deleted rows; an empty list leaves the
        // table empty.
        try {
            QSqlQuery q(db);
            DbWorker::check(q.exec(QStringLiteral("DELETE FROM category")), q, "restore categories");
            DbWorker::check(q.prepare(kInsert), q, "restore categories");
            for (const Category &c : categories)
                insertRow(q, c);
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throw AppError(QStringLiteral("restore categories: commit failed"));
    });
}

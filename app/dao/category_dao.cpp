/*
 * Logs category operations and passes them to the repository, returning its futures. Changes are
 * logged before they run, so a log line does not prove success.
 */
#include "dao/category_dao.h"

#include "utils/log.h"

#include <QStringList>
#include <algorithm>

QFuture<void> CategoryDao::insert(const Category &category)
{
    qCDebug(lcDao).noquote() << QStringLiteral("insert = ") + category.toString();
    return m_repository.insert(category);
}

QFuture<void> CategoryDao::update(const Category &category)
{
    qCDebug(lcDao).noquote() << QStringLiteral("update = ") + category.toString();
    return m_repository.update(category);
}

QFuture<int> CategoryDao::remove(qint64 id)
{
    qCDebug(lcDao).noquote() << QStringLiteral("delete = %1").arg(id);
    return m_repository.remove(id);
}

QFuture<void> CategoryDao::restore(const QList<Category> &categories) { return m_repository.restore(categories); }

QFuture<QList<Category>> CategoryDao::getByTimeDesc()
{
    // Runs once the rows have arrived; if reading failed, this step is skipped and the error
    // passes on to the returned future.
    return m_repository.all().then([](QList<Category> list) {
        QStringList text;
        for (const Category &c : list)
            text << c.toString();
        qCDebug(lcDao).noquote() << QStringLiteral("all = [") + text.join(QStringLiteral(", ")) + QStringLiteral("]");
        // The log above shows the repository's order. Categories with equal times keep that order
        // here.
        std::stable_sort(list.begin(), list.end(), [](const Category &a, const Category &b) { return a.time > b.time; });
        return list;
    });
}

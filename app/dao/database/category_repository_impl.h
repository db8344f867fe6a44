/*
 * Declares the category repository, whose methods queue SQL on a shared worker and answer with
 * futures.
 */
#pragma once

#include "dao/database/base_repository.h"
#include "model/category.h"

class DbWorker;

using CategoryRepository = BaseRepository<Category, void>;

// SQL over table `category`.
class CategoryRepositoryImpl : public CategoryRepository {
public:
    explicit CategoryRepositoryImpl(DbWorker &worker) : m_worker(worker) {}
    QFuture<void> insert(const Category &category) override;
    QFuture<void> update(const Category &category) override;
    QFuture<int> remove(qint64 id) override;
    QFuture<QList<Category>> all() override;
    QFuture<void> restore(const QList<Category> &categories) override;

private:
    // Not owned: the worker must outlive this object. The jobs do not refer back to the
    // repository.
    DbWorker &m_worker;
};

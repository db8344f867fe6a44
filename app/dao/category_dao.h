#pragma once

#include "dao/database/category_repository_impl.h"

// Category reads and writes, with their log lines.
class CategoryDao {
public:
    explicit CategoryDao(CategoryRepositoryImpl &repository) : m_repository(repository) {}

    QFuture<void> insert(const Category &category);
    QFuture<void> update(const Category &category);
    QFuture<int> remove(qint64 id);
    // All categories, newest `time` first.
    QFuture<QList<Category>> getByTimeDesc();
    QFuture<void> restore(const QList<Category> &categories);

private:
    CategoryRepositoryImpl &m_repository;
};

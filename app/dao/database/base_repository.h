#pragma once

#include <QFuture>
#include <QList>

// The operations every table repository offers.
template<typename T, typename InsertResult>
class BaseRepository {
public:
    virtual ~BaseRepository() = default;
    virtual QFuture<InsertResult> insert(const T &item) = 0;
    virtual QFuture<void> update(const T &item) = 0;
    virtual QFuture<int> remove(qint64 id) = 0;
    virtual QFuture<QList<T>> all() = 0;
    // Replaces the whole table with `items` in one transaction.
    virtual QFuture<void> restore(const QList<T> &items) = 0;
};

#pragma once

#include "model/category.h"

#include <QAbstractListModel>
#include <QList>

// The category page's own copy of the categories, newest first. The page changes it in place
// next to each database write, so the grid never reloads after a change.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        NameRole = Qt::UserRole + 1, // QString
        DescRole,                    // QString
        CoverRole,                   // QString, empty for the built-in cover
        IdRole,                      // qint64
    };

    explicit CategoryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QList<Category> &categories() const { return m_categories; }
    // The category at `row`; a blank one (id 0) outside the list.
    Category at(int row) const;
    // The position of the category `id`, or -1.
    int rowOfId(qint64 id) const;

    void replaceAll(const QList<Category> &categories);
    void insertAt(int row, const Category &category);
    void append(const Category &category) { insertAt(int(m_categories.size()), category); }
    void removeAt(int row);
    // Replaces the entry of the same id (its card repaints); false when there is none.
    bool replace(const Category &category);

private:
    QList<Category> m_categories;
};

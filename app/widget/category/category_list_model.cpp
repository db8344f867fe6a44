/*
 * Keeps the categories in a flat list, serves them to views by role, and tells the views of each
 * change so that they stay in step with the list. Callers that hold an id across a delay look its
 * row up again with rowOfId, since rows shift as entries come and go.
 */
#include "widget/category/category_list_model.h"

CategoryListModel::CategoryListModel(QObject *parent) : QAbstractListModel(parent) {}

int CategoryListModel::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size())
        return {};
    const Category &c = m_categories[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return c.categoryName;
    case DescRole:
        return c.categoryDesc;
    case CoverRole:
        return c.categoryCover;
    case IdRole:
        return c.id;
    default:
        return {};
    }
}

Category CategoryListModel::at(int row) const
{
    return row >= 0 && row < m_categories.size() ? m_categories[row] : Category(Category::Blank{});
}

int CategoryListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].id == id)
            return i;
    return -1;
}

void CategoryListModel::replaceAll(const QList<Category> &categories)
{
    beginResetModel();
    m_categories = categories;
    endResetModel();
}

void CategoryListModel::insertAt(int row, const Category &category)
{
    // Clamped before the announcement, which must name the row really used: with 3 entries, row 9
    // becomes 3 and appends.
    row = qBound(0, row, int(m_categories.size()));
    beginInsertRows({}, row, row);
    m_categories.insert(row, category);
    endInsertRows();
}

void CategoryListModel::removeAt(int row)
{
    // The -1 from rowOfId may be passed straight in and changes nothing.
    if (row < 0 || row >= m_categories.size())
        return;
    beginRemoveRows({}, row, row);
    m_categories.removeAt(row);
    endRemoveRows();
}

bool CategoryListModel::replace(const Category &category)
{
    const int row = rowOfId(category.id);
    if (row < 0)
        return false;
    m_categories[row] = category;
    // The row keeps its place, so views need only redraw it, not lay out again.
    emit dataChanged(index(row), index(row));
    return true;
}

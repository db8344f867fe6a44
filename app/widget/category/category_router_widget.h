#pragma once

#include "model/category.h"

#include <QPointer>
#include <QWidget>

class CategoryNotesPage;
class CategoryWidget;
class QVBoxLayout;

// The category page as the home page sees it: the category grid, or the notes of the category
// opened from it, with a way back to the grid.
class CategoryRouterWidget : public QWidget {
    Q_OBJECT
public:
    explicit CategoryRouterWidget(QWidget *parent = nullptr);

    QWidget *shownChild() const { return m_shown; }
    // The grid while it is shown, else null.
    CategoryWidget *grid() const;
    // The opened category's notes while they are shown, else null.
    CategoryNotesPage *notesPage() const;
    const Category &selectedCategory() const { return m_selected; }

    // Shows the notes of the selected category in a timeline of list type 400.
    void jumpToNoteList();
    // Shows the grid again; it reads the categories anew.
    void backToGrid();
    // The page is shown again: the grid, with the categories read anew.
    void showGridAnew();

signals:
    // After each change of the shown child.
    void shownChildChanged(QWidget *child);

private:
    CategoryWidget *makeGrid();
    void showChild(QWidget *child);

    Category m_selected;
    QPointer<QWidget> m_shown;
    QVBoxLayout *m_layout = nullptr;
};

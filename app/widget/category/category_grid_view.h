#pragma once

#include <QAbstractItemView>

// The category cards in a fixed grid. Cards are 264 high and at most 154 wide; there are as many
// columns as the width holds 175 (card plus the gap of 21), rounded up, and the columns share
// the width; rows are 30 apart. The delegate paints each card into its rectangle.
class CategoryGridView : public QAbstractItemView {
    Q_OBJECT
public:
    static constexpr int kCardMaxWidth = 154;
    static constexpr int kCardHeight = 264;
    static constexpr int kColumnGap = 21;
    static constexpr int kRowGap = 30;

    static int columnsFor(int width);
    // Width of each card when the grid is `width` wide.
    static int cardWidthFor(int width);

    explicit CategoryGridView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    int columns() const { return columnsFor(viewport()->width()); }
    int cardWidth() const { return cardWidthFor(viewport()->width()); }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Where the card of `row` lies in the unscrolled content.
    QRect cardRect(int row) const;
    int contentHeight() const;
    void relayout();
};

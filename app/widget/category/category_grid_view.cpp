/*
 * Lays the model's rows out as cards, left to right and then downwards, by arithmetic on the row
 * number alone. The viewport's width fixes the column count, cardRect places a card in the
 * unscrolled content, and visualRect shifts it by the scroll offset; painting, hit testing and
 * scrolling go through visualRect and so agree. No positions are stored, so a change of rows needs
 * only a new scroll range and a repaint.
 */
#include "widget/category/category_grid_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

// Adding step - 1 before dividing rounds up: a width of 700 gives 4 columns, 701 gives 5. Even a
// width of 0 gives one, so callers can divide by the result.
int CategoryGridView::columnsFor(int width)
{
    const int step = kCardMaxWidth + kColumnGap;
    return qMax(1, (width + step - 1) / step);
}

int CategoryGridView::cardWidthFor(int width)
{
    const int columns = columnsFor(width);
    // Each column's share of the width includes one gap; the last column's gap lies outside.
    const int share = (width + kColumnGap) / columns;
    // At 701 wide, 722 / 5 gives a share of 144 and a card of 123; at 700, 721 / 4 gives 180 and
    // the card stops at 154. The lower bound keeps the rectangle valid when the viewport has no
    // width.
    return qBound(1, share - kColumnGap, kCardMaxWidth);
}

CategoryGridView::CategoryGridView(QWidget *parent) : QAbstractItemView(parent)
{
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // verticalOffset takes the bar's value as pixels, so the scroll unit has to be pixels too.
    setVerticalScrollMode(ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hovering over a card.
    viewport()->setMouseTracking(true);
}

void CategoryGridView::setModel(QAbstractItemModel *model)
{
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // Categories are few: any change lays the whole grid out again.
    connect(model, &QAbstractItemModel::rowsInserted, this, &CategoryGridView::relayout);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CategoryGridView::relayout);
    connect(model, &QAbstractItemModel::modelReset, this, &CategoryGridView::relayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CategoryGridView::relayout);
    // The signals report later changes only; rows already in the model are laid out here.
    relayout();
}

void CategoryGridView::relayout()
{
    updateGeometries();
    viewport()->update();
}

QRect CategoryGridView::cardRect(int row) const
{
    const int width = viewport()->width();
    const int columns = columnsFor(width);
    const qreal share = qreal(width + kColumnGap) / columns;
    const int column = row % columns;
    const int line = row / columns;
    return {int(column * share), line * (kCardHeight + kRowGap), cardWidthFor(width), kCardHeight};
}

int CategoryGridView::contentHeight() const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    if (count == 0)
        return 0;
    // Rounds up so that a part-filled line counts: 11 cards in 5 columns take 3 lines, 882 high.
    const int lines = (count + columns() - 1) / columns();
    // A row gap below the last line too, so it does not touch the window's edge.
    return lines * (kCardHeight + kRowGap);
}

QRect CategoryGridView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    return cardRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex CategoryGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const int count = model()->rowCount(rootIndex());
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        // A point in a gap lies in no card's rectangle, so it ends as an invalid index.
        if (visualRect(index).contains(point))
            return index;
    }
    return {};
}

void CategoryGridView::scrollTo(const QModelIndex &index, ScrollHint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    QScrollBar *bar = verticalScrollBar();
    // The hint is ignored: the view moves just far enough to show the card. A negative top is the
    // distance to scroll back.
    if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
    else if (rect.bottom() > viewport()->height())
        bar->setValue(bar->value() + rect.bottom() - viewport()->height());
}

QModelIndex CategoryGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    if (!model())
        return {};
    const int count = model()->rowCount(rootIndex());
    if (count == 0)
        return {};
    int row = currentIndex().isValid() ? currentIndex().row() : 0;
    switch (cursorAction) {
    case MoveLeft: case MovePrevious: row -= 1; break;
    case MoveRight: case MoveNext: row += 1; break;
    case MoveUp: row -= columns(); break;
    case MoveDown: row += columns(); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    default: break;
    }
    // Moves past either end stop at the first or last card: with 11 cards in 5 columns, down from
    // row 8 asks for 13 and gets 10.
    return model()->index(qBound(0, row, count - 1), 0, rootIndex());
}

int CategoryGridView::verticalOffset() const { return verticalScrollBar()->value(); }

void CategoryGridView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Setting the range also pulls the current value back inside it, so the view does not stay
    // scrolled past content that has shrunk.
    bar->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void CategoryGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void CategoryGridView::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    const int count = model()->rowCount(rootIndex());
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        if (!option.rect.intersects(event->rect()))
            continue;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void CategoryGridView::mouseMoveEvent(QMouseEvent *event)
{
    viewport()->setCursor(indexAt(event->position().toPoint()).isValid() ? Qt::PointingHandCursor
                                                                          : Qt::ArrowCursor);
    QAbstractItemView::mouseMoveEvent(event);
}

/*
 * Lays items out from left to right and starts a new line when the next one does not fit.
 * Measuring and placing share arrange(), so the height reported for a width agrees with the later
 * placement in a rectangle that wide.
 */
#include "widget/about/flow_row.h"

#include <QWidget>

FlowRow::FlowRow(QWidget *parent, int hGap, int vGap) : QLayout(parent), m_hGap(hGap), m_vGap(vGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // Deletes the layout items only; the widgets they wrap belong to their parent widget. takeAt()
    // answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowRow::minimumSize() const
{
    QSize size;
    // Wide enough for the widest item alone, as all the others can wrap.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize FlowRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        // The gap is added from the second item on: widths 40 and 50 with a gap of 30 make 120.
        width += item->sizeHint().width() + (width ? m_hGap : 0);
        height = qMax(height, item->sizeHint().height());
    }
    return {width, height};
}

void FlowRow::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    int lines = m_items.isEmpty() ? 0 : 1;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // The first item of a line stays even if it is too wide, or it would wrap forever onto
        // empty lines. QRect::right() is x + width - 1, hence the + 1: in a width of 100 with a
        // gap of 30, a 40 wide item followed by one of 30 ends exactly at 100 and still fits.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_vGap;
            lineHeight = 0;
            ++lines;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_hGap;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // A mere measurement for some other width must not change the count of the lines on screen.
    if (apply)
        m_lines = lines;
    return y + lineHeight - rect.y();
}

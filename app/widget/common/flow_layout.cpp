/*
 * Places items from left to right and starts a new line when the next one would not fit. One
 * routine, arrange(), serves both the height query and the real placement, so the two can't
 * disagree. The layout owns its items and deletes them at the end, while the widgets belong to
 * their parent.
 */
#include "widget/common/flow_layout.h"

#include <QWidget>
#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hGap, int vGap) : QLayout(parent), m_hGap(hGap), m_vGap(vGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // QLayout doesn't delete the items of a subclass, so they have to be taken out and freed here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// Asks isHidden() and not isVisible(), because children of a window that isn't shown yet are not
// visible but still need their place.
bool FlowLayout::takesPlace(const QLayoutItem *item) const { return !(item->widget() && item->widget()->isHidden()); }

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (!takesPlace(item))
            continue;
        // The gap is added from the second item on, so three items of width 20 with a gap of 5
        // give 70.
        width += item->sizeHint().width() + (width ? m_hGap : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width, height) + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    int lines = 0;
    for (QLayoutItem *item : m_items) {
        if (!takesPlace(item))
            continue;
        const QSize hint = item->sizeHint();
        if (lines == 0) {
            // Tracked apart from x, so that an empty layout reports 0 lines and not 1.
            lines = 1; // the first item that takes place opens the first line
        } else if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_vGap;
            lineHeight = 0;
            ++lines;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_hGap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // A mere height query must not change what lineCount() reports about the current geometry.
    if (apply)
        m_lines = lines;
    // The gap after the last line isn't counted; the top margin is, because y started below it.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

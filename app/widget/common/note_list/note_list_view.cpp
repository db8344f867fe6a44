#include "widget/common/note_list/note_list_view.h"

#include "utils/log.h"

#include <QTimer>

void NoteListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    if (roles.isEmpty())
        QListView::dataChanged(topLeft, bottomRight, roles);
    else
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles); // repaint only, the layout stands
}

void NoteListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (m_cardsShown || !model())
        return;
    // The first paint that drew cards: how soon a start shows notes is measured by this line.
    const QRect area = viewport()->rect();
    int shown = 0;
    // The first paint comes at the top of the list (no scroll yet); cards are counted from there.
    for (int row = 0; row < model()->rowCount(rootIndex()); ++row) {
        const QRect card = visualRect(model()->index(row, 0, rootIndex()));
        if (!card.isValid() || card.top() > area.bottom())
            break;
        if (card.intersects(area))
            ++shown;
    }
    if (shown == 0)
        return;
    m_cardsShown = true;
    // Queued: the frame reaches the screen before the line is written.
    QTimer::singleShot(0, this, [this, shown] {
        qCDebug(lcUi).noquote() << QStringLiteral("first cards shown = %1").arg(shown);
        emit cardsShown(shown);
    });
}

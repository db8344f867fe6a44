#pragma once

#include <QListView>

// The list of note cards. A card's height changes only when the model says so (a change without
// roles); QListView would lay every card out again for any change, which for a keystroke in the
// open note means asking the size of every card of a long diary.
class NoteListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

signals:
    // Once, when a paint first drew cards and the frame has gone to the screen.
    void cardsShown(int count);

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_cardsShown = false;
};

#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>

class QLabel;

// The last line of the editor page: the note's place, or "未设置地址". A click opens the place
// dialog; its answer (an empty one too) becomes the note's location.
class LocationRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static QString unsetText() { return tr("未设置地址"); }

    LocationRow(NotePtr note, QWidget *parent = nullptr);

    QString shownText() const;
    // Shows the note's current location again.
    void refresh();
    // What a click does.
    void openAddressDialog();

signals:
    // The location changed; the write was started, not awaited.
    void noteUpdated();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NotePtr m_note;
    QLabel *m_text;
};

#pragma once

#include "model/note_list_wrap.h"

#include <QWidget>

class TimelineWidget;

// The trash: the notes with the trash flag, in a timeline whose list deletes for good.
class TrashWidget : public QWidget {
    Q_OBJECT
public:
    explicit TrashWidget(QWidget *parent = nullptr);
    TimelineWidget *timeline() const { return m_timeline; }
    // Reads the trash again and shows it from its first note.
    void reload();

private:
    TimelineWidget *m_timeline = nullptr;
};

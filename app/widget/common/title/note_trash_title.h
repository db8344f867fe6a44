#pragma once

#include "widget/common/title/note_action.h"

#include <QWidget>

class CircleButton;

// Title bar of the trash: "回收站" and "清空", which asks before the list empties the trash.
class NoteTrashTitle : public QWidget {
    Q_OBJECT
public:
    explicit NoteTrashTitle(ActionCallback actionCallback, QWidget *parent = nullptr);

    CircleButton *cleanButton() const { return m_clean; }

private:
    void confirmClean();

    ActionCallback m_actionCallback;
    CircleButton *m_clean = nullptr;
};

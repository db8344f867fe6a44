#pragma once

#include "model/note_list_wrap.h"
#include "widget/common/title/note_action.h"

#include <QPointer>
#include <QWidget>

class NoteSearchTitle;

// The title bar slot of a note list: shows the bar of the title info's current list type and
// swaps it when the list type or its title changed.
class NoteTitleRoute : public QWidget {
    Q_OBJECT
public:
    NoteTitleRoute(ActionCallback actionCallback, std::shared_ptr<NoteTitleInfo> titleInfo, QWidget *parent = nullptr);

    // Called on every rebuild of the list.
    void refresh();

    int shownType() const { return m_shownType; }
    QWidget *bar() const { return m_bar; }
    // The search title while it is shown, else null.
    NoteSearchTitle *searchTitle() const;

private:
    QWidget *refreshByIndex(int listType);

    ActionCallback m_actionCallback;
    std::shared_ptr<NoteTitleInfo> m_titleInfo;
    QPointer<QWidget> m_bar;
    int m_shownType = -1;
    QString m_shownTitle;
};

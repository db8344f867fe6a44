#pragma once

#include "model/note_list_wrap.h"

#include <QPointer>
#include <QWidget>

class NavPanel;
class QHBoxLayout;

// The only page of the root: navigation panel, a 1-px divider and one content page that the
// panel's items replace (never stack).
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);

    // The page-switch callback of the navigation panels.
    void getItemFunctions(int index);
    // First-run check, then reload the all-notes list and show it in a new timeline.
    void loadOrRefresh();
    void initFirstData();

    QWidget *contentPage() const { return m_content; }
    NavPanel *panel() const { return m_panel; }
    int contentIndex() const { return m_contentIndex; }

    // The all-notes list, shared by every timeline the home page makes.
    static NoteListWrap &allNoteListWrap();
    // Cards of the first screen shown before the note store is read.
    static constexpr int kFirstScreen = 40;

signals:
    // After each content-page switch (tests and the launch report hook in here).
    void contentChanged(int index);

private:
    void afterFirstFrame();
    // The whole list replaces the first screen's, keeping the note objects it already gave out.
    void fillIn(const NoteRefList &notes);
    void rebuildPanel();
    void setContent(QWidget *page, int index);

    NavPanel *m_panel = nullptr;
    QWidget *m_content = nullptr;
    int m_contentIndex = 1;
    QHBoxLayout *m_row = nullptr;
    bool m_storeShown = false;      // the whole list has been shown once
    QPointer<QWidget> m_firstScreen; // the timeline of the first screen, until the whole list came
};

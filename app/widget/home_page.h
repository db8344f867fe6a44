#pragma once

#include "model/note_list_wrap.h"
#include "widget/home/home_pages.h"

#include <QHash>
#include <QWidget>

class NavPanel;
class QHBoxLayout;
class TimelineWidget;

// The only page of the root: navigation panel, a 1-px divider and the content page shown. A page
// is built the first time it is chosen and kept, hidden, while another one is shown.
class HomePage : public QWidget {
    Q_OBJECT
public:
    using Page = HomePages::Page;

    explicit HomePage(QWidget *parent = nullptr);

    // The page switch: the navigation panels and the Ctrl+digit keys call it. A value that names
    // no page leaves the shown page as it is.
    void getItemFunctions(Page page);
    // First-run check (the welcome note); the timeline page's list follows the store by itself and
    // opens its first note again, as a new page did.
    void loadOrRefresh();
    void initFirstData();

    QWidget *contentPage() const { return m_content; }
    Page shownPage() const { return m_shown; }
    // The page built for `page`, or null while it has not been shown yet.
    QWidget *builtPage(Page page) const { return m_built.value(page); }
    NavPanel *panel() const { return m_panel; }

    // Shows the timeline page searching all notes for `words` (a word of the statistics page's cloud).
    void searchNotes(const QString &words);

    // The all-notes list's header, which the timeline page shows.
    static NoteListWrap &allNoteListWrap();

signals:
    // After each content-page switch (tests hook in here).
    void contentChanged(HomePages::Page page);

private:
    void afterFirstFrame();
    void rebuildPanel();
    // Shows `page`, building it first if need be; true when it was built now.
    bool showContent(Page page);
    TimelineWidget *timeline() const;
    // The timeline page shows the all-notes list anew, opening its first note as a new page did.
    void showListAnew();

    NavPanel *m_panel = nullptr;
    QHBoxLayout *m_row = nullptr;
    QHash<Page, QWidget *> m_built;
    QWidget *m_content = nullptr; // the shown page
    Page m_shown = Page::Timeline;
};

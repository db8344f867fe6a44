#pragma once

#include <QObject>

class HomePage;

// The keys that belong to no single control: Ctrl+1…Ctrl+7 switch pages, Delete (outside a text
// field) moves the open note to the trash with the list's undo bar, F11 toggles full screen.
// The controls' own keys (new note, search, toolbar, preview) live on those controls.
class HomeShortcuts : public QObject {
    Q_OBJECT
public:
    explicit HomeShortcuts(HomePage *home);

    // Moves the note open on the shown page to the trash, as its card menu's "删除" does.
    // False when there is none, or it is already in the trash.
    bool trashOpenNote();
    void toggleFullScreen();

private:
    HomePage *m_home;
};

#pragma once

#include <QKeySequence>
#include <QString>

// The app's keyboard shortcuts in one place, so each control's tool tip names the key that
// works. Qt's standard sequences where one exists (they follow the desktop's conventions).
// The pages' Ctrl+1 … Ctrl+8 live in the home page's table (widget/home/home_pages.*).
namespace Shortcuts {
QKeySequence newNote();        // Ctrl+N
QKeySequence search();         // Ctrl+F; Esc leaves the search
QKeySequence bold();           // Ctrl+B
QKeySequence strikethrough();  // Ctrl+Shift+X
QKeySequence picture();        // Ctrl+Shift+I
QKeySequence openTask();       // Ctrl+Shift+C
QKeySequence doneTask();       // Ctrl+Shift+D
QKeySequence link();           // Ctrl+K
QKeySequence table();          // Ctrl+Shift+T
QKeySequence preview();        // Ctrl+Shift+P
QKeySequence moveToTrash();    // Delete, outside a text field
QKeySequence fullScreen();     // F11

// "text (Ctrl+B)", the key written the way this desktop writes it.
QString withKey(const QString &text, const QKeySequence &keys);
} // namespace Shortcuts

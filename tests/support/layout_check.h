#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The shown widgets below `root` that got less room than they ask for: less height than their
// size hint (or than their height for their width), less width than their minimum size hint
// (a label that elides asks for little). Scroll areas themselves may be smaller than their
// content; what they hold is checked. Each entry names the widget and both sizes.
QStringList squeezedWidgets(QWidget *root);

// Saves `w`'s window as `name` into the folder TAVELLE_SHOTS names, when it names one.
void saveShot(QWidget *w, const QString &name);

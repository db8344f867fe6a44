/*
 * Builds every key sequence afresh on each call, either from a QKeySequence standard key, which Qt
 * resolves for the platform, or from a fixed combination.
 */
#include "gui/shortcuts.h"

namespace Shortcuts {

QKeySequence newNote() { return QKeySequence(QKeySequence::New); }
QKeySequence search() { return QKeySequence(QKeySequence::Find); }
QKeySequence bold() { return QKeySequence(QKeySequence::Bold); }
QKeySequence strikethrough() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X); }
QKeySequence picture() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I); }
QKeySequence openTask() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C); }
QKeySequence doneTask() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D); }
QKeySequence link() { return QKeySequence(Qt::CTRL | Qt::Key_K); }
QKeySequence table() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T); }
QKeySequence preview() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P); }
QKeySequence moveToTrash() { return QKeySequence(QKeySequence::Delete); }
// F11 on every Linux desktop; Qt's FullScreen is Ctrl+F11 under GNOME.
QKeySequence fullScreen() { return QKeySequence(Qt::Key_F11); }

QString withKey(const QString &text, const QKeySequence &keys)
{
    // A standard key may have no binding on a platform; the text then stands alone instead of
    // ending in empty brackets.
    if (keys.isEmpty())
        return text;
    // The two-argument arg() fills both markers in one pass, so a "%2" inside text is not replaced
    // by the key.
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText));
}

} // namespace Shortcuts

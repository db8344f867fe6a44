#include "widget/home/home_shortcuts.h"

#include "gui/shortcuts.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/home/home_pages.h"
#include "widget/home_page.h"
#include "widget/time_line/timeline_widget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace {
// Delete belongs to a field that takes text, even a read-only one (it may hold a selection).
bool textFieldHasFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QPlainTextEdit *>(focus)
           || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus);
}

// The note page the user sees: the timeline of the shown page (a category's notes included).
TimelineWidget *shownTimeline(QWidget *content)
{
    if (!content)
        return nullptr;
    if (auto *timeline = qobject_cast<TimelineWidget *>(content))
        return timeline;
    for (TimelineWidget *timeline : content->findChildren<TimelineWidget *>())
        if (timeline->isVisible())
            return timeline;
    return nullptr;
}
} // namespace

HomeShortcuts::HomeShortcuts(HomePage *home) : QObject(home), m_home(home)
{
    for (const HomePages::Entry &entry : HomePages::all()) {
        auto *key = new QShortcut(entry.shortcut, home);
        connect(key, &QShortcut::activated, this, [this, page = entry.page] { m_home->getItemFunctions(page); });
    }
    auto *trash = new QShortcut(Shortcuts::moveToTrash(), home);
    connect(trash, &QShortcut::activated, this, [this] {
        if (!textFieldHasFocus())
            trashOpenNote();
    });
    auto *fullScreen = new QShortcut(Shortcuts::fullScreen(), home);
    connect(fullScreen, &QShortcut::activated, this, &HomeShortcuts::toggleFullScreen);
}

bool HomeShortcuts::trashOpenNote()
{
    TimelineWidget *timeline = shownTimeline(m_home->contentPage());
    if (!timeline || !timeline->currentNote())
        return false;
    NoteListWidget *list = timeline->list();
    const NoteRef note = timeline->currentNote();
    // Only a note that has a card outside the trash: the blank page of an empty diary has none.
    if (list->initType() == NoteTitleInfo::Trash || list->wrap().titleInfo->listType == NoteTitleInfo::Trash
        || note->isRemove != 0
        || list->model()->rowOfId(note->id) < 0)
        return false;
    list->deleteNote(note->id);
    return true;
}

void HomeShortcuts::toggleFullScreen()
{
    QWidget *window = m_home->window();
    window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}

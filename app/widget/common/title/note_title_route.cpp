/*
 * Keeps one title bar on show and swaps it when the shared title info has changed. The info is
 * held by shared pointer and not watched, so whoever alters it must call refresh, which builds the
 * bar for the new list type and hands it the same callback.
 */
#include "widget/common/title/note_title_route.h"

#include "utils/log.h"
#include "widget/common/title/note_category_title.h"
#include "widget/common/title/note_day_title.h"
#include "widget/common/title/note_normal_title.h"
#include "widget/common/title/note_search_title.h"
#include "widget/common/title/note_trash_title.h"

#include <QVBoxLayout>

NoteTitleRoute::NoteTitleRoute(ActionCallback actionCallback, std::shared_ptr<NoteTitleInfo> titleInfo,
                               QWidget *parent)
    : QWidget(parent), m_actionCallback(std::move(actionCallback)), m_titleInfo(std::move(titleInfo))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void NoteTitleRoute::refresh()
{
    const int type = m_titleInfo->listType;
    qCDebug(lcUi).noquote() << QStringLiteral("_NoteTitleRouteState ") + QString::number(type);
    // The same type and title keep the bar, so a search title does not lose its typed text and
    // chosen dates on a repeated refresh.
    if (m_bar && type == m_shownType && m_titleInfo->title == m_shownTitle)
        return;
    QWidget *bar = refreshByIndex(type);
    if (m_bar) {
        // The old bar may be the one whose button asked for this change: let it return first.
        layout()->removeWidget(m_bar);
        m_bar->hide();
        m_bar->deleteLater();
    }
    layout()->addWidget(bar);
    m_bar = bar;
    m_shownType = type;
    // Kept as a copy, since the shared info can be altered in place and would otherwise be
    // compared with itself.
    m_shownTitle = m_titleInfo->title;
}

QWidget *NoteTitleRoute::refreshByIndex(int listType)
{
    switch (listType) {
    case NoteTitleInfo::All:
        return new NoteNormalTitle(*m_titleInfo, m_actionCallback, this);
    case NoteTitleInfo::Search:
        return new NoteSearchTitle(m_actionCallback, this);
    case NoteTitleInfo::Trash:
        return new NoteTrashTitle(m_actionCallback, this);
    case NoteTitleInfo::OneCategory:
        return new NoteCategoryTitle(*m_titleInfo, m_actionCallback, this);
    case NoteTitleInfo::Day:
        return new NoteDayTitle(*m_titleInfo, m_actionCallback, this);
    // An unknown type gets an empty widget, so refresh still has a bar to add.
    default:
        return new QWidget(this);
    }
}

// Null unless the bar now shown is the search title.
NoteSearchTitle *NoteTitleRoute::searchTitle() const
{
    return qobject_cast<NoteSearchTitle *>(m_bar.data());
}

#include "widget/home_page.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "utils/report_util.h"
#include "widget/common/layout_swap.h"
#include "widget/home/home_left_expand_widget.h"
#include "widget/home/home_left_shrink_widget.h"
#include "widget/home/home_shortcuts.h"
#include "widget/home/welcome_note.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"

#include <QFrame>
#include <QHash>
#include <QHBoxLayout>
#include <QTimer>

NoteListWrap &HomePage::allNoteListWrap()
{
    static NoteListWrap wrap = [] {
        NoteListWrap w;
        w.titleInfo->title = QStringLiteral("全部日记");
        w.titleInfo->listType = NoteTitleInfo::All;
        return w;
    }();
    return wrap;
}

HomePage::HomePage(QWidget *parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);

    auto *divider = new QFrame(this);
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    divider->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 31);"));
    m_row->addWidget(divider);

    rebuildPanel();
    showContent(Page::Timeline);

    connect(SettingProvider::of(this), &SettingProvider::changed, this, &HomePage::rebuildPanel);
    new HomeShortcuts(this);
    QTimer::singleShot(0, this, &HomePage::afterFirstFrame);
    loadOrRefresh();
}

void HomePage::afterFirstFrame()
{
    UserProvider::of(this);
    SettingProvider::of(this)->init();
    ReportUtil::reportLaunch(DevaDiru::instance().getDeviceId());
    rebuildPanel();
}

void HomePage::rebuildPanel()
{
    const bool wide = SettingProvider::of(this)->getHomePanelExpand() != 0;
    if (m_panel && (qobject_cast<HomeLeftExpandWidget *>(m_panel) != nullptr) == wide)
        return;
    NavPanel *panel = wide ? static_cast<NavPanel *>(new HomeLeftExpandWidget(this))
                           : static_cast<NavPanel *>(new HomeLeftShrinkWidget(this));
    connect(panel, &NavPanel::itemFunction, this, &HomePage::getItemFunctions);
    if (m_panel) {
        swapInLayout(m_row, m_panel, panel);
        m_panel->deleteLater();
    } else {
        m_row->insertWidget(0, panel);
    }
    m_panel = panel;
    // A fresh panel (style switched on the settings page) marks the page that is shown.
    panel->showPage(m_shown);
}

TimelineWidget *HomePage::timeline() const { return qobject_cast<TimelineWidget *>(builtPage(Page::Timeline)); }

bool HomePage::showContent(Page page)
{
    const HomePages::Entry *entry = HomePages::find(page);
    if (!entry)
        return false;
    QWidget *&widget = m_built[page];
    const bool built = widget == nullptr;
    if (built)
        widget = entry->make(this);
    // Only the shown page is in the row: a hidden one asks for no room (minimum sizes included).
    if (QWidget *left = m_content; left != widget) {
        if (left) {
            if (const HomePages::Entry *leftEntry = HomePages::find(m_shown); leftEntry && leftEntry->left)
                leftEntry->left(left);
            swapInLayout(m_row, left, widget);
            left->hide();
        } else {
            m_row->addWidget(widget, 1);
        }
        widget->show(); // at once, not on the layout's queued show
        m_content = widget;
    }
    m_shown = page;
    if (m_panel)
        m_panel->showPage(page);
    emit contentChanged(page);
    return built;
}

void HomePage::getItemFunctions(Page page)
{
    const HomePages::Entry *entry = HomePages::find(page);
    if (!entry)
        return;
    const bool wasShown = m_shown == page && contentPage() == builtPage(page);
    if (!showContent(page) && entry->chosenAgain)
        entry->chosenAgain(*this, builtPage(page), wasShown);
}

void HomePage::initFirstData()
{
    DevaDiru &store = DevaDiru::instance();
    if (!store.getFirst())
        return;
    // Stored before the insert, so a failed insert is not repeated on every start.
    store.setFirst();
    AppDB::instance().noteDao().insert(makeWelcomeNote());
}

void HomePage::loadOrRefresh()
{
    initFirstData();
    NoteDao &dao = AppDB::instance().noteDao();
    if (m_storeShown) {
        showListAnew(); // what it holds, at once, as a new page showed it; the answer follows
    } else {
        // Until the store has been read once, the newest notes come straight from the table's
        // index, so the list is usable at once; the whole list follows.
        whenReady(this, dao.getNewest(kFirstScreen), [this](const NoteRefList &notes) {
            if (m_storeShown)
                return;
            *allNoteListWrap().notes = toNoteList(notes);
            showListAnew();
            showContent(Page::Timeline);
            m_firstScreenShown = true;
        });
    }
    // The answer shows on the timeline page, whatever page the user went to meanwhile.
    whenReady(this, dao.getByTimeDesc(), [this](const NoteRefList &notes) {
        qCDebug(lcUi).noquote() << QStringLiteral("note list from the store = %1 notes").arg(notes.size());
        m_storeShown = true;
        if (std::exchange(m_firstScreenShown, false) && m_shown == Page::Timeline) {
            // The first screen is in use: it fills in, keeping the objects it handed out.
            fillIn(notes);
            timeline()->list()->notesReset();
            return;
        }
        *allNoteListWrap().notes = toNoteList(notes);
        showListAnew();
        showContent(Page::Timeline);
    });
}

void HomePage::showListAnew()
{
    TimelineWidget *page = timeline();
    if (!page)
        return;
    page->list()->notesReset();
    // New objects: the open note gets a fresh editor too, never one over what it held before.
    const NoteList &notes = *allNoteListWrap().notes;
    if (!notes.isEmpty())
        page->showNote(notes.first());
}

void HomePage::fillIn(const NoteRefList &notes)
{
    NoteList &shown = *allNoteListWrap().notes;
    QHash<qint64, NotePtr> byId;
    for (const NotePtr &n : std::as_const(shown))
        byId.insert(n->id, n);
    NoteList full = toNoteList(notes);
    for (NotePtr &n : full)
        if (const NotePtr kept = byId.take(n->id))
            n = kept;
    // Notes added while the store was read are not in its answer yet: they stay first.
    NoteList added;
    for (const NotePtr &n : std::as_const(shown))
        if (byId.contains(n->id))
            added.append(n);
    shown = added + full;
}

#include "widget/home_page.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "utils/report_util.h"
#include "widget/category/category_router_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/common/layout_swap.h"
#include "widget/feedback/feedback_widget.h"
#include "widget/home/home_left_expand_widget.h"
#include "widget/home/home_left_shrink_widget.h"
#include "widget/home/home_shortcuts.h"
#include "widget/home/welcome_note.h"
#include "widget/setting/setting_wrap_widget.h"
#include "widget/statistics/statistics_widget.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"
#include "widget/trash/trash_widget.h"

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
    setContent(new TimelineWidget(allNoteListWrap(), {}, this), 1);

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
    if (m_content)
        panel->showPage(m_contentIndex);
}

void HomePage::setContent(QWidget *page, int index)
{
    if (m_content) {
        swapInLayout(m_row, m_content, page);
        m_content->deleteLater();
    } else {
        m_row->addWidget(page, 1);
    }
    m_content = page;
    m_contentIndex = index;
    if (m_panel)
        m_panel->showPage(index);
    emit contentChanged(index);
}

void HomePage::getItemFunctions(int index)
{
    switch (index) {
    case 1:
        setContent(new TimelineWidget(allNoteListWrap(), {}, this), 1);
        loadOrRefresh();
        return;
    case 2:
        if (index != m_contentIndex) // choosing the shown page again changes nothing
            setContent(new CategoryRouterWidget(this), 2);
        return;
    case 3:
        if (index != m_contentIndex)
            setContent(new CloudWidget(this), 3);
        return;
    case 4:
        setContent(new TrashWidget(this), 4);
        return;
    case 8:
        if (index != m_contentIndex) // shown again: no reload
            setContent(new StatisticsWidget(this), 8);
        return;
    case 5:
        // Always the settings list, also when the About page was shown in its place.
        setContent(new SettingWrapWidget(1, this), 5);
        return;
    case 6:
        if (index != m_contentIndex) // shown again: the form keeps what was typed
            setContent(new FeedbackWidget(this), 6);
        return;
    default:
        return;
    }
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
    if (!m_storeShown) {
        // Until the store has been read once, the newest notes come straight from the table's
        // index, so the list is usable at once; the whole list follows.
        whenReady(this, dao.getNewest(kFirstScreen), [this](const NoteRefList &notes) {
            if (m_storeShown)
                return;
            *allNoteListWrap().notes = toNoteList(notes);
            setContent(new TimelineWidget(allNoteListWrap(), {}, this), 1);
            m_firstScreen = m_content;
        });
    }
    whenReady(this, dao.getByTimeDesc(), [this](const NoteRefList &notes) {
        qCDebug(lcUi).noquote() << QStringLiteral("note list from the store = %1 notes").arg(notes.size());
        m_storeShown = true;
        const QPointer<QWidget> firstScreen = std::exchange(m_firstScreen, nullptr);
        auto *timeline = qobject_cast<TimelineWidget *>(m_content);
        if (!firstScreen) {
            *allNoteListWrap().notes = toNoteList(notes);
            setContent(new TimelineWidget(allNoteListWrap(), {}, this), 1);
        } else if (timeline && m_content == firstScreen) {
            // The first screen is in use: it fills in, keeping the objects it handed out.
            fillIn(notes);
            timeline->list()->notesReset();
        } else {
            fillIn(notes); // the user went elsewhere meanwhile: the list waits for the next visit
        }
    });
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

#include "widget/home_page.h"

#include "dao/app_db.h"
#include "dao/deva_diru.h"
#include "dao/note_dao.h"
#include "gui/theme/theme_colors.h"
#include "network/report_util.h"
#include "provider/setting_provider.h"
#include "provider/user_provider.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/common/layout_swap.h"
#include "widget/home/home_left_expand_widget.h"
#include "widget/home/home_left_shrink_widget.h"
#include "widget/home/home_shortcuts.h"
#include "widget/home/welcome_note.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/time_line/timeline_widget.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QMetaEnum>
#include <QHBoxLayout>
#include <QTimer>

NoteListWrap &HomePage::allNoteListWrap()
{
    static NoteListWrap wrap = [] {
        NoteListWrap w;
        w.titleInfo->listType = NoteTitleInfo::All;
        return w;
    }();
    // Named on each use: the first use may come before the catalogue is loaded.
    wrap.titleInfo->title = tr("全部日记");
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
    Theme::follow(divider, [divider] { divider->setStyleSheet(Theme::css(QStringLiteral("background-color: @divider;"))); });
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
    if (built) {
        // A page is built on its first use: how long that holds the GUI thread is logged.
        QElapsedTimer timer;
        timer.start();
        widget = entry->make(this);
        qCDebug(lcUi).noquote() << QStringLiteral("page built = %1 in %2 ms")
                                       .arg(QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(int(page))))
                                       .arg(timer.elapsed());
    }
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
    showListAnew();
}

void HomePage::searchNotes(const QString &words)
{
    getItemFunctions(Page::Timeline);
    if (TimelineWidget *page = timeline())
        page->list()->searchFor(words);
}

void HomePage::showListAnew()
{
    // The list follows the store; shown again, it opens its first note as a new page did.
    if (TimelineWidget *page = timeline())
        page->list()->openFirst();
}

#include "widget/home/home_pages.h"

#include "widget/calendar/calendar_page.h"
#include "widget/category/category_router_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/feedback/feedback_widget.h"
#include "widget/home_page.h"
#include "widget/setting/setting_wrap_widget.h"
#include "widget/statistics/statistics_widget.h"
#include "widget/time_line/on_this_day_strip.h"
#include "widget/time_line/timeline_widget.h"
#include "widget/trash/trash_widget.h"

#include <QCoreApplication>
#include <array>

namespace HomePages {
namespace {

template <typename T>
QWidget *make(QWidget *parent)
{
    return new T(parent);
}

// A hidden page keeps no note open: an added note left untouched goes, and no editor of a note
// that another page may change stays behind.
void letGoOfNotes(QWidget *page)
{
    QList<TimelineWidget *> timelines = page->findChildren<TimelineWidget *>();
    if (auto *timeline = qobject_cast<TimelineWidget *>(page))
        timelines << timeline;
    for (TimelineWidget *timeline : std::as_const(timelines))
        timeline->showNote(std::make_shared<Note>(), false, true);
}

// The all-notes page, with "那年今日" over its cards.
QWidget *makeTimeline(QWidget *parent)
{
    auto *timeline = new TimelineWidget(HomePage::allNoteListWrap(), {}, parent);
    auto *memories = new OnThisDayStrip(timeline->list());
    timeline->list()->setHeader(memories);
    QObject::connect(memories, &OnThisDayStrip::noteChosen, timeline, &TimelineWidget::openNote);
    return timeline;
}

const std::array<Entry, 8> &table()
{
    static const std::array<Entry, 8> entries{{
        {Page::Timeline, QT_TRANSLATE_NOOP("HomePages", "时光轴"), "assets/images/ic_timeline.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_1),
         makeTimeline,
         [](HomePage &home, QWidget *page, bool) {
             home.loadOrRefresh();
             // The setting may have changed, or the day.
             if (auto *memories = page->findChild<OnThisDayStrip *>())
                 memories->refresh();
         },
         letGoOfNotes},
        // Beside the timeline in the panel; its key comes after the others, so theirs stay as they were.
        // Shown again, it keeps its month and day.
        {Page::Calendar, QT_TRANSLATE_NOOP("HomePages", "日历"), "assets/images/ic_calendar.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_8),
         make<CalendarPage>,
         [](HomePage &, QWidget *page, bool wasShown) {
             if (!wasShown)
                 static_cast<CalendarPage *>(page)->refresh();
         },
         letGoOfNotes},
        {Page::Category, QT_TRANSLATE_NOOP("HomePages", "分类"), "assets/images/ic_category.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_2),
         make<CategoryRouterWidget>,
         [](HomePage &, QWidget *page, bool wasShown) {
             if (!wasShown)
                 static_cast<CategoryRouterWidget *>(page)->showGridAnew();
         },
         letGoOfNotes},
        {Page::Statistics, QT_TRANSLATE_NOOP("HomePages", "统计"), "assets/images/ic_statistics.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_3),
         [](QWidget *parent) -> QWidget * {
             auto *page = new StatisticsWidget(parent);
             // A word of the cloud opens the timeline searching for it.
             if (auto *home = qobject_cast<HomePage *>(parent))
                 QObject::connect(page, &StatisticsWidget::wordChosen, home, &HomePage::searchNotes);
             return page;
         },
         [](HomePage &, QWidget *page, bool wasShown) {
             if (!wasShown) // chosen while shown: no reload
                 static_cast<StatisticsWidget *>(page)->reload();
         },
         nullptr},
        // The command line beside the app may have signed in or out of WebDAV meanwhile.
        {Page::Cloud, QT_TRANSLATE_NOOP("HomePages", "云同步"), "assets/images/ic_cloud.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_4),
         make<CloudWidget>,
         [](HomePage &, QWidget *page, bool wasShown) {
             if (!wasShown)
                 static_cast<CloudWidget *>(page)->showStoredAccounts();
         },
         nullptr},
        {Page::Trash, QT_TRANSLATE_NOOP("HomePages", "回收站"), "assets/images/ic_trash.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_5),
         make<TrashWidget>, [](HomePage &, QWidget *page, bool) { static_cast<TrashWidget *>(page)->reload(); },
         nullptr},
        // Always the settings list, also when the About page was shown in its place.
        {Page::Settings, QT_TRANSLATE_NOOP("HomePages", "设置"), "assets/images/ic_login_setting.svg", Place::Account,
         QKeySequence(Qt::CTRL | Qt::Key_6),
         [](QWidget *parent) -> QWidget * { return new SettingWrapWidget(1, parent); },
         [](HomePage &, QWidget *page, bool) { static_cast<SettingWrapWidget *>(page)->showSettings(); }, nullptr},
        // Shown again, the form keeps what was typed.
        {Page::Feedback, QT_TRANSLATE_NOOP("HomePages", "意见反馈"), "assets/images/ic_earn.svg", Place::Account, QKeySequence(Qt::CTRL | Qt::Key_7),
         make<FeedbackWidget>, nullptr, nullptr},
    }};
    return entries;
}

} // namespace

std::span<const Entry> all() { return table(); }

const Entry *find(Page page)
{
    for (const Entry &e : table())
        if (e.page == page)
            return &e;
    return nullptr;
}

QString label(const Entry &entry) { return QCoreApplication::translate("HomePages", entry.label); }

} // namespace HomePages

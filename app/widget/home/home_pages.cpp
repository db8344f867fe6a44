#include "widget/home/home_pages.h"

#include "widget/category/category_router_widget.h"
#include "widget/cloud/cloud_widget.h"
#include "widget/feedback/feedback_widget.h"
#include "widget/home_page.h"
#include "widget/setting/setting_wrap_widget.h"
#include "widget/statistics/statistics_widget.h"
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

const std::array<Entry, 7> &table()
{
    static const std::array<Entry, 7> entries{{
        {Page::Timeline, QT_TRANSLATE_NOOP("HomePages", "时光轴"), "assets/images/ic_timeline.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_1),
         [](QWidget *parent) -> QWidget * { return new TimelineWidget(HomePage::allNoteListWrap(), {}, parent); },
         [](HomePage &home, QWidget *, bool) { home.loadOrRefresh(); }, letGoOfNotes},
        {Page::Category, QT_TRANSLATE_NOOP("HomePages", "分类"), "assets/images/ic_category.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_2),
         make<CategoryRouterWidget>,
         [](HomePage &, QWidget *page, bool wasShown) {
             if (!wasShown)
                 static_cast<CategoryRouterWidget *>(page)->showGridAnew();
         },
         letGoOfNotes},
        {Page::Statistics, QT_TRANSLATE_NOOP("HomePages", "统计"), "assets/images/ic_statistics.svg", Place::Item, QKeySequence(Qt::CTRL | Qt::Key_3),
         make<StatisticsWidget>,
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

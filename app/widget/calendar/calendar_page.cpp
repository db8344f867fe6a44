/*
 * Shows a month grid beside the chosen day's notes and keeps the two on the same date. Clicks,
 * keys, the arrows, the today button, the month pop-up and a picked memory end in choose(), which
 * turns the month if needed, stores the day in the model and reloads the note list when the date
 * differs from the one in m_wrap.titleInfo. Marks come separately: fetchMarks() asks the database
 * and numbers its requests in m_asked, while note changes reach it through the m_soon timer. The
 * constructor builds the side, the timeline and the timer before its first choose(), which may
 * need them.
 */
#include "widget/calendar/calendar_page.h"

#include "dao/app_db.h"
#include "dao/note_changes.h"
#include "dao/note_dao.h"
#include "gui/icon_tint.h"
#include "gui/theme/theme_colors.h"
#include "platform/clock.h"
#include "utils/future_util.h"
#include "utils/log.h"
#include "widget/calendar/calendar_cell_delegate.h"
#include "widget/calendar/calendar_month_model.h"
#include "widget/calendar/month_chooser.h"
#include "widget/common/editor/markdown_editor.h"
#include "widget/common/editor/markdown_editor_wrap_widget.h"
#include "widget/common/note_list/note_list_model.h"
#include "widget/common/note_list/note_list_widget.h"
#include "widget/common/title/title_parts.h"
#include "widget/time_line/on_this_day_strip.h"
#include "widget/time_line/timeline_widget.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kSideWidth = 372;
constexpr int kCellHeight = 50;
constexpr int kHeaderHeight = 30;

// The date in the local time zone, so the day turns at local midnight rather than at midnight UTC.
QDate today() { return QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::LocalTime).date(); }

// The date pattern goes through tr(), so a translation can reorder its parts; QLocale supplies the
// weekday name for "dddd".
QString dayTitle(const QDate &day) { return QLocale().toString(day, CalendarPage::tr("yyyy年M月d日 dddd")); }
} // namespace

CalendarPage::CalendarPage(QWidget *parent) : QWidget(parent)
{
    // A child widget paints its palette's Window colour only with auto-fill on; without it the
    // colour set below would not show.
    setAutoFillBackground(true);
    Theme::follow(this, [this] {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::color(Theme::Role::Page));
        setPalette(pal);
    });

    // Filled in before the timeline is built from m_wrap. With the day already set to today, the
    // choose() that ends this constructor finds nothing new and skips a second load of the list;
    // should midnight pass in between, the dates differ and it reloads.
    m_wrap.titleInfo->listType = NoteTitleInfo::Day;
    m_wrap.titleInfo->day = today();
    m_wrap.titleInfo->title = dayTitle(today());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSide());
    m_timeline = new TimelineWidget(m_wrap, {}, this);
    row->addWidget(m_timeline, 1);
    m_memories = new OnThisDayStrip(m_timeline->list());
    m_timeline->list()->setHeader(m_memories);
    m_memories->setDay(today());
    // The day is chosen first, so the list has been turned to the note's own day by the time the
    // note is opened.
    connect(m_memories, &OnThisDayStrip::noteChosen, this, [this](const NoteRef &note) {
        choose(QDateTime::fromMSecsSinceEpoch(note->time, Qt::LocalTime).date());
        m_timeline->openNote(note);
    });

    m_soon = new QTimer(this);
    m_soon->setSingleShot(true);
    // start() on a running timer begins the 150 ms again, so the marks are read once, 150 ms after
    // the last change of a burst.
    m_soon->setInterval(150);
    connect(m_soon, &QTimer::timeout, this, &CalendarPage::fetchMarks);
    NoteChanges &changes = AppDB::instance().noteChanges();
    const auto later = [this] { m_soon->start(); };
    // The timer is the context object, so these connections end with it; the signals' arguments
    // are dropped, as the whole month is read again whichever note changed.
    connect(&changes, &NoteChanges::inserted, m_soon, later);
    connect(&changes, &NoteChanges::changed, m_soon, later);
    connect(&changes, &NoteChanges::removed, m_soon, later);
    connect(&changes, &NoteChanges::reloaded, m_soon, later);

    // Today goes into the model before the first choose(), which shows the month, asks for its
    // marks and sets the header.
    m_model->setToday(today());
    choose(today());
}

// Builds the left column from top to bottom and creates m_model and m_view, which choose() and
// fetchMarks() use without a null check. The summary label stays empty until the first marks
// arrive.
QWidget *CalendarPage::buildSide()
{
    auto *side = new QWidget(this);
    side->setFixedWidth(kSideWidth);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(24, 30, 8, 24);
    column->setSpacing(0);

    // The month (a click chooses another), the arrows and the way back to today.
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    m_monthButton = new QToolButton(side);
    m_monthButton->setObjectName(QStringLiteral("calendarMonth"));
    m_monthButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_monthButton->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    m_monthButton->setCursor(Qt::PointingHandCursor);
    m_monthButton->setAutoRaise(true);
    m_monthButton->setToolTip(tr("选择年月"));
    QFont font = m_monthButton->font();
    font.setPixelSize(22);
    m_monthButton->setFont(font);
    m_monthButton->setIconSize(QSize(16, 16));
    top->addWidget(m_monthButton);
    top->addStretch(1);
    m_previous = TitleParts::iconButton(QStringLiteral("assets/images/ic_arrow_left.svg"), 24, tr("上个月"), side);
    m_next = TitleParts::iconButton(QStringLiteral("assets/images/ic_arrow_right.svg"), 24, tr("下个月"), side);
    top->addWidget(m_previous);
    top->addWidget(m_next);
    top->addSpacing(6);
    m_today = new QPushButton(tr("今天"), side);
    m_today->setObjectName(QStringLiteral("calendarToday"));
    m_today->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_today);
    column->addLayout(top);
    column->addSpacing(18);

    auto *card = new QFrame(side);
    card->setObjectName(QStringLiteral("calendarCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *inCard = new QVBoxLayout(card);
    inCard->setContentsMargins(8, 6, 8, 8);
    m_model = new CalendarMonthModel(this);
    m_view = new QTableView(card);
    m_view->setObjectName(QStringLiteral("calendarMonthView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new CalendarCellDelegate(m_view));
    m_view->setShowGrid(false);
    m_view->setFrameShape(QFrame::NoFrame);
    // The chosen day lives in the model (setChosen), not in a selection of the view, so it
    // survives a turn of the page.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setMouseTracking(true);
    m_view->setCursor(Qt::PointingHandCursor);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(kCellHeight);
    // The columns share what the margins leave: 372 - 24 - 8 is 340 for the card and 340 - 8 - 8
    // is 324 inside it, about 46 pixels for each of seven days.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_view->horizontalHeader()->setFixedHeight(kHeaderHeight);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    // 30 + 6 * 50 + 2 = 332 pixels: the header and six full weeks fit, which matters because both
    // scroll bars are off.
    m_view->setFixedHeight(kHeaderHeight + CalendarMonthModel::kWeeks * kCellHeight + 2);
    // Lets eventFilter() see key presses before the table does; otherwise the table's own cell
    // navigation would move the current cell without choosing a day.
    m_view->installEventFilter(this);
    inCard->addWidget(m_view);
    column->addWidget(card);
    column->addSpacing(14);

    m_summary = new QLabel(side);
    m_summary->setObjectName(QStringLiteral("calendarSummary"));
    column->addWidget(m_summary);
    column->addStretch(1);

    Theme::follow(side, [this, card] {
        m_monthButton->setIcon(IconTint::icon(QStringLiteral("assets/images/ic_arrow_down.svg"), QSize(16, 16),
                                              Theme::color(Theme::Role::IconMuted)));
        m_monthButton->setStyleSheet(Theme::css(QStringLiteral(
            "QToolButton { border: none; border-radius: 6px; padding: 2px 4px; color: @text; background: transparent; }"
            "QToolButton:hover { background: @surfaceHover; }")));
        m_today->setStyleSheet(Theme::css(QStringLiteral(
            "QPushButton { border: 1px solid @primaryBorder; border-radius: 14px; padding: 4px 14px; color: @primaryText;"
            " background: @surface; }"
            "QPushButton:hover { background: @primarySoft; }")));
        card->setStyleSheet(Theme::css(QStringLiteral(
            "#calendarCard { background: @surface; border-radius: 12px; }"
            "QTableView { background: transparent; border: none; }"
            "QHeaderView { background: transparent; border: none; }"
            "QHeaderView::section { background: transparent; border: none; color: @textMuted; padding: 0px; }")));
        QPalette pal = m_summary->palette();
        pal.setColor(QPalette::WindowText, Theme::color(Theme::Role::TextMuted));
        m_summary->setPalette(pal);
    });

    connect(m_monthButton, &QToolButton::clicked, this, &CalendarPage::chooseMonth);
    connect(m_previous, &QToolButton::clicked, this, [this] { moveMonths(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { moveMonths(1); });
    // The date may have changed while the page stayed open, so the model's today is renewed before
    // the jump.
    connect(m_today, &QPushButton::clicked, this, [this] {
        m_model->setToday(today());
        choose(today());
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) { choose(m_model->dateAt(index)); });
    // The first click chose the day (and may have turned the page to its month).
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // The chosen day is asked instead of the index, whose cell may hold another date by now.
        // On the page of June 2024 the first cell is 27 May; clicking it turns to May, where that
        // cell is 29 April. Until the marks have come, a count of 0 does not mean an empty day, so
        // no note is started.
        if (index.isValid() && m_model->hasMarks() && m_model->markOf(chosenDay()).count == 0)
            startNote(chosenDay());
    });
    return side;
}

QDate CalendarPage::chosenDay() const { return m_model->chosen(); }

// Brings the month, the header, the note list and the memories to `day`. An invalid date, such as
// one from an invalid index, changes nothing.
void CalendarPage::choose(const QDate &day)
{
    if (!day.isValid())
        return;
    // Year and month are both compared, so June 2024 and June 2025 count as different pages. A
    // click on a neighbouring month's day turns the page too. This must precede setChosen() and
    // indexOf(), which need the day's own month on show.
    if (day.year() != m_model->month().year() || day.month() != m_model->month().month()) {
        m_model->showMonth(day);
        fetchMarks();
    }
    m_model->setChosen(day);
    m_view->setCurrentIndex(m_model->indexOf(day));
    showHeader();
    // titleInfo->day records which day the list was last loaded for. Choosing the same day again
    // stops here, which spares a reload of the list.
    if (day == m_wrap.titleInfo->day)
        return;
    // Day and title are written before reloadBase(), so the reload starts with the new day in the
    // shared title info.
    m_wrap.titleInfo->day = day;
    m_wrap.titleInfo->title = dayTitle(day);
    m_timeline->list()->reloadBase();
    m_memories->setDay(day);
}

// Moves the chosen day, and choose() turns the page after it. From 31 January 2025 one month on
// gives 28 February, and one more gives 28 March: the 31 is not remembered.
void CalendarPage::moveMonths(int months)
{
    // addMonths keeps the day number where the month has it, else takes the month's last day.
    choose(chosenDay().addMonths(months));
}

// Choosing the day first turns the list to it, so the note is added to the list of its own day.
void CalendarPage::startNote(const QDate &day)
{
    choose(day);
    m_timeline->list()->addNoteAt(NoteCalendar::newNoteTime(day, nowMs()));
}

// Opens the first card of the chosen day, or starts a note if the day has none.
void CalendarPage::openChosen()
{
    NoteListWidget *list = m_timeline->list();
    // No rows can also mean that the list is still loading. Return does nothing then, since
    // starting a note could add one to a day that already has some.
    if (list->model()->rowCount() == 0) {
        if (!list->model()->isLoading())
            startNote(chosenDay());
        return;
    }
    list->openCard(0);
    // The cast gives null when the open page is of another kind or there is none; the focus then
    // stays where it is.
    if (auto *page = qobject_cast<MarkdownEditorWrapWidget *>(m_timeline->notePage()))
        page->editor()->setFocus(Qt::OtherFocusReason);
}

// Keeps the chosen day even if today has moved on; only the model's idea of today is renewed.
void CalendarPage::refresh()
{
    m_model->setToday(today());
    fetchMarks();
    m_memories->refresh();
    m_timeline->list()->openFirst();
}

// Reads the shown month's marks and, when they arrive, passes them to the model and sums them for
// the label below the grid.
void CalendarPage::fetchMarks()
{
    // A read that is still waiting on the timer would repeat this one, so it is cancelled.
    m_soon->stop();
    const QDate month = m_model->month();
    const quint64 asked = ++m_asked;
    // Each answer carries the number of its request. Turning two pages quickly sends, say, 5 and
    // 6; when 5 arrives, m_asked is already 6 and it is dropped. This also covers two reads of the
    // same month, which the model's own check of the month cannot tell apart.
    whenReady(this, AppDB::instance().noteDao().getMonthMarks(month.year(), month.month()),
              [this, asked](const MonthMarks &marks) {
                  if (asked != m_asked)
                      return;
                  m_model->setMarks(marks);
                  int notes = 0;
                  for (const DayMark &m : marks.days)
                      notes += m.count;
                  // The count is passed as tr()'s number, which replaces %n and lets a translation
                  // pick its plural form.
                  m_summary->setText(notes > 0 ? tr("这个月写了 %n 篇日记", nullptr, notes) : tr("这个月还没有日记"));
              });
}

void CalendarPage::showHeader()
{
    m_monthButton->setText(QLocale().toString(m_model->month(), tr("yyyy年M月")));
}

// The pop-up deletes itself when closed, so no pointer to it is kept.
void CalendarPage::chooseMonth()
{
    auto *chooser = new MonthChooser(m_model->month(), this);
    // `month` is a first day, hence the - 1: with the 31st chosen, February 2025 gives min(31, 28)
    // - 1 = 27 days after the 1st, the 28th.
    connect(chooser, &MonthChooser::chosen, this, [this](const QDate &month) {
        // The chosen day number in that month, as the arrows keep it.
        choose(month.addDays(qMin(chosenDay().day(), month.daysInMonth()) - 1));
        // Gives the keyboard back to the grid, so the arrow keys work on from the new day.
        m_view->setFocus(Qt::OtherFocusReason);
    });
    chooser->adjustSize();
    // A pop-up is a window of its own and is placed in screen coordinates, here 4 pixels below the
    // button.
    chooser->move(m_monthButton->mapToGlobal(QPoint(0, m_monthButton->height() + 4)));
    chooser->show();
}

// Handles the month's keys. Returning true ends the event here, so the table does not act on the
// same key as well.
bool CalendarPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keypad and Shift are let through because they do not change what these keys mean here;
    // keypad arrows carry the keypad modifier.
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return QWidget::eventFilter(watched, event); // Ctrl+digit and the like are the window's
    const QDate day = chosenDay();
    switch (key->key()) {
    case Qt::Key_Left:
        // Plain date arithmetic: from the 1st this gives the last day of the month before, and
        // choose() turns the page to it.
        choose(day.addDays(-1));
        return true;
    case Qt::Key_Right:
        choose(day.addDays(1));
        return true;
    case Qt::Key_Up:
        choose(day.addDays(-7));
        return true;
    case Qt::Key_Down:
        choose(day.addDays(7));
        return true;
    case Qt::Key_PageUp:
        moveMonths(-1);
        return true;
    case Qt::Key_PageDown:
        moveMonths(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openChosen();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

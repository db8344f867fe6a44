#include "widget/common/editor_pickers/calendar_dialog.h"

#include "utils/log.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

CalendarDialog::CalendarDialog(const QDate &today, QWidget *parent)
    : QDialog(parent), m_calendar(new QCalendarWidget), m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)), m_focused(today)
{
    setWindowTitle(QStringLiteral("修改日期"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("修改日期"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    layout->addWidget(title);

    m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(firstDay(), lastDay());
    m_calendar->setGridVisible(false);
    m_calendar->setSelectedDate(today);
    m_calendar->setCurrentPage(today.year(), today.month());
    showChosen(false);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CalendarDialog::tapDay);

    auto *area = new QScrollArea(this);
    area->setFixedSize(kAreaSide, kAreaSide);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(m_calendar);
    layout->addWidget(area);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    m_ok->setDefault(true);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CalendarDialog::tapDay(const QDate &day)
{
    logLine(QStringLiteral("selectDay = ") + day.toString(Qt::ISODate) + QStringLiteral(" focuseDay = ") +
            m_focused.toString(Qt::ISODate));
    if (m_chosen == day)
        return;
    m_chosen = day;
    m_focused = day;
    m_calendar->setSelectedDate(day);
    showChosen(true);
}

// QCalendarWidget always has a selected date; until the user picks one it is drawn like any other day.
// Only the day grid is touched: the month header is drawn in the highlight colour as well.
void CalendarDialog::showChosen(bool shown)
{
    auto *days = m_calendar->findChild<QTableView *>();
    if (!days)
        return;
    QPalette pal = m_calendar->palette();
    if (!shown) {
        pal.setColor(QPalette::Highlight, pal.color(QPalette::Base));
        pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
    }
    days->setPalette(pal);
}

#include "widget/common/editor_pickers/calendar_dialog.h"

#include "utils/log.h"
#include "widget/common/dialog_frame.h"
#include "widget/common/editor_pickers/day_calendar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CalendarDialog::CalendarDialog(const QDate &today, QWidget *parent)
    : QDialog(parent), m_calendar(new DayCalendar(today, firstDay(), lastDay())),
      m_ok(new QPushButton(tr("确定"), this)), m_cancel(new QPushButton(tr("取消"), this))
{
    const DialogFrame frame(this, tr("修改日期"));
    connect(m_calendar, &DayCalendar::dayTapped, this, &CalendarDialog::tapDay);

    auto *area = new QScrollArea(this);
    area->setFixedSize(kAreaSide, kAreaSide);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(m_calendar);
    frame.content()->addWidget(area);
    frame.buttons()->addWidget(m_cancel);
    frame.buttons()->addWidget(m_ok);
    m_ok->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // The keys work at once: arrows and PageUp/PageDown move the day, Return chooses it
    // ("确定" is the default button), Esc closes.
    m_calendar->setFocus();
}

QDate CalendarDialog::focusedDay() const { return m_calendar->focusedDay(); }

void CalendarDialog::tapDay(const QDate &day)
{
    qCDebug(lcEditor).noquote() << QStringLiteral("selectDay = ") + day.toString(Qt::ISODate) + QStringLiteral(" focuseDay = ") +
            focusedDay().toString(Qt::ISODate);
    if (m_chosen == day)
        return;
    m_chosen = day;
    m_calendar->choose(day);
}

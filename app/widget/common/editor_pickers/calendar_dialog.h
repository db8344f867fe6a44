#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class DayCalendar;
class QPushButton;

// "修改日期": a calendar (month, two weeks or week) to pick one day, today ringed. No day is
// chosen when it opens; "确定" accepts (with or without a chosen day), "取消" rejects.
class CalendarDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAreaSide = 350;
    static QDate firstDay() { return {2010, 10, 16}; }
    static QDate lastDay() { return {2030, 3, 14}; }

    // `today` decides the month shown first.
    explicit CalendarDialog(const QDate &today, QWidget *parent = nullptr);

    std::optional<QDate> chosenDay() const { return m_chosen; }
    QDate focusedDay() const;
    DayCalendar *calendar() const { return m_calendar; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // What a tap on `day` in the calendar does.
    void tapDay(const QDate &day);

private:
    DayCalendar *m_calendar;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    std::optional<QDate> m_chosen;
};

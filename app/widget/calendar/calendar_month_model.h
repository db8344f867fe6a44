#pragma once

#include "dao/note_calendar.h"

#include <QAbstractTableModel>
#include <QDate>

// The six weeks of the month page, Monday first, with each day's note count and the mood of its
// latest note. Days of the neighbouring months fill the first and last weeks; they carry no marks.
class CalendarMonthModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        DateRole = Qt::UserRole + 1, // QDate
        CountRole,                   // int: live notes of the day
        MoodIconRole,                // QString: the latest note's mood picture, empty without notes
        TodayRole,                   // bool
        ChosenRole,                  // bool
        OutsideRole,                 // bool: a day of a neighbouring month
    };
    static constexpr int kWeeks = 6;

    explicit CalendarMonthModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The short weekday names, Monday first, in the reader's language.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows the month that holds `day` (marks cleared until setMarks).
    void showMonth(const QDate &day);
    QDate month() const { return m_month; } // its first day
    QDate pageStart() const { return m_start; }
    bool holds(const QDate &day) const;
    QDate dateAt(const QModelIndex &index) const;
    QModelIndex indexOf(const QDate &day) const;

    // Marks of another month than the one shown are ignored (an answer that came late).
    void setMarks(const MonthMarks &marks);
    DayMark markOf(const QDate &day) const;
    // The shown month's marks have come.
    bool hasMarks() const { return m_hasMarks; }

    QDate chosen() const { return m_chosen; }
    void setChosen(const QDate &day);
    QDate today() const { return m_today; }
    void setToday(const QDate &day);

private:
    void changedDay(const QDate &day);

    QDate m_month;
    QDate m_start; // the Monday the page starts on
    QDate m_chosen;
    QDate m_today;
    QList<DayMark> m_marks; // of m_month, [0] the 1st
    bool m_hasMarks = false;
};

#pragma once

#include "widget/common/editor_pickers/calendar_page_model.h"

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTableView;
class QToolButton;

// A calendar that shows a month, two weeks or one week, with arrows to page and a switch
// between the three formats. It tells which day was tapped; the host decides what is chosen.
class DayCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellHeight = 38;

    DayCalendar(const QDate &today, const QDate &first, const QDate &last, QWidget *parent = nullptr);

    CalendarPageModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QLabel *titleLabel() const { return m_title; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QAbstractButton *formatButton(CalendarPageModel::Format format) const;

    QDate focusedDay() const { return m_focused; }
    // Marks `day` as chosen, focuses it and shows its page.
    void choose(const QDate &day);
    void setFormat(CalendarPageModel::Format format);

signals:
    // A day was tapped, or reached with the keys (arrows a day or a week, PageUp and PageDown a
    // month); Return and Esc are left to the dialog around it.
    void dayTapped(const QDate &day);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pageChanged();

    CalendarPageModel *m_model;
    QLabel *m_title;
    QToolButton *m_previous;
    QToolButton *m_next;
    QButtonGroup *m_formats;
    QTableView *m_view;
    QDate m_focused;
};

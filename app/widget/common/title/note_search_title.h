#pragma once

#include "widget/common/design_dropdown_button.h"
#include "widget/common/title/note_action.h"

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// Title bar while searching: the search field with "取消", and a year and a month filter.
// Its choices live as long as it is shown; every new search title starts empty.
class NoteSearchTitle : public QWidget {
    Q_OBJECT
public:
    explicit NoteSearchTitle(ActionCallback actionCallback, QWidget *parent = nullptr);

    // ("选择年份", 0), then the nine years from `today`'s year backwards, valued 1..9.
    static QList<DropdownItem> getYears(const QDate &today);
    // ("选择月份", 0), then "1月".."12月" valued 1..12.
    static QList<DropdownItem> getMonths();

    QLineEdit *field() const { return m_field; }
    QToolButton *cancelButton() const { return m_cancel; }
    DesignDropdownButton *yearButton() const { return m_yearButton; }
    DesignDropdownButton *monthButton() const { return m_monthButton; }
    int yearChoice() const { return m_year; }
    int monthChoice() const { return m_month; }

    void focusField();
    // What Enter in the field does.
    void submit();
    void cancel();

private:
    ActionCallback m_actionCallback;
    QLineEdit *m_field = nullptr;
    QToolButton *m_cancel = nullptr;
    DesignDropdownButton *m_yearButton = nullptr;
    DesignDropdownButton *m_monthButton = nullptr;
    int m_year = 0;  // value of the chosen year entry, 0 for none
    int m_month = 0; // 1..12, 0 for none
};

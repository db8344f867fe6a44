#pragma once

#include <QDate>
#include <QFrame>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QToolButton;

// A small pop-up to jump to any month: the year with arrows over the twelve months.
class MonthChooser : public QFrame {
    Q_OBJECT
public:
    // Opens on `shown`'s year with its month marked.
    MonthChooser(const QDate &shown, QWidget *parent = nullptr);

    int year() const { return m_year; }
    QToolButton *previousYear() const { return m_previous; }
    QToolButton *nextYear() const { return m_next; }
    // Month 1 … 12.
    QAbstractButton *monthButton(int month) const;

signals:
    // The first day of the chosen month; the pop-up closes.
    void chosen(const QDate &month);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showYear(int year);

    QDate m_shown;
    int m_year;
    QLabel *m_title = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QButtonGroup *m_months = nullptr;
};

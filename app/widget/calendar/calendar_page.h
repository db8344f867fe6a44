#pragma once

#include "model/note_list_wrap.h"

#include <QDate>
#include <QWidget>

class CalendarMonthModel;
class OnThisDayStrip;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class TimelineWidget;

// The calendar page: a month (Monday first) whose days show the mood of their latest note and how
// many notes they hold, and beside it the chosen day's notes with the editor, as on the timeline.
// A double-click on an empty day starts a note on it. Keys on the month: arrows move the day,
// PageUp and PageDown the month, Return opens the day's first note (or starts one).
class CalendarPage : public QWidget {
    Q_OBJECT
public:
    explicit CalendarPage(QWidget *parent = nullptr);

    CalendarMonthModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    TimelineWidget *timeline() const { return m_timeline; }
    OnThisDayStrip *memories() const { return m_memories; }
    QToolButton *monthButton() const { return m_monthButton; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QPushButton *todayButton() const { return m_today; }
    QLabel *summary() const { return m_summary; }
    QDate chosenDay() const;

    // Makes `day` the chosen one: its month is shown and its notes listed.
    void choose(const QDate &day);
    // The same day number in the month `months` away (the last day of a shorter month).
    void moveMonths(int months);
    // Starts a note on `day` (09:00, or now when it is today), as "+" does.
    void startNote(const QDate &day);
    // Return on the month: the chosen day's first note gets the cursor, or a note is started.
    void openChosen();
    // Shown again: today, the marks, "那年今日" and the open note as a new page would have them.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSide();
    void fetchMarks();
    void showHeader();
    void chooseMonth();

    NoteListWrap m_wrap;
    CalendarMonthModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QToolButton *m_monthButton = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QPushButton *m_today = nullptr;
    QLabel *m_summary = nullptr;
    TimelineWidget *m_timeline = nullptr;
    OnThisDayStrip *m_memories = nullptr;
    QTimer *m_soon = nullptr; // gathers a burst of note changes into one read of the marks
    quint64 m_asked = 0;      // answers for a month no longer shown are dropped
};

#pragma once

#include "model/note_ref_list.h"

#include <QDate>
#include <QList>
#include <QString>

// What the calendar shows of one local day: how many live notes it holds and the mood of the
// latest of them.
struct DayMark {
    int count = 0;
    QString mood;
    QString moodLevel;
    bool operator==(const DayMark &) const = default;
};

// The marks of one calendar month, days[0] being the 1st.
struct MonthMarks {
    int year = 0;
    int month = 0;
    QList<DayMark> days;
};

// The calendar's and the memories' questions, answered from a list of live notes ordered newest
// first (the note store's own list), in local time. Each answer is a slice found by binary search,
// so a month costs what it holds, not what the diary holds.
namespace NoteCalendar {

struct Window {
    qint64 start = 0; // first instant, in ms
    qint64 end = 0;   // first instant after it
};

Window dayWindow(const QDate &day);
// The notes of `newestFirst` whose time lies in the window, newest first.
QList<NoteRef> inWindow(const QList<NoteRef> &newestFirst, const Window &window);
MonthMarks monthMarks(const QList<NoteRef> &newestFirst, int year, int month);

// "On this day" in each year from `day`'s year - 1 back to `oldestYear`, newest first. A leap day
// has no day of its own in the other years. Seen from 28 February of a common year, a leap year's
// 29 February counts with its 28th, so a leap day's notes come back every year; seen from
// 28 February of a leap year it does not (the 29th follows).
QList<Window> onThisDayWindows(const QDate &day, int oldestYear);
// The notes written on `day` in earlier years, newest first.
QList<NoteRef> onThisDay(const QList<NoteRef> &newestFirst, const QDate &day);

// The time of a note started on `day`: `now` when it is today, else 09:00 local.
qint64 newNoteTime(const QDate &day, qint64 now);

} // namespace NoteCalendar

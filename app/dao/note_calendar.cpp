#include "dao/note_calendar.h"

#include "utils/date_util.h"

#include <QDateTime>
#include <algorithm>

namespace NoteCalendar {

Window dayWindow(const QDate &day) { return {DateUtil::dayStart(day), DateUtil::dayStart(day.addDays(1))}; }

QList<NoteRef> inWindow(const QList<NoteRef> &newestFirst, const Window &window)
{
    // Newest first: the window's notes run from the first note older than `end` to the first
    // note older than `start`.
    const auto olderThan = [](const NoteRef &n, qint64 t) { return n->time >= t; };
    const auto first = std::lower_bound(newestFirst.cbegin(), newestFirst.cend(), window.end, olderThan);
    const auto last = std::lower_bound(first, newestFirst.cend(), window.start, olderThan);
    return QList<NoteRef>(first, last);
}

MonthMarks monthMarks(const QList<NoteRef> &newestFirst, int year, int month)
{
    MonthMarks marks;
    marks.year = year;
    marks.month = month;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return marks;
    const int days = first.daysInMonth();
    marks.days.resize(days);
    // Each day's first instant, and the next month's: a note belongs to the last start at or
    // before its time. Read once, so a day of 23 or 25 hours is measured as the zone has it.
    QList<qint64> starts;
    starts.reserve(days + 1);
    for (int d = 0; d <= days; ++d)
        starts.append(DateUtil::dayStart(first.addDays(d)));
    for (const NoteRef &n : inWindow(newestFirst, {starts.first(), starts.last()})) {
        const auto after = std::upper_bound(starts.cbegin(), starts.cend(), n->time);
        DayMark &mark = marks.days[after - starts.cbegin() - 1];
        if (mark.count++ == 0) { // newest first: the first one seen is the day's latest
            mark.mood = n->mood;
            mark.moodLevel = n->moodLevel;
        }
    }
    return marks;
}

QList<Window> onThisDayWindows(const QDate &day, int oldestYear)
{
    QList<Window> windows;
    const bool leapDay = day.month() == 2 && day.day() == 29;
    const bool lastOfCommonFebruary = day.month() == 2 && day.day() == 28 && !QDate::isLeapYear(day.year());
    for (int year = day.year() - 1; year >= oldestYear && year > 0; --year) {
        if (leapDay && !QDate::isLeapYear(year))
            continue;
        const QDate same(year, day.month(), day.day());
        Window w = dayWindow(same);
        if (lastOfCommonFebruary && QDate::isLeapYear(year))
            w.end = DateUtil::dayStart(QDate(year, 3, 1));
        windows.append(w);
    }
    return windows;
}

QList<NoteRef> onThisDay(const QList<NoteRef> &newestFirst, const QDate &day)
{
    if (newestFirst.isEmpty() || !day.isValid())
        return {};
    const int oldestYear = QDateTime::fromMSecsSinceEpoch(newestFirst.last()->time, Qt::LocalTime).date().year();
    QList<NoteRef> notes;
    for (const Window &w : onThisDayWindows(day, oldestYear))
        notes += inWindow(newestFirst, w);
    return notes;
}

qint64 newNoteTime(const QDate &day, qint64 now)
{
    if (QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime).date() == day)
        return now;
    return QDateTime(day, QTime(9, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

} // namespace NoteCalendar

/*
 * Presents one month as whole weeks from Monday on, padded with days of the neighbouring months.
 * The page is defined by its first day, m_start, and dateAt() and indexOf() convert between cells
 * and dates by counting days from it. showMonth() comes first: it fixes the page and clears the
 * marks, which setMarks() then fills in for that same month. Changes of marks, chosen day or today
 * are announced for single cells through changedDay().
 */
#include "widget/calendar/calendar_month_model.h"

#include "assets/asset_images.h"

#include <QLocale>
#include <utility>

CalendarMonthModel::CalendarMonthModel(QObject *parent) : QAbstractTableModel(parent) {}

// A cell has no children, which a table model must report as zero rows and columns below a valid
// parent.
int CalendarMonthModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kWeeks; }

int CalendarMonthModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 7; }

QVariant CalendarMonthModel::data(const QModelIndex &index, int role) const
{
    const QDate day = dateAt(index);
    if (!day.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return day.day();
    case DateRole:
        return day;
    case CountRole:
        return markOf(day).count;
    case MoodIconRole: {
        const DayMark mark = markOf(day);
        // A day without notes gives an empty path, which the delegate takes as no face to draw.
        return mark.count > 0 ? AssetImages::emoji().getEmojiByMood(mark.mood, mark.moodLevel) : QString();
    }
    case TodayRole:
        return day == m_today;
    case ChosenRole:
        return day == m_chosen;
    case OutsideRole:
        return day.month() != m_month.month() || day.year() != m_month.year();
    case Qt::AccessibleTextRole: {
        const int count = markOf(day).count;
        const QString date = QLocale().toString(day, QLocale::LongFormat);
        return count > 0 ? tr("%1,%n 篇日记", nullptr, count).arg(date) : date;
    }
    default:
        return {};
    }
}

QVariant CalendarMonthModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 6)
        return {};
    // Qt counts the days of the week from Monday as 1, so section 0 names the weekday of m_start.
    return QLocale().standaloneDayName(section + 1, QLocale::ShortFormat);
}

void CalendarMonthModel::showMonth(const QDate &day)
{
    const QDate month(day.year(), day.month(), 1);
    // Showing the same month again keeps the marks already loaded.
    if (month == m_month)
        return;
    // Each cell stands for another date afterwards, so views have to drop what they know of the
    // whole page.
    beginResetModel();
    m_month = month;
    // Goes back to the Monday on or before the 1st: a month starting on a Wednesday (3) goes back
    // 2 days, one starting on a Monday none, one starting on a Sunday 6.
    m_start = month.addDays(1 - month.dayOfWeek()); // dayOfWeek: Monday 1 … Sunday 7
    // One empty mark for each day of the month; setMarks() relies on this size.
    m_marks = QList<DayMark>(month.daysInMonth());
    m_hasMarks = false;
    endResetModel();
}

bool CalendarMonthModel::holds(const QDate &day) const
{
    // The end is exclusive. An invalid date sorts before valid ones and so is not held.
    return m_start.isValid() && day >= m_start && day < m_start.addDays(7 * kWeeks);
}

QDate CalendarMonthModel::dateAt(const QModelIndex &index) const
{
    if (!index.isValid() || !m_start.isValid())
        return {};
    return m_start.addDays(index.row() * 7 + index.column());
}

QModelIndex CalendarMonthModel::indexOf(const QDate &day) const
{
    if (!holds(day))
        return {};
    // The reverse of dateAt(): 17 days after the start is row 2, column 3, and 2 * 7 + 3 is 17
    // again.
    const qint64 offset = m_start.daysTo(day);
    return index(int(offset / 7), int(offset % 7));
}

void CalendarMonthModel::setMarks(const MonthMarks &marks)
{
    // Marks that belong to a month no longer shown are dropped, as they would land on the wrong
    // days.
    if (marks.year != m_month.year() || marks.month != m_month.month() || marks.days.size() != m_marks.size())
        return;
    m_hasMarks = true;
    for (qsizetype i = 0; i < marks.days.size(); ++i) {
        // Only days whose mark differs are signalled, so loading equal marks again repaints
        // nothing.
        if (marks.days[i] == m_marks[i])
            continue;
        m_marks[i] = marks.days[i];
        changedDay(m_month.addDays(i));
    }
}

DayMark CalendarMonthModel::markOf(const QDate &day) const
{
    // Marks exist for the shown month alone; the padding days count as having no notes.
    if (day.year() != m_month.year() || day.month() != m_month.month())
        return {};
    return m_marks.value(day.day() - 1);
}

void CalendarMonthModel::setChosen(const QDate &day)
{
    // The new day is stored before either signal, so a view asking again at once finds the old
    // cell no longer chosen.
    const QDate old = std::exchange(m_chosen, day);
    changedDay(old);
    changedDay(day);
}

void CalendarMonthModel::setToday(const QDate &day)
{
    const QDate old = std::exchange(m_today, day);
    if (old == day)
        return;
    changedDay(old);
    changedDay(day);
}

void CalendarMonthModel::changedDay(const QDate &day)
{
    // A day off the page, or an invalid one, has no cell and needs no signal, so callers need not
    // check.
    if (const QModelIndex i = indexOf(day); i.isValid())
        emit dataChanged(i, i);
}

#include "widget/common/editor_pickers/calendar_page_model.h"

#include <QLocale>

namespace {
// The Sunday on or before `day`.
QDate sundayOf(const QDate &day) { return day.addDays(-(day.dayOfWeek() % 7)); }

int weeksOf(CalendarPageModel::Format format) { return format == CalendarPageModel::Format::Week ? 1 : 2; }
} // namespace

CalendarPageModel::CalendarPageModel(const QDate &today, const QDate &first, const QDate &last, QObject *parent)
    : QAbstractTableModel(parent), m_today(today), m_first(first), m_last(last)
{
    show(Format::Month, today);
}

int CalendarPageModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_weeks; }

int CalendarPageModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 7; }

QLocale CalendarPageModel::locale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

QString CalendarPageModel::formatName(Format format)
{
    switch (format) {
    case Format::Month:
        return QStringLiteral("Month");
    case Format::TwoWeeks:
        return QStringLiteral("2 weeks");
    case Format::Week:
        return QStringLiteral("Week");
    }
    return {};
}

QVariant CalendarPageModel::data(const QModelIndex &index, int role) const
{
    const QDate day = dateAt(index);
    if (!day.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(day.day());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case DateRole:
        return day;
    case TodayRole:
        return day == m_today;
    case ChosenRole:
        return m_chosen == day;
    case OutsideRole:
        return m_format == Format::Month && day.month() != m_month.month();
    default:
        return {};
    }
}

QVariant CalendarPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 6)
        return {};
    if (role == Qt::DisplayRole)
        return locale().dayName(section == 0 ? 7 : section, QLocale::ShortFormat);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags CalendarPageModel::flags(const QModelIndex &index) const
{
    const QDate day = dateAt(index);
    if (!day.isValid() || day < m_first || day > m_last)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled;
}

void CalendarPageModel::setPage(const QDate &month, const QDate &start, int weeks)
{
    beginResetModel();
    m_month = month;
    m_start = start;
    m_weeks = weeks;
    endResetModel();
    emit pageChanged();
}

void CalendarPageModel::show(Format format, const QDate &day)
{
    m_format = format;
    if (format == Format::Month) {
        const QDate month(day.year(), day.month(), 1);
        const QDate start = sundayOf(month);
        setPage(month, start, int((start.daysTo(month) + month.daysInMonth() + 6) / 7));
    } else {
        setPage({}, sundayOf(day), weeksOf(format));
    }
}

QDate CalendarPageModel::anchorFor(const QDate &focused) const
{
    if (holds(focused) && (m_format != Format::Month || focused.month() == m_month.month()))
        return focused;
    return titleMonth();
}

bool CalendarPageModel::holds(const QDate &day) const { return day >= m_start && day <= pageEnd(); }

QDate CalendarPageModel::dateAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_weeks || index.column() >= 7)
        return {};
    return m_start.addDays(7 * index.row() + index.column());
}

QModelIndex CalendarPageModel::indexOf(const QDate &day) const
{
    if (!holds(day))
        return {};
    const qint64 offset = m_start.daysTo(day);
    return index(int(offset / 7), int(offset % 7));
}

QDate CalendarPageModel::titleMonth() const
{
    if (m_format == Format::Month)
        return m_month;
    const QDate middle = m_start.addDays(7 * m_weeks / 2);
    return {middle.year(), middle.month(), 1};
}

QString CalendarPageModel::title() const { return locale().toString(titleMonth(), QStringLiteral("MMMM yyyy")); }

bool CalendarPageModel::canGoBack() const { return (m_format == Format::Month ? m_month : m_start) > m_first; }

bool CalendarPageModel::canGoForward() const
{
    return (m_format == Format::Month ? m_month.addMonths(1) : pageEnd().addDays(1)) <= m_last;
}

void CalendarPageModel::previousPage()
{
    if (!canGoBack())
        return;
    if (m_format == Format::Month)
        show(m_format, m_month.addMonths(-1));
    else
        show(m_format, m_start.addDays(-7 * m_weeks));
}

void CalendarPageModel::nextPage()
{
    if (!canGoForward())
        return;
    if (m_format == Format::Month)
        show(m_format, m_month.addMonths(1));
    else
        show(m_format, m_start.addDays(7 * m_weeks));
}

void CalendarPageModel::setChosen(const QDate &day)
{
    const QModelIndex before = m_chosen ? indexOf(*m_chosen) : QModelIndex();
    m_chosen = day;
    if (before.isValid())
        emit dataChanged(before, before, {ChosenRole});
    if (const QModelIndex now = indexOf(day); now.isValid())
        emit dataChanged(now, now, {ChosenRole});
}

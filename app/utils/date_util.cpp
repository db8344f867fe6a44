/*
 * Converts between epoch milliseconds and calendar dates through the system's time zone, so the
 * same instant can give another day or month on another machine.
 */
#include "utils/date_util.h"

#include <QDateTime>

namespace {
QDateTime local(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime); }
} // namespace

QString DateUtil::getTimeText(qint64 ms) { return local(ms).toString(QStringLiteral("yyyy/MM/dd")); }
// Goes through the number to stay unpadded: March is "3", not "03".
QString DateUtil::getMonth(qint64 ms) { return QString::number(local(ms).date().month()); }
QString DateUtil::getYear(qint64 ms) { return local(ms).toString(QStringLiteral("yyyy")); }

qint64 DateUtil::monthStart(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

qint64 DateUtil::nextMonthStart(int year, int month)
{
    // addMonths() carries over the year: December 2024 gives 1 January 2025.
    const QDate next = QDate(year, month, 1).addMonths(1);
    return QDateTime(next, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
}

qint64 DateUtil::dayStart(const QDate &day) { return day.startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); }

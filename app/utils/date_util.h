#pragma once

#include <QDate>
#include <QString>

// Date helpers on milliseconds since the Unix epoch, read in local time.
class DateUtil {
public:
    static QString getTimeText(qint64 ms); // "yyyy/MM/dd"
    static QString getMonth(qint64 ms);    // "1".."12"
    static QString getYear(qint64 ms);     // "yyyy"
    // First instant of the calendar month, and of the month after it (local time).
    static qint64 monthStart(int year, int month);
    static qint64 nextMonthStart(int year, int month);
    // First instant of the local day: midnight, or the first hour there is where the clocks skip
    // midnight.
    static qint64 dayStart(const QDate &day);
};

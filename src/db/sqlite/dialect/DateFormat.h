#pragma once
// Oracle date format models (DD/MM/YYYY HH24:MI:SS and friends) over the
// Julian-day numbers the embedded database stores.
#include <QDate>
#include <QString>

namespace est30::db::sqlite::dialect {

struct DateParts {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Both throw DbError ORA-01841 for a date outside years 1 to 9999.
double toJulian(const DateParts& p);
// Rounded to the second, so 23:59:59.9999 does not spill into the next day.
DateParts fromJulian(double jd);
[[noreturn]] void yearOutOfRange();

// TO_CHAR(date, fmt). Throws DbError ORA-01821 for an element it does not know.
QString formatDate(double jd, const QString& fmt);

// TO_DATE(text, fmt), as lenient as Oracle with separators and short numbers;
// fields the text leaves out default to the current year and month, day 1,
// midnight. Throws DbError with Oracle's message when the text does not fit.
double parseDate(const QString& text, const QString& fmt, const QDate& today);

// The local clock plus an offset, in whole seconds.
double nowJulian(double offsetDays);

}  // namespace est30::db::sqlite::dialect

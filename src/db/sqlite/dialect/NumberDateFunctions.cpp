// Oracle's conversions and its number and date functions. Dates are Julian
// day numbers; a date in text reads in the session's date format.
#include "db/Value.h"
#include "db/sqlite/dialect/DateFormat.h"
#include "db/sqlite/dialect/Errors.h"
#include "db/sqlite/dialect/FunctionArgs.h"
#include "db/sqlite/dialect/OracleNumber.h"
#include "db/sqlite/dialect/SqlFunctions.h"

#include <sqlite3.h>

#include <cmath>

namespace est30::db::sqlite::dialect::fn {

namespace {

// Only the integer and float storage classes count; a text made of digits is not numeric here.
bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// A date argument: a Julian day, or a text in the session's date format.
std::optional<double> dateOf(sqlite3_context* ctx, sqlite3_value* v)
{
    if (isNullish(v))
        return std::nullopt;
    // A numeric argument is already a Julian day, so only its range is checked.
    if (isNumeric(v)) {
        const double jd = sqlite3_value_double(v);
        if (!isOracleDate(jd))
            yearOutOfRange();
        return jd;
    }
    // Text goes through the session's date format, with today's date handed to parseDate along
    // with it.
    return parseDate(textOf(v), sessionOf(ctx).nlsDateFormat, QDate::currentDate());
}

void resultDate(sqlite3_context* ctx, double jd)
{
    // The day is split into its parts and rebuilt, so the result is what those parts give back
    // rather than the raw double.
    sqlite3_result_double(ctx, toJulian(fromJulian(jd)));
}

}  // namespace

void toNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        // Numbers come back untouched, keeping SQLite's integer or float type; only text and other
        // values go through numberOf.
        switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: sqlite3_result_value(ctx, argv[0]); return;
        default: break;
        }
        const auto n = numberOf(argv[0]);
        if (!n)
            sqlite3_result_null(ctx);
        else
            resultNumber(ctx, *n);
    });
}

void toChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (isNullish(argv[0]))
            sqlite3_result_null(ctx);
        else
            resultText(ctx, textOf(argv[0]));
    });
}

void dateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        // A numeric value is taken as a Julian day and written in the session's date format; text
        // comes back as it is.
        if (isNullish(argv[0]))
            sqlite3_result_null(ctx);
        else if (!isNumeric(argv[0]))
            resultText(ctx, textOf(argv[0]));
        else
            resultText(ctx, formatDate(sqlite3_value_double(argv[0]), sessionOf(ctx).nlsDateFormat));
    });
}

void toCharDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto d = dateOf(ctx, argv[0]);
        const auto fmt = optionalText(argv[1]);
        if (!d || !fmt)
            sqlite3_result_null(ctx);
        else
            resultText(ctx, formatDate(*d, *fmt));
    });
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (isNullish(argv[0]) || (argc > 1 && isNullish(argv[1]))) {
            sqlite3_result_null(ctx);
            return;
        }
        if (isNumeric(argv[0])) {
            // A bound date arrives as its Julian day.
            if (!isOracleDate(sqlite3_value_double(argv[0])))
                yearOutOfRange();
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        // Without a second argument the session's date format applies.
        const QString fmt = argc > 1 ? textOf(argv[1]) : sessionOf(ctx).nlsDateFormat;
        sqlite3_result_double(ctx, parseDate(textOf(argv[0]), fmt, QDate::currentDate()));
    });
}

void div(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto a = numberOf(argv[0]);
        const auto b = numberOf(argv[1]);
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        // Both operands are doubles, so 7 / 2 gives 3.5, not SQLite's integer quotient 3.
        if (*b == 0)
            oraError(1476, QStringLiteral("divisor is equal to zero"));
        resultNumber(ctx, *a / *b);
    });
}

void mod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        // Two integers take the exact 64-bit path: C++ % keeps the dividend's sign, so MOD(-7, 3)
        // is -1.
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
            const sqlite3_int64 a = sqlite3_value_int64(argv[0]);
            const sqlite3_int64 b = sqlite3_value_int64(argv[1]);
            // A zero divisor returns the dividend, as Oracle's MOD does; -1 gives 0 directly
            // because the smallest int64 divided by -1 overflows.
            sqlite3_result_int64(ctx, b == 0 ? a : (b == -1 ? 0 : a % b));
            return;
        }
        const auto a = numberOf(argv[0]);
        const auto b = numberOf(argv[1]);
        if (!a || !b)
            sqlite3_result_null(ctx);
        else
            resultNumber(ctx, modDecimal(*a, *b));
    });
}

// TRUNC(n[, places]) and ROUND(n[, places]): beyond NUMBER's digits the
// scale changes nothing (or leaves 0).
template <typename ToPlaces>
void toDecimalPlaces(sqlite3_context* ctx, int argc, sqlite3_value** argv, ToPlaces toPlaces)
{
    guarded(ctx, [&] {
        const auto x = numberOf(argv[0]);
        // Without a second argument the places are 0: ROUND(2.5) is 3.
        const auto places = argc > 1 ? integerOf(argv[1]) : std::optional<long long>(0);
        if (!x || !places) {
            sqlite3_result_null(ctx);
            return;
        }
        // Past 130 places nothing can change, so x comes back as it was; below -130 every value
        // becomes integer 0.
        if (*places > 130) {
            resultNumber(ctx, *x);
            return;
        }
        if (*places < -130) {
            sqlite3_result_int(ctx, 0);
            return;
        }
        resultNumber(ctx, toPlaces(*x, *places));
    });
}

void trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    toDecimalPlaces(ctx, argc, argv, [](double x, long long places) { return truncDecimal(x, places); });
}

void round(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    toDecimalPlaces(ctx, argc, argv, [](double x, long long places) { return roundDecimal(x, places); });
}

namespace {

[[noreturn]] void outOfRange(double argument)
{
    // The argument is written with numberText, so -8 shows as -8 rather than -8.0.
    oraError(1428, QStringLiteral("argument '%1' is out of range").arg(numberText(argument)));
}

// A one- or two-argument function of numbers with Oracle's range errors
// (SQLite's own gives NULL or Inf).
template <typename F>
void mathFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv, F&& f)
{
    guarded(ctx, [&] {
        const auto a = numberOf(argv[0]);
        // A missing second argument becomes 0.0, which the one-argument functions ignore.
        const auto b = argc > 1 ? numberOf(argv[1]) : std::optional<double>(0.0);
        // When either argument gives no number, the result is NULL.
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        resultNumber(ctx, f(*a, *b));
    });
}

}  // namespace

void power(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    mathFunction(ctx, argc, argv, [](double x, double y) {
        // A negative base with a fractional exponent has no real result: POWER(-8, 0.5) raises
        // ORA-01428, while POWER(-8, 3) is -512.
        if (x < 0 && y != std::trunc(y))
            outOfRange(x);
        return std::pow(x, y);  // resultNumber refuses an overflow with ORA-01426
    });
}

void exp(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    mathFunction(ctx, argc, argv, [](double x, double) { return std::exp(x); });
}

void sqrt(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    mathFunction(ctx, argc, argv, [](double x, double) {
        if (x < 0)
            outOfRange(x);
        return std::sqrt(x);
    });
}

void ln(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    mathFunction(ctx, argc, argv, [](double x, double) {
        // Zero is refused as well as negatives, since log(0) would be -Inf.
        if (x <= 0)
            outOfRange(x);
        return std::log(x);
    });
}

void truncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto d = dateOf(ctx, argv[0]);
        // Without a format the date is cut to the day, as with 'DD'; a NULL format gives NULL.
        const auto fmt = argc > 1 ? optionalText(argv[1]) : std::optional<QString>(QStringLiteral("DD"));
        if (!d || !fmt) {
            sqlite3_result_null(ctx);
            return;
        }
        DateParts p = fromJulian(*d);
        // The format is matched upper-cased, so 'mm' and 'MM' are the same.
        const QString f = fmt->toUpper();
        auto is = [&](std::initializer_list<const char*> names) {
            for (const char* n : names)
                if (f == QLatin1String(n))
                    return true;
            return false;
        };
        if (is({"DD", "DDD", "J"})) {
            p.hour = p.minute = p.second = 0;
        } else if (is({"MM", "MON", "MONTH", "RM"})) {
            p.day = 1;
            p.hour = p.minute = p.second = 0;
        } else if (is({"YYYY", "YYY", "YY", "Y", "YEAR", "SYYYY", "RR", "RRRR"})) {
            p.month = p.day = 1;
            p.hour = p.minute = p.second = 0;
        } else if (is({"Q"})) {
            // Quarters start at months 1, 4, 7 and 10: August (8) gives (7 / 3) * 3 + 1 = 7, July.
            p.month = (p.month - 1) / 3 * 3 + 1;
            p.day = 1;
            p.hour = p.minute = p.second = 0;
        } else if (is({"HH", "HH12", "HH24"})) {
            p.minute = p.second = 0;
        } else if (is({"MI"})) {
            p.second = 0;
        } else if (is({"IW", "WW", "W"})) {
            // Weeks: from Monday (ISO), from the weekday of 1 January, from
            // the weekday of the month's first day.
            const QDate day(p.year, p.month, p.day);
            // back counts the days to the week's first day: for IW a Wednesday (Qt's day 3) goes
            // back 2 to Monday; for WW 10 January goes back (10 - 1) % 7 = 2 to 8 January; for W
            // the 17th goes back 2 to the 15th.
            qint64 back = 0;
            if (f == QLatin1String("IW"))
                back = day.dayOfWeek() - 1;
            else if (f == QLatin1String("WW"))
                back = (day.dayOfYear() - 1) % 7;
            else
                back = (p.day - 1) % 7;
            const QDate start = day.addDays(-back);
            // Going back from the first days of year 1 can land before it, which is refused as out
            // of range.
            if (start.year() < 1)
                yearOutOfRange();
            p = DateParts{start.year(), start.month(), start.day(), 0, 0, 0};
        } else if (is({"CC", "SCC"})) {
            // Centuries begin in years ending in 01: 1999 and 2000 give 1901, 2001 gives 2001.
            p.year = (p.year - 1) / 100 * 100 + 1;
            p.month = p.day = 1;
            p.hour = p.minute = p.second = 0;
        } else if (is({"D", "DY", "DAY", "I", "IY", "IYY", "IYYY", "SYEAR"})) {
            // Oracle's, but their start hangs on the territory or the ISO year.
            unsupported(QStringLiteral("TRUNC of a date to '%1'").arg(f));
        } else {
            oraError(1899, QStringLiteral("bad precision specifier"));
        }
        resultDate(ctx, toJulian(p));
    });
}

void addMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto d = dateOf(ctx, argv[0]);
        const auto n = integerOf(argv[1]);
        if (!d || !n) {
            sqlite3_result_null(ctx);
            return;
        }
        DateParts p = fromJulian(*d);
        // Whether the date is the last of its month is decided before the move, so 30 April plus
        // one month is 31 May, and 29 February 2024 plus 12 months is 28 February 2025.
        const bool lastDay = p.day == QDate(p.year, p.month, 1).daysInMonth();
        if (*n > 120000 || *n < -120000)  // more than the whole calendar, and no overflow below
            yearOutOfRange();
        // Months are counted from year 0: 31 January 2024 is 2024 * 12 + 0 = 24288, and adding 1
        // gives 24289, year 2024, month 2.
        const long long months = p.year * 12LL + (p.month - 1) + *n;
        // Under 12 means a year below 1, and 120000 or more means a year past 9999, so results
        // stay in years 1 to 9999.
        if (months < 12 || months >= 12 * 10000LL)
            yearOutOfRange();
        p.year = static_cast<int>(months / 12);
        p.month = static_cast<int>(months % 12) + 1;
        const int days = QDate(p.year, p.month, 1).daysInMonth();
        // A day past the new month's end is pulled back to it: 31 January 2024 plus one month is
        // 29 February.
        if (lastDay || p.day > days)
            p.day = days;
        resultDate(ctx, toJulian(p));
    });
}

void lastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const auto d = dateOf(ctx, argv[0]);
        if (!d) {
            sqlite3_result_null(ctx);
            return;
        }
        DateParts p = fromJulian(*d);
        // Only the day changes; the time of day stays.
        p.day = QDate(p.year, p.month, 1).daysInMonth();
        resultDate(ctx, toJulian(p));
    });
}

void sysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The current time is shifted by the session's clock offset in days; registerOracleFunctions
    // registers this function without SQLITE_DETERMINISTIC.
    sqlite3_result_double(ctx, nowJulian(sessionOf(ctx).clockOffsetDays));
}

}  // namespace est30::db::sqlite::dialect::fn

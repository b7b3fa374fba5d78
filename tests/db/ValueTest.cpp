/*
 * Exercises the date and number handling of the Value module. Dates are Julian day numbers,
 * counted in the same way as SQLite's julianday, and they print as dd/MM/yyyy with " HH:mm:ss"
 * added only when the time is not midnight. Numbers print as plain decimals with no exponent. Text
 * and doubles that have no numeric or 64-bit integer form throw. Dates are accepted only from the
 * first second of year 1 through the last second of year 9999.
 */
#include "db/Value.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

using namespace est30::db;

TEST(Value, DatesRoundTripThroughJulianDays)
{
    const QDateTime t(QDate(2024, 12, 13), QTime(23, 59, 59), Qt::UTC);
    const double jd = toJulianDay(t);
    EXPECT_EQ(fromJulianDay(jd), t);
    EXPECT_DOUBLE_EQ(toJulianDay(QDate(2000, 1, 1)), 2451544.5);  // SQLite's julianday('2000-01-01')
    EXPECT_EQ(formatDateTime(toJulianDay(QDate(2024, 3, 1))), "01/03/2024");
    EXPECT_EQ(formatDateTime(jd), "13/12/2024 23:59:59");
    // The first day of year 1 and the last second of year 9999 mark the ends of the range; year
    // 999 shows that the year is zero-padded to four digits.
    const struct {
        QDateTime at;
        const char* text;
    } edges[] = {
        {QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), "01/01/0001"},
        {QDateTime(QDate(999, 9, 9), QTime(9, 9, 9), Qt::UTC), "09/09/0999 09:09:09"},
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC), "31/12/9999 23:59:59"},
    };
    for (const auto& e : edges)
        EXPECT_EQ(formatDateTime(toJulianDay(e.at)), e.text) << e.text;
}

// A plant's clock in a zone whose summer time skips an hour: a DATE is a
// wall-clock reading, shown and read back as written whatever the zone.
TEST(Value, ReadingsInsideASummerTimeGapKeepTheirTime)
{
    // GTEST_SKIP returns from the whole test, so a zone without data skips every case rather than
    // just its own.
    for (const char* zone : {"America/Sao_Paulo", "Europe/Lisbon"})
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone)))
            GTEST_SKIP() << "no time-zone data for " << zone << " (package tzdata)";
    // TZ is saved so it can be put back at the end, since other tests in the same process read the
    // local zone.
    const QByteArray zoneBefore = qgetenv("TZ");
    const struct {
        const char* zone;
        QDate day;
        QTime time;
        const char* text;
    } cases[] = {
        {"America/Sao_Paulo", QDate(2018, 11, 4), QTime(0, 30, 0), "04/11/2018 00:30:00"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), QTime(0, 0, 0), "04/11/2018"},
        {"Europe/Lisbon", QDate(2024, 3, 31), QTime(1, 30, 15), "31/03/2024 01:30:15"},
    };
    for (const auto& c : cases) {
        // tzset is called so the C library rereads TZ before any conversion in this case.
        qputenv("TZ", c.zone);
        tzset();
        // The time is added as a fraction of a day; for example, 00:30:00 adds 1800 / 86400 ≈
        // 0.0208333 to the day's midnight value.
        const double jd = toJulianDay(c.day) + (c.time.hour() * 3600 + c.time.minute() * 60 + c.time.second()) / 86400.0;
        EXPECT_EQ(formatDateTime(jd), QString::fromLatin1(c.text)) << c.zone;
        EXPECT_EQ(fromJulianDay(jd).time(), c.time) << c.zone;
        EXPECT_EQ(fromJulianDay(jd).date(), c.day) << c.zone;
        // Reading the shown text back must give exactly the same day number, so no local-time
        // shift may enter on either side.
        EXPECT_DOUBLE_EQ(Value::text(QString::fromLatin1(c.text)).asJulianDay(), jd) << c.zone;
    }
    // An unset TZ is unset again rather than set to an empty value, and tzset makes the restored
    // zone take effect.
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    tzset();
}

TEST(Value, NumbersReadAsTheModuleShowsThem)
{
    struct Row {
        double v;
        const char* text;
    } rows[] = {{12, "12"}, {100.0, "100"}, {12.5, "12.5"}, {0.5, "0.5"}, {-3.25, "-3.25"}, {0.1 + 0.2, "0.3"}, {46.114, "46.114"}, {0.000001, "0.000001"}};
    for (const auto& r : rows)
        EXPECT_EQ(Value::real(r.v).asText().toStdString(), r.text) << r.v;
}

TEST(Value, TextThatIsNotANumberFailsLikeTheServer)
{
    // Leading and trailing spaces are accepted but trailing letters are not, and a
    // default-constructed Value reads as 0.
    EXPECT_THROW(Value::text("12a").asDouble(), std::exception);
    EXPECT_EQ(Value::text(" 42 ").asInt64(), 42);
    EXPECT_EQ(Value().asInt64(), 0);
}

TEST(Value, LargeAndEndlessNumbersAreWrittenWithoutNoiseOrUndefinedConversions)
{
    struct Row {
        double v;
        const char* text;
    } rows[] = {{1e21, "1000000000000000000000"},
                {1234567890123456789012.0, "1234567890123460000000"},
                {-12345678901234567890.0, "-12345678901234600000"},
                {1e-20, "0.00000000000000000001"},
                {std::numeric_limits<double>::infinity(), "Inf"},
                {-std::numeric_limits<double>::infinity(), "-Inf"},
                {std::numeric_limits<double>::quiet_NaN(), "Nan"}};
    for (const auto& r : rows)
        EXPECT_EQ(Value::real(r.v).asText().toStdString(), r.text) << r.v;
    // Beyond 64 bits a whole number has no integer form: Oracle's ORA-01455.
    for (const double v : {1e19, -1e19, 1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(Value::real(v).asInt64(), std::exception) << v;
    EXPECT_EQ(Value::real(-9.2e18).asInt64(), -9200000000000000000LL);
    // "1e300" is a valid double but too large for an integer, so asDouble succeeds while asInt64
    // throws.
    EXPECT_EQ(Value::text("1e300").asDouble(), 1e300);
    EXPECT_THROW(Value::text("1e300").asInt64(), std::exception);
}

TEST(Value, DatesOutsideYearsOneTo9999HaveNoCalendarDate)
{
    const double first = toJulianDay(QDate(1, 1, 1));
    const double last = toJulianDay(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    EXPECT_TRUE(isOracleDate(first));
    EXPECT_TRUE(isOracleDate(last));
    EXPECT_EQ(formatDateTime(first), "01/01/0001");
    EXPECT_EQ(formatDateTime(last), "31/12/9999 23:59:59");
    // One second before year 1 or after year 9999, day 0 (far before year 1), the huge values, the
    // infinities and NaN must all fail the same four ways: no Oracle date, empty text, an invalid
    // QDateTime, and an empty Value text.
    for (const double jd : {first - 1.0 / 86400, last + 1.0 / 86400, toJulianDay(QDate(10000, 1, 1)), 0.0, -1e300, 1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(isOracleDate(jd)) << jd;
        EXPECT_EQ(formatDateTime(jd), QString()) << jd;
        EXPECT_FALSE(fromJulianDay(jd).isValid()) << jd;
        EXPECT_EQ(Value::dateTime(jd).asText(), QString()) << jd;
    }
}

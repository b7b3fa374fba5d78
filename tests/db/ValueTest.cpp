#include "db/Value.h"

#include <gtest/gtest.h>

using namespace est30::db;

TEST(Value, DatesRoundTripThroughJulianDays)
{
    const QDateTime t(QDate(2024, 12, 13), QTime(23, 59, 59));
    const double jd = toJulianDay(t);
    EXPECT_EQ(fromJulianDay(jd), t);
    EXPECT_DOUBLE_EQ(toJulianDay(QDate(2000, 1, 1)), 2451544.5);  // SQLite's julianday('2000-01-01')
    EXPECT_EQ(formatDateTime(toJulianDay(QDate(2024, 3, 1))), "01/03/2024");
    EXPECT_EQ(formatDateTime(jd), "13/12/2024 23:59:59");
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
    EXPECT_THROW(Value::text("12a").asDouble(), std::exception);
    EXPECT_EQ(Value::text(" 42 ").asInt64(), 42);
    EXPECT_EQ(Value().asInt64(), 0);
}

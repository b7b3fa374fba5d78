/*
 * Tests the reporting library's text formatting. fixedDigits is a quick path that writes a
 * double's fixed-point digits into a buffer or declines; it is checked against std::to_chars.
 * formatNumber is checked on patterns with up to three sections separated by semicolons, grouping
 * and decimal marks taken from a QLocale, and quoted literals. formatValue is checked on date-time
 * values and on null, integer, real and text values, with and without the blank-when-zero flag.
 * Each parameterized suite reads a table of case structs holding input, pattern, locale or flag,
 * and expected text.
 */
#include "reporting/DisplayFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

using namespace est30::reporting;
using est30::db::Value;

namespace {

// Brazilian Portuguese groups with '.' and marks decimals with ','; US English does the reverse.
// Each case therefore shows whether the separators came from the locale.
const QLocale kPt(QLocale::Portuguese, QLocale::Brazil);
const QLocale kEn(QLocale::English, QLocale::UnitedStates);

// One row of the NumberFormat table. locale points at kPt or kEn, which outlive every case.
struct NumberCase {
    double value;
    const char* pattern;
    const QLocale* locale;
    const char* expected;
};

// For every value and each decimal count from 0 to 9, the text of an accepted call must equal
// to_chars in fixed notation with that precision. to_chars rounds from the exact binary value, so
// a double just below a half rounds down. Declined calls are skipped; only the accepted ones are
// compared.
TEST(NumberDigits, TheQuickDigitsAreThoseOfToChars) {
    // Weights, totals and codes as the report prints them, values on and
    // beside a half at the last decimal, and random ones of every size.
    std::vector<double> values = {0, 0.5, 1.5, 2.5, 0.125, 0.0005, 0.0015, 2.0005, 24346.259, 999.9995, 999.9994999,
                                  1e-9, 123456789.123, 4503599627370495.0, 8.7e12, 1e15, 0.1 + 0.2, 1.005, 2.675};
    // A fixed seed makes the random values the same on every run.
    std::mt19937_64 random(30);
    // Powers of ten with exponents drawn from [-6, 16) spread the values over 22 orders of
    // magnitude.
    std::uniform_real_distribution<double> exponent(-6, 16);
    for (int i = 0; i < 200000; ++i)
        values.push_back(std::pow(10.0, exponent(random)));
    for (int i = 0; i < 20000; ++i)
        values.push_back(double(random() % 100000000) / 1000.0 + (i % 2 ? 0.0005 : 0));
    int quick = 0;
    for (const double v : values)
        for (int decimals = 0; decimals <= 9; ++decimals) {
            // mine matches the 32-byte buffer the quick path writes into. end is set to one past
            // its last digit.
            char mine[32], theirs[400];
            char* end = nullptr;
            if (!fixedDigits(v, decimals, mine, end))
                continue;
            ++quick;
            const auto r = std::to_chars(theirs, theirs + sizeof theirs, v, std::chars_format::fixed, decimals);
            ASSERT_EQ(std::string(mine, end), std::string(theirs, r.ptr)) << v << " with " << decimals << " decimals";
        }
    // quick counts accepted (value, decimals) pairs. Exceeding the number of values means that, on
    // average, more than one decimal count per value was accepted.
    EXPECT_GT(quick, int(values.size()));  // the quick way is taken, not always declined
    char buf[32];
    char* end = nullptr;
    // Negative zero, a negative, NaN and a huge value must each be declined.
    for (const double v : {-0.0, -1.0, std::nan(""), 1e300})
        EXPECT_FALSE(fixedDigits(v, 3, buf, end)) << v;
}

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, UsesTheLocaleSeparators) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern), *c.locale).toStdString(), c.expected);
}

// A few cases to read closely. 999.9996 rounds up with a carry into a new group, giving
// "1.000,000". A third section replaces the text of a zero. A '#' before the point drops the
// leading zero, so 0.4 gives ",4". "000,0" pads to three integer digits. Negatives that round to
// zero print unsigned or take the zero section. 2.675 gives "2.67" because its double lies below
// the half. Quoted text is copied as it stands.
INSTANTIATE_TEST_SUITE_P(
    Weights, NumberFormat,
    ::testing::Values(NumberCase{1234.5, "#,0.000;-#,0.000", &kPt, "1.234,500"},
                      NumberCase{-1234.5, "#,0.000;-#,0.000", &kPt, "-1.234,500"},
                      NumberCase{0, "#,0.000;-#,0.000", &kPt, "0,000"},
                      NumberCase{0.0005, "#,0.000;-#,0.000", &kPt, "0,001"},
                      NumberCase{1234567.891, "#,0.000;-#,0.000", &kPt, "1.234.567,891"},
                      NumberCase{999.9996, "#,0.000;-#,0.000", &kPt, "1.000,000"},
                      NumberCase{1234.5, "#,0.000;-#,0.000", &kEn, "1,234.500"},
                      NumberCase{1234567, "#,0;-#,0", &kPt, "1.234.567"},
                      NumberCase{-12, "#,0;-#,0", &kPt, "-12"},
                      NumberCase{12.6, "#,0;-#,0", &kPt, "13"},
                      NumberCase{5, "Total:,0", &kPt, "Total:5"},
                      NumberCase{12345, "Total:,0", &kPt, "Total:12.345"},
                      NumberCase{-3, "#,0", &kPt, "-3"},
                      NumberCase{0, "#,0;-#,0;zero", &kPt, "zero"},
                      NumberCase{2.5, "0.##", &kPt, "2,5"},
                      NumberCase{0.25, "0.##", &kPt, "0,25"},
                      NumberCase{0.4, "#.##", &kPt, ",4"},
                      NumberCase{7, "000,0", &kPt, "0.007"},
                      NumberCase{1e21, "#,0", &kPt, "1.000.000.000.000.000.000.000"},
                      // Rounded to zero, a negative value is zero: no minus sign.
                      NumberCase{-0.0001, "#,0.000;-#,0.000", &kPt, "0,000"},
                      NumberCase{0.3 - 0.1 - 0.2, "#,0.000;-#,0.000", &kPt, "0,000"},
                      NumberCase{-0.4, "#,0;-#,0", &kPt, "0"},
                      NumberCase{-0.0001, "#,0.000", &kPt, "0,000"},
                      NumberCase{-0.0001, "#,0.000;-#,0.000;zero", &kPt, "zero"},
                      NumberCase{-0.0005, "#,0.000;-#,0.000", &kPt, "-0,001"},
                      NumberCase{-0.0, "#,0.000;-#,0.000", &kPt, "0,000"},
                      NumberCase{-0.0, "#,0", &kPt, "0"},
                      NumberCase{-0.0, "#.##", &kPt, ""},
                      NumberCase{-0.0, "#,0.000;-#,0.000;zero", &kPt, "zero"},
                      NumberCase{2.675, "#,0.00", &kEn, "2.67"},
                      NumberCase{1234.5, "\"R$ \"#,0.00\" kg\"", &kPt, "R$ 1.234,50 kg"}));

struct DateCase {
    Value value;
    const char* pattern;
    const char* expected;
};

class DateFormat : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateFormat, PrintsDayMonthYear) {
    const DateCase& c = GetParam();
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.pattern), kPt), QString::fromUtf8(c.expected));
}

// Day number of 1 March 2024 as the db layer computes it. A fraction of a day adds time: 0.25 is
// 06:00, and 0.5 + 90/86400 is 12:01:30.
const double kMar1 = est30::db::toJulianDay(QDate(2024, 3, 1));

// Both "mm" after "hh" and "nn" print minutes. An empty pattern prints the date alone at midnight
// and date plus time otherwise. 0.99999 of a day still shows the same date. "d/m/yy" drops leading
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateFormat,
    ::testing::Values(DateCase{Value::dateTime(kMar1), "dd/mm/yyyy", "01/03/2024"},
                      DateCase{Value::dateTime(kMar1 + 0.75), "dd/mm/yyyy", "01/03/2024"},
                      DateCase{Value::dateTime(kMar1 + 0.5 + 90.0 / 86400), "dd/mm/yyyy hh:nn:ss", "01/03/2024 12:01:30"},
                      DateCase{Value::dateTime(kMar1 + 0.25), "hh:mm", "06:00"},
                      DateCase{Value::dateTime(kMar1 + 0.25), "", "01/03/2024 06:00:00"},
                      DateCase{Value::dateTime(kMar1), "", "01/03/2024"},
                      DateCase{Value::dateTime(kMar1 + 0.99999), "d/m/yy", "1/3/24"}));

struct ValueCase {
    Value value;
    const char* pattern;
    bool blankWhenZero;
    const char* expected;
};

class FieldText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FieldText, FollowsFormatAndBlankRule) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.pattern), kPt, c.blankWhenZero), QString::fromUtf8(c.expected));
}

// Null prints nothing even without the blank rule. Text that reads as a number ("17.5") is
// formatted with the pattern, while text that does not ("abc") is left as is. With an empty
// pattern, "002" keeps its zeros.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldText,
    ::testing::Values(ValueCase{Value::real(0), "#,0.000;-#,0.000", true, ""},
                      ValueCase{Value::real(0), "#,0.000;-#,0.000", false, "0,000"},
                      ValueCase{Value::integer(0), "", true, ""},
                      ValueCase{Value::null(), "#,0.000;-#,0.000", false, ""},
                      ValueCase{Value::real(12.25), "#,0.000;-#,0.000", true, "12,250"},
                      ValueCase{Value::text("002"), "", false, "002"},
                      ValueCase{Value::text("17.5"), "#,0.000;-#,0.000", false, "17,500"},
                      ValueCase{Value::text("abc"), "#,0.000;-#,0.000", false, "abc"},
                      ValueCase{Value::integer(4507), "", false, "4507"}));

}  // namespace

/*
 * Tests the number text helpers: ValueToFixed and ValueToNumber formatting, TextToValue parsing
 * and CheckRange bounds. The formatting and parsing tables are written with ',' decimals and run
 * again in the C locale through inFormat. Further cases push parsing to infinity and to zero, and
 * round-trip the fixed form. A last table probes how zero bounds switch range checking off.
 */
#include "LocaleCases.h"
#include "controls/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

using namespace est30::controls;
using est30::testing::inFormat;
using est30::testing::LocaleParam;

namespace {

// fixed is the text without thousands separators; number is the same value with them.
struct FormatCase {
    long double value;
    int decimals;
    const char* fixed;
    const char* number;
};

// 999999.995 at two decimals must carry into a new digit, 0.125 and -0.125 round away from zero,
// and -0.004 must lose its sign once it rounds to zero.
const FormatCase kFormatCases[] = {
    {1234.5L, 2, "1234,50", "1.234,50"},
    {7, 0, "7", "7"},
    {0, 0, "0", "0"},
    {0, 2, "0,00", "0,00"},
    {-1234.5L, 2, "-1234,50", "-1.234,50"},
    {1234567.891L, 2, "1234567,89", "1.234.567,89"},
    {999999.995L, 2, "1000000,00", "1.000.000,00"},  // carry through every digit
    {0.125L, 2, "0,13", "0,13"},                     // ties round away from zero
    {-0.125L, 2, "-0,13", "-0,13"},
    {9.995L, 2, "10,00", "10,00"},                   // a tie typed in decimal
    {0.5L, 0, "1", "1"},
    {-0.004L, 2, "0,00", "0,00"},                    // no "-0,00"
    {0.0001L, 3, "0,000", "0,000"},
    {123, 3, "123,000", "123,000"},
    {100, 0, "100", "100"},
    {1000, 0, "1000", "1.000"},
    {-100000, 1, "-100000,0", "-100.000,0"},
    {12345678901234567.0L, 0, "12345678901234567", "12.345.678.901.234.567"},
    {0.1L, 1, "0,1", "0,1"},
    {1e-30L, 2, "0,00", "0,00"},
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << double(c.value) << " with " << c.decimals << " decimals"; }

class ValueToText : public ::testing::TestWithParam<std::tuple<LocaleParam, FormatCase>> {};

TEST_P(ValueToText, FixedAndNumberForms)
{
    const auto& [loc, c] = GetParam();
    EXPECT_EQ(ValueToFixed(c.value, c.decimals, loc.format), inFormat(c.fixed, loc.format));
    EXPECT_EQ(ValueToNumber(c.value, c.decimals, loc.format), inFormat(c.number, loc.format));
}

INSTANTIATE_TEST_SUITE_P(Locales, ValueToText,
                         ::testing::Combine(::testing::Values(est30::testing::commaDecimal(), est30::testing::cLocale()),
                                            ::testing::ValuesIn(kFormatCases)));

// In the expected parse results, characters that are not digits are skipped and only a leading '-'
// makes the value negative. Separators after the first decimal one are dropped, so '1,2,3' reads
// as 1.23.
struct ParseCase {
    const char* text;
    long double value;
};

const ParseCase kParseCases[] = {
    {"", 0},
    {"-", 0},
    {"-0,5", -0.5L},
    {"5-", 5},
    {"1.234,5", 1234.5L},
    {"1,2,3", 1.23L},
    {"abc", 0},
    {"007", 7},
    {" 12 ", 12},
    {"-1.234,50", -1234.5L},
    {",5", 0.5L},
    {"5,", 5},
    {"-,", 0},       // the accumulator is "0," and converts to 0
    {"--5", -5},     // only the first character decides the sign
    {"a-5", 5},      // a "-" anywhere else is ignored
    {"1 000", 1000},
    {"0000000000000000000000000001", 1},
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextToValueCases : public ::testing::TestWithParam<std::tuple<LocaleParam, ParseCase>> {};

TEST_P(TextToValueCases, Parses)
{
    const auto& [loc, c] = GetParam();
    EXPECT_EQ(TextToValue(inFormat(c.text, loc.format), loc.format), c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Locales, TextToValueCases,
                         ::testing::Combine(::testing::Values(est30::testing::commaDecimal(), est30::testing::cLocale()),
                                            ::testing::ValuesIn(kParseCases)));

// 6000 nines overflow long double to infinity, which ValueToFixed writes as INF, and a 1 after
// 6000 zeros underflows to exactly 0; neither case throws.
TEST(TextToValue, HugeAndTinyTextsNeverFail)
{
    const NumFormat f{u',', u'.'};
    EXPECT_TRUE(std::isinf(TextToValue(QString(6000, u'9'), f)));
    EXPECT_EQ(TextToValue(QStringLiteral("0,") + QString(6000, u'0') + QStringLiteral("1"), f), 0.0L);
    EXPECT_EQ(ValueToFixed(TextToValue(QString(6000, u'9'), f), 0, f), QStringLiteral("INF"));
}

// Formatting, parsing and formatting again must give the same two-decimal text for each value.
TEST(TextToValue, RoundTripsTheFixedForm)
{
    const NumFormat f{u',', u'.'};
    for (long double v : {0.0L, 1.5L, -2.25L, 1234567.89L, -0.01L})
        EXPECT_EQ(ValueToFixed(TextToValue(ValueToFixed(v, 2, f), f), 2, f), ValueToFixed(v, 2, f));
}

struct RangeCase {
    long double value, minValue, maxValue;
    bool passes;
};

// No check is made only when both bounds are 0. Once either is non-zero, both apply inclusively,
// so min 1 with max 0 rejects every value and min 0 with max 5 rejects -1.
TEST(CheckRange, BoundsApplyAsSoonAsEitherIsSet)
{
    const RangeCase cases[] = {
        {123456, 0, 0, true},   // both 0: no check
        {-5, 0, 0, true},
        {0, 1, 0, false},       // min 1, max 0: nothing passes
        {1, 1, 0, false},
        {5, 1, 10, true},
        {1, 1, 10, true},       // bounds included
        {10, 1, 10, true},
        {0, 1, 10, false},
        {11, 1, 10, false},
        {-1, 0, 5, false},      // min 0 still applies once max is set
        {-3, -5, 0, true},
        {1, -5, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckRange(c.value, c.minValue, c.maxValue), c.passes)
            << double(c.value) << " in [" << double(c.minValue) << ", " << double(c.maxValue) << "]";
}

}  // namespace

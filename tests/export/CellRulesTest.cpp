// How a field becomes a cell in the two layouts, as tables of cases.
#include "forms/export/CellRules.h"

#include <gtest/gtest.h>

namespace {

using est30::db::FieldType;
using est30::db::Value;
using est30::xlsx::SheetCell;
using Kind = SheetCell::Kind;

// One row of the cellByText table: the input text, the kind expected, and a number or date that is
// checked only when the kind calls for it.
struct TextCase {
    const char* name;
    QString text;
    Kind kind;
    double number = 0;
    QDate date = {};
};

class CellByText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CellByText, NumberElseDateElseText)
{
    // The test name gives the order: the text is tried as a number, then as a date, and otherwise
    // stays text. Empty input yields Kind::Empty with nothing more checked.
    const TextCase& c = GetParam();
    const SheetCell cell = est30::xlsx::cellByText(c.text);
    ASSERT_EQ(cell.kind, c.kind);
    if (c.kind == Kind::Number) {
        EXPECT_DOUBLE_EQ(cell.number, c.number);
    } else if (c.kind == Kind::DateTime) {
        EXPECT_EQ(cell.date, c.date);
        // A date read from text never carries a time of day.
        EXPECT_FALSE(cell.withTime);
    } else if (c.kind == Kind::Text) {
        EXPECT_EQ(cell.text, c.text);
    }
}

// "00123" becomes 123, losing its zeros. Comma and point both act as the decimal mark, but
// "1.234,5" with grouping stays text. The words nan and inf, hex and a lone sign are refused. A
// 20-digit code above 2^53 stays text because a double cannot hold it exactly. Dates read day
// first, so "5/3/2024" is 5 March. An impossible day or an attached time keeps the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellByText,
    ::testing::Values(TextCase{"LeadingZeros", QStringLiteral("00123"), Kind::Number, 123},
                      TextCase{"Negative", QStringLiteral("-4"), Kind::Number, -4},
                      TextCase{"DecimalPoint", QStringLiteral("12.5"), Kind::Number, 12.5},
                      TextCase{"DecimalComma", QStringLiteral("12,5"), Kind::Number, 12.5},
                      TextCase{"NoIntegerPart", QStringLiteral(".5"), Kind::Number, 0.5},
                      TextCase{"Exponent", QStringLiteral("1e3"), Kind::Number, 1000},
                      TextCase{"Spaces", QStringLiteral(" 7 "), Kind::Number, 7},
                      TextCase{"Grouping", QStringLiteral("1.234,5"), Kind::Text},
                      TextCase{"NotANumberWord", QStringLiteral("nan"), Kind::Text},
                      TextCase{"InfinityWord", QStringLiteral("inf"), Kind::Text},
                      TextCase{"Hex", QStringLiteral("0x10"), Kind::Text},
                      TextCase{"LoneSign", QStringLiteral("-"), Kind::Text},
                      TextCase{"CodeBeyond2Pow53", QStringLiteral("78912345678901234567"), Kind::Text},
                      TextCase{"Date", QStringLiteral("05/03/2024"), Kind::DateTime, 0, QDate(2024, 3, 5)},
                      TextCase{"ShortDayMonth", QStringLiteral("5/3/2024"), Kind::DateTime, 0, QDate(2024, 3, 5)},
                      TextCase{"DateWithTimeStaysText", QStringLiteral("05/03/2024 10:20:30"), Kind::Text},
                      TextCase{"ImpossibleDate", QStringLiteral("31/02/2024"), Kind::Text},
                      TextCase{"Word", QStringLiteral("Bloqueado"), Kind::Text},
                      TextCase{"Empty", QString(), Kind::Empty}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// For Integer kinds the number field holds the expected integer; display matters only for the
// kinds that take their text from it.
struct TypeCase {
    const char* name;
    FieldType type;
    Value value;
    QString display;
    Kind kind;
    double number = 0;
    QDate date = {};
    QTime time = {};
};

class CellByType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CellByType, FollowsTheFieldsDataType)
{
    const TypeCase& c = GetParam();
    const SheetCell cell = est30::xlsx::cellByType(c.type, c.value, c.display);
    ASSERT_EQ(cell.kind, c.kind);
    switch (c.kind) {
    case Kind::Number: EXPECT_DOUBLE_EQ(cell.number, c.number); break;
    // The expected integer comes from a static_cast of number, so only whole values belong in
    // Integer cases.
    case Kind::Integer: EXPECT_EQ(cell.integer, static_cast<int64_t>(c.number)); break;
    case Kind::Text: EXPECT_EQ(cell.text, c.display); break;
    case Kind::DateTime:
        EXPECT_EQ(cell.date, c.date);
        EXPECT_EQ(cell.time, c.time);
        // withTime is expected exactly when the time part is not midnight.
        EXPECT_EQ(cell.withTime, c.time != QTime(0, 0));
        break;
    default: break;
    }
}

// The Julian-day value of 5 March 2024 at 00:00. One day counts as 1.0, so 10:20:30 adds (37200 +
// 30) / 86400 ≈ 0.4309.
const double kMidnight = est30::db::toJulianDay(QDate(2024, 3, 5));

// Nulls map by type: Float and Integer give 0, a date gives ZeroDate, a string gives Empty. A
// fraction in an Integer column stays a Number, 2.5. Adding 86399.9999 s rounds up to midnight of
// 6 March, so times are rounded to whole seconds. Unknown types fall back to the display text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellByType,
    ::testing::Values(
        TypeCase{"Float", FieldType::Float, Value::real(2.75), {}, Kind::Number, 2.75},
        TypeCase{"NullFloatIsZero", FieldType::Float, Value(), {}, Kind::Number, 0},
        TypeCase{"Integer", FieldType::Integer, Value::integer(42), {}, Kind::Integer, 42},
        TypeCase{"NullIntegerIsZero", FieldType::Integer, Value(), {}, Kind::Integer, 0},
        TypeCase{"FractionInIntegerColumn", FieldType::Integer, Value::real(2.5), {}, Kind::Number, 2.5},
        TypeCase{"DateAtMidnight", FieldType::DateTime, Value::dateTime(kMidnight), {}, Kind::DateTime, 0,
                 QDate(2024, 3, 5), QTime(0, 0)},
        TypeCase{"DateTimeWithTime", FieldType::DateTime, Value::dateTime(kMidnight + (10 * 3600 + 20 * 60 + 30) / 86400.0),
                 {}, Kind::DateTime, 0, QDate(2024, 3, 5), QTime(10, 20, 30)},
        TypeCase{"LastSecondOfTheDay", FieldType::Date, Value::dateTime(kMidnight + 86399.9999 / 86400.0), {},
                 Kind::DateTime, 0, QDate(2024, 3, 6), QTime(0, 0)},
        TypeCase{"NullDateIsDateZero", FieldType::DateTime, Value(), {}, Kind::ZeroDate},
        TypeCase{"StringAsDisplayText", FieldType::String, Value::text(QStringLiteral("00123")),
                 QStringLiteral("00123"), Kind::Text},
        TypeCase{"NullStringIsEmpty", FieldType::String, Value(), {}, Kind::Empty},
        TypeCase{"UnknownAsDisplayText", FieldType::Unknown, Value::integer(5), QStringLiteral("5"), Kind::Text}),
    [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

}  // namespace

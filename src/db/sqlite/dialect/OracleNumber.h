#pragma once
// Numbers in text, the Oracle way: 12 not 12.0, .5 not 0.5, and text read
// back as a number or refused with ORA-01722.
#include <QString>
#include <cstdint>
#include <optional>

namespace est30::db::sqlite::dialect {

QString numberText(double v);
QString numberText(int64_t v);

// Blanks around are allowed; a sign, digits, one '.', an exponent. nullopt
// when the text is not a number.
std::optional<double> parseNumber(const QString& text);

// A double that holds a whole number small enough to be an exact integer.
bool isWholeNumber(double v);

// TRUNC(x, places) and MOD(a, b) on the decimal a double stands for (its
// shortest round-trip text): Oracle's NUMBER is decimal, so TRUNC(4.35, 2)
// is 4.35 and MOD(0.7, 0.1) is 0, where binary arithmetic gives 4.34 and
// 0.0999999999999999.
double truncDecimal(double x, long long places);
// ROUND(x, places) the same way, halves away from zero: ROUND(1234.5678, -2)
// is 1200, ROUND(2.675, 2) 2.68.
double roundDecimal(double x, long long places);
double modDecimal(double a, double b);

}  // namespace est30::db::sqlite::dialect

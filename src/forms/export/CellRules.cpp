/*
 * Turns a field value or a field's text into a SheetCell under one of two rules. The first rule
 * goes by the column's data type, and the second by how the text reads. The Field overload feeds
 * the typed rule and reads the display text only for types shown as text.
 */
#include "forms/export/CellRules.h"

#include <QRegularExpression>

#include <cmath>

namespace est30::xlsx {

using db::FieldType;
using db::Value;

SheetCell cellByType(FieldType type, const Value& value, const QString& displayText)
{
    switch (type) {
    case FieldType::Float:
        // Worked example: a null Float becomes the number 0.0, not an empty cell.
        return SheetCell::ofNumber(value.isNull() ? 0.0 : value.asDouble());
    case FieldType::Integer:
        if (value.isNull())
            return SheetCell::ofInteger(0);
        // A raw integer stays an integer cell with its exact value. Any other stored kind goes
        // through double.
        if (value.kind() == Value::Kind::Integer)
            return SheetCell::ofInteger(value.rawInt());
        return SheetCell::ofNumber(value.asDouble());
    case FieldType::Date:
    case FieldType::DateTime: {
        if (value.isNull())
            return SheetCell::zeroDate();
        QDate d;
        QTime t;
        db::splitJulianDay(value.asJulianDay(), d, t);
        // The time shows only when it is not midnight. 12:00 on a date gives a date-time cell,
        // while a plain date gives a date-only cell.
        return SheetCell::ofDateTime(d, t, t != QTime(0, 0));
    }
    default:
        return displayText.isEmpty() ? SheetCell::empty() : SheetCell::ofText(displayText);
    }
}

SheetCell cellByType(const db::Field& field)
{
    const Value value = field.value();
    const FieldType type = field.DataType();
    switch (type) {
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::DateTime:
        // These types ignore the display text, so AsString is never called for them.
        return cellByType(type, value, {});
    default:
        return cellByType(type, value, value.isNull() ? QString() : field.AsString());
    }
}

SheetCell cellByText(const QString& text)
{
    // Capture 1 is the sign, 2 the integer digits, 3 the fraction digits after '.' or ',', and 4
    // the exponent.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:[.,](\d*))?(?:[eE]([+-]?\d+))?\s*$)"));
    static const QRegularExpression date(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$)"));

    // At least one digit is required, so "+", "." and an empty string do not count as numbers.
    if (const auto m = number.match(text); m.hasMatch() && (!m.captured(2).isEmpty() || !m.captured(3).isEmpty())) {
        const bool integral = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(',')) && m.captured(4).isEmpty();
        if (integral) {
            bool ok = false;
            const qlonglong v = (m.captured(1) + m.captured(2)).toLongLong(&ok);
            // "12345678901234567" lies beyond kMaxExactInteger and stays text. "007" becomes the
            // number 7.
            if (!ok || v > kMaxExactInteger || v < -kMaxExactInteger)
                return SheetCell::ofText(text);  // a code longer than a double holds
            return SheetCell::ofNumber(static_cast<double>(v));
        }
        // ",5" becomes "0.5" and "-3,25e2" becomes "-3.25e2", which reads as -325.
        QString c = m.captured(1) + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2));
        if (!m.captured(3).isEmpty())
            c += QLatin1Char('.') + m.captured(3);
        if (!m.captured(4).isEmpty())
            c += QLatin1Char('e') + m.captured(4);
        bool ok = false;
        const double v = c.toDouble(&ok);
        // A value that overflows to infinity, such as "1e999", falls through to the date and text
        // tests.
        if (ok && std::isfinite(v))
            return SheetCell::ofNumber(v);
    }
    if (const auto m = date.match(text); m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        // A day that does not exist, such as "31/02/2020", stays text.
        if (d.isValid())
            return SheetCell::ofDateTime(d, QTime(0, 0), false);
    }
    return text.isEmpty() ? SheetCell::empty() : SheetCell::ofText(text);
}

}  // namespace est30::xlsx
